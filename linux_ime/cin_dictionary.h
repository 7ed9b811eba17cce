// SPDX-License-Identifier: LGPL-2.1-or-later
// cin_dictionary.h — an immutable table in the CIN text format (directives, a key-name
// section and a %chardef section), with the Traditional-to-Simplified text conversion.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tinkle::linux_ime {

// The values of one key in file order; a repeated key-value pair is kept as often as
// it occurs. `ordinals[i]` is the number of %chardef entries before `values[i]` in the
// file. Never empty once in a dictionary.
struct CinEntry {
  std::vector<std::string> values;
  std::vector<std::uint64_t> ordinals;
};

// Built once by load or parse and never changed; share it as
// std::shared_ptr<const CinDictionary>. Keys are raw bytes, compared case-sensitively.
class CinDictionary {
 public:
  // Reads the file as bytes. Throws std::runtime_error "Cannot open CIN data: <path>"
  // when it cannot be opened, else whatever parse throws.
  static CinDictionary load(const std::string& path);
  // Throws std::runtime_error with a fixed text (line-numbered for misplaced section
  // directives) when the data is not a usable CIN table. Malformed entries are ignored.
  static CinDictionary parse(std::istream& in);

  // The key's values in file order, or a shared empty list.
  const std::vector<std::string>& lookup(std::string_view key) const;
  // Replaces every character that has an entry by its first value; invalid bytes and
  // characters without an entry are copied unchanged. Cannot fail.
  std::string convert(std::string_view text) const;

  // The key's display name from the %keyname section, or a shared empty text.
  const std::string& keyName(std::string_view key) const;
  bool hasKeyName(std::string_view key) const;
  bool isEndKey(std::string_view text) const;
  std::size_t keyCount() const noexcept { return entries_.size(); }
  // Every %chardef entry read, repeated ones included.
  std::uint64_t entryCount() const noexcept { return entryCount_; }
  // All keys in ascending byte order.
  std::vector<std::string> keys() const;
  // Calls `callback` in file order with each value of the keys that extend `prefix`
  // (1 to 4 bytes of a-z) by 1 or more bytes, up to 5 bytes, all a-z. The key equal to
  // the prefix is left out. An empty callback throws std::bad_function_call once there
  // is a value to deliver.
  void forEachPrefixValue(std::string_view prefix, const std::function<void(const std::string&)>& callback) const;
  // The values, key by key in ascending order, of every key that matches the whole
  // pattern: `single` matches one byte, `multi` any run of bytes (none included).
  std::vector<std::string> wildcardSearch(std::string_view pattern, char single, char multi) const;

 private:
  CinDictionary() = default;

  std::map<std::string, CinEntry, std::less<>> entries_;
  std::unordered_map<std::string, std::string> keyNames_;
  std::unordered_set<std::string> endKeys_;
  std::uint64_t entryCount_ = 0;
};

}  // namespace tinkle::linux_ime
