// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_collection.cpp — reading one phrase collection's frequency list: well-formed
// CJK phrases of 2 to 6 characters, rare ones dropped, grouped by their first character
// and ordered by count.
#include "linux_ime/phrase_collection.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "linux_ime/text_lines.h"
#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace tinkle::linux_ime {
namespace {

constexpr std::string_view kFieldSpace = " \t\n\r";
constexpr std::string_view kBlockedText = "媽的";
constexpr std::size_t kMinPhraseChars = 2;
constexpr std::size_t kMaxPhraseChars = 6;

bool isPhraseHead(char32_t c) {
  return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x323AF);
}

// The byte length of the phrase's head when the phrase is usable, else 0.
std::size_t usableHeadLength(std::string_view phrase) {
  char32_t c = 0;
  const std::size_t headLength = quillmark::decodeUtf8At(phrase, 0, c);
  if (headLength == 0 || !isPhraseHead(c)) return 0;
  std::size_t chars = 1;
  for (std::size_t pos = headLength; pos < phrase.size(); ++chars) {
    const std::size_t length = quillmark::decodeUtf8At(phrase, pos, c);
    if (length == 0) return 0;
    pos += length;
  }
  return chars >= kMinPhraseChars && chars <= kMaxPhraseChars ? headLength : 0;
}

// One distinct phrase of a file while it is parsed; the phrase points into the file's text.
struct PhraseCount {
  std::string_view phrase;
  std::uint64_t count = 0;
  std::size_t headLength = 0;
};

// The next line of `text` from `pos` without its LF, one trailing CR and a leading
// byte-order mark; advances `pos` past the LF. Like getline, a last line without LF
// counts and nothing follows a final LF.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = dropByteOrderMark(line);
  return true;
}

// The first two fields of a collection line: split at TABs when it has one, else into
// runs of non-white-space. False when the line has fewer than two fields.
bool firstTwoFields(std::string_view line, std::string_view& first, std::string_view& second) {
  const std::size_t tab = line.find('\t');
  if (tab != std::string_view::npos) {
    first = line.substr(0, tab);
    const std::size_t next = line.find('\t', tab + 1);
    second = line.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
    return true;
  }
  const std::size_t start = line.find_first_not_of(kWhiteSpace);
  if (start == std::string_view::npos) return false;
  const std::size_t end = line.find_first_of(kWhiteSpace, start);
  if (end == std::string_view::npos) return false;
  const std::size_t secondStart = line.find_first_not_of(kWhiteSpace, end);
  if (secondStart == std::string_view::npos) return false;
  const std::size_t secondEnd = line.find_first_of(kWhiteSpace, secondStart);
  first = line.substr(start, end - start);
  second =
      line.substr(secondStart, secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - secondStart);
  return true;
}

}  // namespace

PhraseGroups parsePhraseCollection(std::string_view text, const ExclusionSet& exclusions) {
  std::vector<PhraseCount> records;
  std::unordered_map<std::string_view, std::size_t> positions;
  const std::size_t expectedLines = text.size() / 12;  // a CJK phrase, a TAB and a count
  records.reserve(expectedLines);
  positions.reserve(expectedLines);
  std::string_view line;
  for (std::size_t pos = 0; nextLine(text, pos, line);) {
    std::string_view phraseField;
    std::string_view countField;
    if (!firstTwoFields(line, phraseField, countField)) continue;
    const std::string_view phrase = trimmed(phraseField, kFieldSpace);
    std::uint64_t count = 0;
    if (!quillmark::parseCount(trimmed(countField, kFieldSpace), count) || count == 0) continue;
    if (!exclusions.empty() && exclusions.find(phrase) != exclusions.end()) continue;
    const std::size_t headLength = usableHeadLength(phrase);
    if (headLength == 0) continue;
    const auto [it, added] = positions.emplace(phrase, records.size());
    if (added) {
      records.push_back(PhraseCount{phrase, count, headLength});
    } else {
      records[it->second].count = std::max(records[it->second].count, count);
    }
  }

  // Summed in extended precision, which holds every 64-bit integer exactly, so a
  // total beyond 64 bits does not wrap around and let rare phrases through.
  long double total = 0;
  for (const PhraseCount& record : records) total += static_cast<long double>(record.count);

  // Kept records by head, in file order within a head.
  std::unordered_map<std::string_view, std::vector<const PhraseCount*>> byHead;
  for (const PhraseCount& record : records) {
    if (static_cast<long double>(record.count) * 1000000.0L <= total) continue;  // one millionth or less
    if (record.phrase.find(kBlockedText) != std::string_view::npos) continue;
    byHead[record.phrase.substr(0, record.headLength)].push_back(&record);
  }

  PhraseGroups groups;
  groups.heads.reserve(byHead.size());
  for (auto& [head, members] : byHead) {
    // Stable: equal counts keep their order of first appearance.
    std::stable_sort(members.begin(), members.end(),
                     [](const PhraseCount* a, const PhraseCount* b) { return a->count > b->count; });
    groups.heads.emplace(head, PhraseGroups::Group{groups.packed.size(), members.size()});
    for (const PhraseCount* record : members) {
      groups.packed.push_back(static_cast<char>(record->phrase.size()));  // at most 24 bytes
      groups.packed.append(record->phrase);
    }
    groups.phraseCount += members.size();
  }
  groups.packed.shrink_to_fit();
  return groups;
}

std::vector<std::string_view> PhraseGroups::phrases(std::string_view head) const {
  std::vector<std::string_view> found;
  const auto group = heads.find(head);
  if (group == heads.end()) return found;
  found.reserve(group->second.count);
  std::size_t offset = group->second.offset;
  for (std::size_t i = 0; i < group->second.count; ++i) {
    const auto length = static_cast<unsigned char>(packed[offset]);
    found.emplace_back(packed.data() + offset + 1, length);
    offset += 1 + length;
  }
  return found;
}

}  // namespace tinkle::linux_ime
