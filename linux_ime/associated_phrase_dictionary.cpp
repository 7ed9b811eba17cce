// associated_phrase_dictionary.cpp — reading the frequency lists of the phrase
// collections: well-formed CJK phrases of 2 to 6 characters, rare ones dropped, grouped
// by their first character and ordered by count.
#include "linux_ime/associated_phrase_dictionary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "linux_ime/text_lines.h"

namespace tinkle::linux_ime {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFieldSpace = " \t\n\r";
constexpr std::string_view kCollectionPrefix = "phrase.";
constexpr std::string_view kCollectionExtension = ".tsv";
constexpr std::string_view kExclusionPrefix = "phrase.people-";
constexpr std::string_view kFernbridge = "Fernbridge";
constexpr std::string_view kBlockedText = "媽的";
constexpr std::size_t kMinPhraseChars = 2;
constexpr std::size_t kMaxPhraseChars = 6;

// One line without its LF, one trailing CR and a leading byte-order mark.
bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  return true;
}

std::string_view trimField(std::string_view text) { return trimmed(text, kFieldSpace); }

// n TABs give n+1 fields, empty ones included.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

std::vector<std::string_view> splitWhiteSpace(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = line.find_first_not_of(kWhiteSpace);
  while (start != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kWhiteSpace, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    start = end == std::string_view::npos ? end : line.find_first_not_of(kWhiteSpace, end);
  }
  return fields;
}

// The byte length (1 to 4) of the code point at `offset`, stored in `codePoint`; 0 when
// the bytes there are malformed, overlong, a surrogate, above U+10FFFF, cut off, or when
// the offset is at or past the end.
std::size_t decodeUtf8At(std::string_view text, std::size_t offset, char32_t& codePoint) {
  if (offset >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[offset]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - offset < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

bool isPhraseHead(char32_t c) {
  return c == 0x3007 || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x323AF);
}

// A count is a non-empty run of ASCII digits that fits in 64 bits.
bool parseCount(std::string_view text, std::uint64_t& count) {
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  count = value;
  return true;
}

// The byte length of the phrase's head when the phrase is usable, else 0.
std::size_t usableHeadLength(std::string_view phrase) {
  char32_t c = 0;
  const std::size_t headLength = decodeUtf8At(phrase, 0, c);
  if (headLength == 0 || !isPhraseHead(c)) return 0;
  std::size_t chars = 1;
  for (std::size_t pos = headLength; pos < phrase.size(); ++chars) {
    const std::size_t length = decodeUtf8At(phrase, pos, c);
    if (length == 0) return 0;
    pos += length;
  }
  return chars >= kMinPhraseChars && chars <= kMaxPhraseChars ? headLength : 0;
}

struct PhraseCount {
  std::string phrase;
  std::uint64_t count = 0;
  std::size_t headLength = 0;
};

[[noreturn]] void fail(std::string_view text, const std::string& subject) {
  throw std::runtime_error(std::string(text) + subject);
}

std::unordered_map<std::string, std::string> readDisplayNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail("Cannot open associated-phrase display names: ", path);
  std::unordered_map<std::string, std::string> names;
  std::string line;
  while (readLine(in, line)) {
    const auto fields = splitTabs(line);
    if (fields.size() < 2) continue;
    const std::string_view source = trimField(fields[0]);
    const std::string_view name = trimField(fields[1]);
    if (source.empty() || source == "source" || name.empty()) continue;
    names[std::string(source)] = std::string(name);
  }
  if (names.empty()) fail("Associated-phrase display names are empty: ", path);
  return names;
}

void addExclusions(const std::string& path, std::unordered_set<std::string>& exclusions) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail("Cannot open associated-phrase exclusion source: ", path);
  std::string line;
  while (readLine(in, line)) {
    const std::string_view phrase = trimField(splitTabs(line).front());
    if (!phrase.empty() && phrase != "詞") exclusions.emplace(phrase);
  }
}

// The category of the first row that names one, used when display-names.tsv has no
// row for the collection; empty when no row does.
std::string categoryOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail("Cannot open associated-phrase collection: ", path);
  std::string line;
  while (readLine(in, line)) {
    const auto fields = splitTabs(line);
    if (fields.size() < 4) continue;
    const std::string_view category = trimField(fields[3]);
    if (!category.empty() && category != "分類") return std::string(category);
  }
  return {};
}

// Regular files (links to them included) named phrase.<source>.tsv, by ascending path.
// A name too short to hold a source after its prefix and extension is not one.
std::vector<std::string> collectionFiles(const fs::path& directory) {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < kCollectionPrefix.size() + kCollectionExtension.size()) continue;
    if (name.compare(0, kCollectionPrefix.size(), kCollectionPrefix) != 0) continue;
    if (entry.path().extension().string() != kCollectionExtension) continue;
    paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

AssociatedPhraseDictionary AssociatedPhraseDictionary::load(const std::string& directory) {
  const fs::path dir(directory);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) fail("Associated-phrase data directory is missing: ", directory);

  const auto displayNames = readDisplayNames((dir / "display-names.tsv").string());
  const std::vector<std::string> paths = collectionFiles(dir);

  std::unordered_set<std::string> exclusions;
  for (const std::string& path : paths) {
    if (fs::path(path).filename().string().starts_with(kExclusionPrefix)) addExclusions(path, exclusions);
  }

  AssociatedPhraseDictionary dict;
  const std::string fernbridge(kFernbridge);
  const auto named = displayNames.find(fernbridge);
  dict.loadCollection(fernbridge, named == displayNames.end() ? fernbridge : named->second,
                      (dir / "Fernbridge.occ").string(), exclusions);

  const std::unordered_set<std::string> noExclusions;
  for (const std::string& path : paths) {
    const std::string name = fs::path(path).filename().string();
    const std::string source =
        name.substr(kCollectionPrefix.size(), name.size() - kCollectionPrefix.size() - kCollectionExtension.size());
    const auto found = displayNames.find(source);
    const std::string displayName = found != displayNames.end() ? found->second : categoryOf(path);
    dict.loadCollection(source, displayName, path, noExclusions);
  }
  return dict;
}

void AssociatedPhraseDictionary::loadCollection(const std::string& source, const std::string& displayName,
                                                const std::string& path,
                                                const std::unordered_set<std::string>& exclusions) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail("Cannot open associated-phrase collection: ", path);
  PhraseGroups parsed = parseCollection(in, exclusions);
  std::uint64_t count = 0;
  for (const auto& [head, phrases] : parsed) count += phrases.size();
  if (count == 0) fail("No usable associated phrases in: ", path);
  if (sourceIndex_.count(source) != 0) fail("Duplicate associated-phrase source: ", source);

  groups_.push_back(std::move(parsed));
  collections_.push_back(CollectionInfo{source, displayName.empty() ? source : displayName, count});
  sourceIndex_.emplace(source, collections_.size() - 1);
  phraseCount_ += count;
}

PhraseGroups AssociatedPhraseDictionary::parseCollection(std::istream& in,
                                                         const std::unordered_set<std::string>& exclusions) {
  std::vector<PhraseCount> records;
  std::unordered_map<std::string, std::size_t> positions;
  std::string line;
  while (readLine(in, line)) {
    const auto fields = line.find('\t') != std::string::npos ? splitTabs(line) : splitWhiteSpace(line);
    if (fields.size() < 2) continue;
    const std::string_view phrase = trimField(fields[0]);
    std::uint64_t count = 0;
    if (!parseCount(trimField(fields[1]), count) || count == 0) continue;
    const std::string key(phrase);
    if (exclusions.count(key) != 0) continue;
    const std::size_t headLength = usableHeadLength(phrase);
    if (headLength == 0) continue;
    const auto [it, added] = positions.emplace(key, records.size());
    if (added) {
      records.push_back(PhraseCount{key, count, headLength});
    } else {
      records[it->second].count = std::max(records[it->second].count, count);
    }
  }

  // Summed in extended precision, which holds every 64-bit integer exactly, so a
  // total beyond 64 bits does not wrap around and let rare phrases through.
  long double total = 0;
  for (const PhraseCount& record : records) total += static_cast<long double>(record.count);

  std::map<std::string, std::vector<const PhraseCount*>> byHead;
  for (const PhraseCount& record : records) {
    if (static_cast<long double>(record.count) * 1000000.0L <= total) continue;  // one millionth or less
    if (record.phrase.find(kBlockedText) != std::string::npos) continue;
    byHead[record.phrase.substr(0, record.headLength)].push_back(&record);
  }

  PhraseGroups groups;
  for (auto& [head, members] : byHead) {
    // Stable: equal counts keep their order of first appearance.
    std::stable_sort(members.begin(), members.end(),
                     [](const PhraseCount* a, const PhraseCount* b) { return a->count > b->count; });
    std::vector<std::string>& phrases = groups[head];
    phrases.reserve(members.size());
    for (const PhraseCount* record : members) phrases.push_back(record->phrase);
  }
  return groups;
}

std::vector<std::string> AssociatedPhraseDictionary::lookup(std::string_view head,
                                                            const std::vector<std::string>& sources) const {
  std::vector<std::string> result;
  std::unordered_set<std::string_view> returned;
  const std::string key(head);
  for (const std::string& source : sources) {
    const auto index = sourceIndex_.find(source);
    if (index == sourceIndex_.end()) continue;
    const PhraseGroups& collection = groups_[index->second];
    const auto group = collection.find(key);
    if (group == collection.end()) continue;
    for (const std::string& phrase : group->second) {
      if (returned.insert(phrase).second) result.push_back(phrase);
    }
  }
  return result;
}

}  // namespace tinkle::linux_ime
