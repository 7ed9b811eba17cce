// SPDX-License-Identifier: LGPL-2.1-or-later
// cin_dictionary.cpp — the line-oriented CIN reader and the queries over its table.
// Directives are matched case-insensitively and by prefix; everything else inside an
// open section is an entry.
#include "linux_ime/cin_dictionary.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <utility>

#include "linux_ime/text_lines.h"
#include "shared/utf8.h"

namespace tinkle::linux_ime {
namespace {

// The second white-space-separated token, or an empty view when there is none.
std::string_view secondToken(std::string_view line) {
  // Finds the end of the first token, skips the white space after it and stops at the next white
  // space, so "%chardef begin" gives "begin"; a line of one token, or one token followed only by
  // white space, gives an empty view.
  const std::size_t endOfFirst = line.find_first_of(kWhiteSpace);
  if (endOfFirst == std::string_view::npos) return {};
  const std::size_t start = line.find_first_not_of(kWhiteSpace, endOfFirst);
  if (start == std::string_view::npos) return {};
  const std::size_t end = line.find_first_of(kWhiteSpace, start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Only A to Z change, so bytes of 0x80 and above (UTF-8 included) pass unchanged and the result
// has the same length as the input.
std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

[[noreturn]] void failAtLine(const char* text, std::uint64_t line) {
  throw std::runtime_error(text + std::to_string(line));
}

bool isLowerAsciiWord(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Greedy matching that backtracks to the most recent multi-wildcard only.
bool wildcardMatches(std::string_view key, std::string_view pattern, char single, char multi) {
  // Example with multi '*': key "abc", pattern "a*c". 'a' matches; '*' sets star=1 and resume=1;
  // 'c' fails against 'b', so p returns to 2 and k to resume 2; 'c' then matches 'c' and the whole
  // pattern is used. A pattern byte equal to `multi` is tested before `single`.
  std::size_t k = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (k < key.size()) {
    if (p < pattern.size() && pattern[p] == multi) {
      star = p++;
      resume = k;
    } else if (p < pattern.size() && (pattern[p] == single || pattern[p] == key[k])) {
      ++p;
      ++k;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      k = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == multi) ++p;
  return p == pattern.size();
}

}  // namespace

CinDictionary CinDictionary::load(const std::string& path) {
  // Binary mode keeps the bytes unchanged for the byte-based parser.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Cannot open CIN data: " + path);
  return parse(in);
}

CinDictionary CinDictionary::parse(std::istream& in) {
  CinDictionary dict;
  bool inKeyNames = false;
  bool inCharDef = false;
  bool sawCharDef = false;
  std::uint64_t lineNumber = 0;
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNumber;
    const std::string_view line = trimmed(dropByteOrderMark(raw));
    if (line.empty()) continue;
    // Directives are matched on this lowered copy so case is ignored, while keys and values are
    // taken from the original line.
    const std::string lowered = lowerAscii(line);
    const std::string_view lower = lowered;

    if (lower.starts_with("%endkey")) {
      // Each byte of the second token, case kept, becomes its own one-byte end key: "%endkey 3467"
      // gives "3", "4", "6" and "7". This directive is honoured anywhere in the file, inside
      // sections too.
      for (char c : secondToken(line)) dict.endKeys_.emplace(1, c);
      continue;
    }
    // Matching is by prefix, and a second word other than begin or end is ignored. The line is
    // still consumed, so it never becomes an entry.
    if (lower.starts_with("%keyname")) {
      const std::string_view word = secondToken(lower);
      if (word == "begin") {
        if (inKeyNames) failAtLine("Nested %keyname begin at line ", lineNumber);
        inKeyNames = true;
      } else if (word == "end") {
        if (!inKeyNames) failAtLine("%keyname end without begin at line ", lineNumber);
        inKeyNames = false;
      }
      continue;
    }
    // sawCharDef is set on begin only, so an end without a begin fails before the end-of-file
    // checks.
    if (lower.starts_with("%chardef")) {
      const std::string_view word = secondToken(lower);
      if (word == "begin") {
        if (inCharDef) failAtLine("Nested %chardef begin at line ", lineNumber);
        inCharDef = true;
        sawCharDef = true;
      } else if (word == "end") {
        if (!inCharDef) failAtLine("%chardef end without begin at line ", lineNumber);
        inCharDef = false;
      }
      continue;
    }
    // Other directives and lines outside both sections are skipped here.
    if (!inKeyNames && !inCharDef) continue;

    // The key is everything before the first space or tab; the value is the trimmed rest. For
    // example, "ab  字" gives key "ab" and value "字". A line with no separator is ignored.
    const std::size_t split = line.find_first_of(" \t");
    if (split == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, split);
    const std::string_view value = trimmed(dropByteOrderMark(line.substr(split + 1)));
    if (key.empty() || value.empty()) continue;
    if (inKeyNames) {
      // A repeated key name overwrites the earlier one, so the last name wins.
      dict.keyNames_[std::string(key)] = std::string(value);
      continue;
    }
    // The transparent comparator finds the key as a view; a key string is built only for a new
    // key.
    auto it = dict.entries_.find(key);
    if (it == dict.entries_.end()) it = dict.entries_.emplace(std::string(key), CinEntry{}).first;
    it->second.values.emplace_back(value);
    // entryCount_ counts the entries read so far, so ordinals rise across the whole file and not
    // only within one key.
    it->second.ordinals.push_back(dict.entryCount_);
    ++dict.entryCount_;
  }

  // getline stops on end of input only with eofbit; anything else cut the reading short.
  if (in.bad() || !in.eof()) throw std::runtime_error("Failed while reading CIN data");
  // These checks run only after a complete read, and a missing %chardef section is reported before
  // an unterminated one.
  if (!sawCharDef) throw std::runtime_error("CIN data has no %chardef section");
  if (inKeyNames) throw std::runtime_error("CIN data has an unterminated %keyname section");
  if (inCharDef) throw std::runtime_error("CIN data has an unterminated %chardef section");
  return dict;
}

const std::vector<std::string>& CinDictionary::lookup(std::string_view key) const {
  // A function-local static, so the returned reference stays valid even when the key is missing.
  static const std::vector<std::string> kNone;
  const auto it = entries_.find(key);
  return it == entries_.end() ? kNone : it->second.values;
}

std::string CinDictionary::convert(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t decoded;
    // A zero length is taken as an undecodable byte, which is copied alone so the walk moves on by
    // one byte.
    const std::size_t length = quillmark::decodeUtf8At(text, pos, decoded);
    if (length == 0) {
      out += text[pos++];
      continue;
    }
    const std::string_view character = text.substr(pos, length);
    // The decoded character's bytes are used as a key, so for example a three-byte character is
    // looked up as that three-byte key.
    const std::vector<std::string>& values = lookup(character);
    if (values.empty()) {
      out += character;
    } else {
      out += values.front();
    }
    pos += length;
  }
  return out;
}

const std::string& CinDictionary::keyName(std::string_view key) const {
  static const std::string kNone;
  // The key-name map is not transparent, so each call builds a std::string.
  const auto it = keyNames_.find(std::string(key));
  return it == keyNames_.end() ? kNone : it->second;
}

bool CinDictionary::hasKeyName(std::string_view key) const { return keyNames_.count(std::string(key)) != 0; }

bool CinDictionary::isEndKey(std::string_view text) const { return endKeys_.count(std::string(text)) != 0; }

std::vector<std::string> CinDictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(key);
  return out;
}

void CinDictionary::forEachPrefixValue(std::string_view prefix,
                                       const std::function<void(const std::string&)>& callback) const {
  // Example prefix "ab": lower_bound reaches the first key not less than "ab". Since the map is
  // sorted, all keys starting with "ab" come in one run, and the loop stops at the first key
  // outside it.
  if (prefix.empty() || prefix.size() > 4 || !isLowerAsciiWord(prefix)) return;
  std::vector<std::pair<std::uint64_t, const std::string*>> found;
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix); ++it) {
    const std::string& key = it->first;
    // This skips "ab" itself, keys over 5 bytes and keys with bytes outside a-z, such as "ab1".
    if (key.size() <= prefix.size() || key.size() > 5 || !isLowerAsciiWord(key)) continue;
    for (std::size_t i = 0; i < it->second.values.size(); ++i) {
      found.emplace_back(it->second.ordinals[i], &it->second.values[i]);
    }
  }
  // The map gives key order, and sorting by the unique ordinals restores file order: if "abd"
  // (ordinal 2) comes before "abc" (ordinal 7) in the file, its value is delivered first. The
  // stored pointers stay valid because the map is not changed.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [ordinal, value] : found) callback(*value);
}

std::vector<std::string> CinDictionary::wildcardSearch(std::string_view pattern, char single, char multi) const {
  std::vector<std::string> out;
  // Every key is tested, so the cost grows with the table size; each match adds its values in file
  // order.
  for (const auto& [key, entry] : entries_) {
    if (wildcardMatches(key, pattern, single, multi)) {
      out.insert(out.end(), entry.values.begin(), entry.values.end());
    }
  }
  return out;
}

}  // namespace tinkle::linux_ime
