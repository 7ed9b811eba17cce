// SPDX-License-Identifier: LGPL-2.1-or-later
// variant_table.cpp — reading and applying an OpenCC character table.
#include "data/generator/variant_table.h"

#include "data/generator/source_lines.h"

namespace tinkle::data {

VariantTable VariantTable::read(const std::string& path) {
  VariantTable table;
  SourceLines lines(path);
  std::string line;
  while (lines.next(line)) {
    // Blank lines are skipped, and a line that is not blank must hold exactly one TAB.
    if (line.empty()) continue;
    const auto fields = splitFields(line, '\t');
    if (fields.size() != 2 || fields[0].empty()) lines.fail("expected a key, a TAB and its values");
    VariantEntry entry{std::string(fields[0]), {}};
    // Runs of blanks give empty fields, which are dropped, so a line of only blanks after the TAB
    // fails below.
    for (std::string_view value : splitFields(fields[1], ' ')) {
      if (!value.empty()) entry.values.emplace_back(value);
    }
    if (entry.values.empty()) lines.fail("expected a key, a TAB and its values");
    // A repeated key keeps its first line, as OpenCC does when it converts.
    if (table.index_.emplace(entry.key, table.entries_.size()).second) table.entries_.push_back(std::move(entry));
  }
  // A file with only blank lines is rejected just like a missing one.
  if (table.entries_.empty()) throw DataError(path + ": no entries");
  return table;
}

const VariantEntry* VariantTable::find(std::string_view key) const {
  const auto it = index_.find(std::string(key));
  // The pointer points into entries_ and stays valid only while the table lives unchanged.
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const std::string* VariantTable::firstValue(std::string_view key) const {
  const VariantEntry* entry = find(key);
  // front() is always safe here, because read() rejects entries without values.
  return entry ? &entry->values.front() : nullptr;
}

std::string VariantTable::convert(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  // The conversion goes character by character, with no phrase matching, and each character
  // without an entry is copied unchanged.
  for (const std::string& character : characters(text)) {
    const std::string* value = firstValue(character);
    out += value ? *value : character;
  }
  return out;
}

}  // namespace tinkle::data
