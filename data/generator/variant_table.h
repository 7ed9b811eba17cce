// SPDX-License-Identifier: LGPL-2.1-or-later
// variant_table.h — a character table in the text form that `opencc_dict -t text`
// writes: a key, a TAB and one or more blank-separated values per line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tinkle::data {

struct VariantEntry {
  std::string key;
  std::vector<std::string> values;  // in file order, never empty
};

class VariantTable {
 public:
  // Throws DataError for a missing file or a line without a key, a TAB and a value.
  static VariantTable read(const std::string& path);

  const std::vector<VariantEntry>& entries() const { return entries_; }

  // The entry of a key, or nullptr.
  const VariantEntry* find(std::string_view key) const;
  // The first value of a key, or nullptr.
  const std::string* firstValue(std::string_view key) const;

  // Every character of `text` replaced by its first value; others stay.
  std::string convert(std::string_view text) const;

 private:
  std::vector<VariantEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace tinkle::data
