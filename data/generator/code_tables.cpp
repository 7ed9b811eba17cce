// SPDX-License-Identifier: LGPL-2.1-or-later
// code_tables.cpp — building the Cangjie and Simplex tables.
#include "data/generator/code_tables.h"

#include <set>
#include <string>
#include <utility>

#include "data/generator/cangjie_source.h"
#include "data/generator/traditional_characters.h"

namespace tinkle::data {
namespace {

// The radical of each letter key, shown while a code is typed.
constexpr const char* kRadicalNames[26] = {"日", "月", "金", "木", "水", "火", "土", "竹", "戈",
                                           "十", "大", "中", "一", "弓", "人", "心", "手", "口",
                                           "尸", "廿", "山", "女", "田", "難", "卜", "重"};

// Returns the 27 rows that head each code table: the selection keys, then one keyname row for each
// letter from a to z, whose value is the entry at that letter's index in kRadicalNames.
std::vector<CinRow> propertyRows() {
  std::vector<CinRow> rows{{"__property_selkey", "1234567890"}};
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    rows.push_back({std::string("__property_keyname-") + letter, kRadicalNames[letter - 'a']});
  }
  return rows;
}

// Appends (code, character) unless the table already has that pair.
void addOnce(std::vector<CinRow>& table, std::set<std::pair<std::string, std::string>>& seen, std::string code,
             const std::string& character) {
  // The set's emplace reports whether the pair is new, and only a new pair is appended. The first
  // occurrence therefore keeps its place in frequency order and later repeats are dropped. The
  // code is moved into the table only after emplace has copied it into the set.
  if (seen.emplace(code, character).second) table.push_back({std::move(code), character});
}

}  // namespace

// Each table gets its own copy of the property rows and its own seen-set, so a pair that is
// already in the Cangjie table can still be added to Simplex.
CodeTables buildCodeTables(const CangjieSource& source, const TraditionalCharacters& characters) {
  CodeTables tables{propertyRows(), propertyRows()};
  std::set<std::pair<std::string, std::string>> cangjieSeen;
  std::set<std::pair<std::string, std::string>> simplexSeen;
  for (const CodedCharacter& coded : source.codes) {
    // A character outside the set is left out of both tables.
    if (!characters.contains(coded.text)) continue;
    addOnce(tables.cangjie, cangjieSeen, coded.code, coded.text);
    // Uses the first and last letter of the code: "abcd" gives "ad" and "ab" stays "ab". A
    // one-letter code is kept whole, so that letter is not doubled.
    std::string quick = coded.code.size() == 1 ? coded.code : std::string{coded.code.front(), coded.code.back()};
    // Two Cangjie codes of one character that share a first and last letter give one Simplex row,
    // because addOnce drops the second.
    addOnce(tables.simplex, simplexSeen, std::move(quick), coded.text);
  }
  return tables;
}

}  // namespace tinkle::data
