// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the ordering of variant spellings by their use in Taiwan text.
#include "data/generator/taiwan_spellings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/generator/taiwan_dictionary.h"
#include "data/generator/variant_table.h"
#include "tests/support/temp_dir.h"

namespace tinkle::data {
namespace {

std::vector<std::string> texts(const std::vector<UnigramRow>& rows) {
  std::vector<std::string> result;
  for (const UnigramRow& row : rows) result.push_back(row.qstring + ":" + row.current);
  return result;
}

TEST(TaiwanSpellingsTest, TheSpellingTaiwanUsesMostTakesTheLeadOfItsGroupOnly) {
  test_support::TempDir dir;
  std::ofstream(dir.file("TSCharacters.txt")) << "臺\t台\n檯\t台\n佈\t布\n";
  const VariantTable toSimplified = VariantTable::read(dir.file("TSCharacters.txt"));
  // 台 is in more Taiwan text than 臺 (through its words); 公佈 more than 公布.
  const TaiwanDictionary taiwan{
      {{"台灣", "", 100}, {"臺灣", "", 10}, {"公佈", "", 50}, {"公布", "", 40}, {"胎", "", 0}}, 0};
  std::vector<UnigramRow> unigrams{
      {"a", "臺", -2.0, 0},    {"a", "胎", -2.5, 0}, {"a", "檯", -3.0, 0},
      {"a", "台", -4.0, 0},    {"a", "抬", -5.0, 0}, {"bc", "公布", -3.0, 0},
      {"bc", "公佈", -3.5, 0}, {"d", "臺", -1.0, 0},  // alone under its key
  };
  preferTaiwanSpellings(unigrams, taiwan, toSimplified);
  // 台 takes 臺's place, 臺 the next of the group's (檯's, which has no usage and
  // comes last); 胎 and 抬 keep theirs.
  EXPECT_EQ(texts(unigrams),
            (std::vector<std::string>{"a:台", "a:胎", "a:臺", "a:檯", "a:抬", "bc:公佈", "bc:公布", "d:臺"}));
  EXPECT_EQ(unigrams[0].probability, -2.0);
  EXPECT_EQ(unigrams[2].probability, -3.0);
  EXPECT_EQ(unigrams[3].probability, -4.0);
  EXPECT_EQ(unigrams[5].probability, -3.0);
  EXPECT_EQ(unigrams[7].probability, -1.0);
}

TEST(TaiwanSpellingsTest, GroupsWithoutTaiwanUsageStayAsTheyAre) {
  test_support::TempDir dir;
  std::ofstream(dir.file("TSCharacters.txt")) << "臺\t台\n";
  const VariantTable toSimplified = VariantTable::read(dir.file("TSCharacters.txt"));
  std::vector<UnigramRow> unigrams{{"a", "臺", -2.0, 0}, {"a", "台", -4.0, 0}};
  const std::vector<UnigramRow> before = unigrams;
  preferTaiwanSpellings(unigrams, TaiwanDictionary{}, toSimplified);
  EXPECT_EQ(texts(unigrams), texts(before));
  EXPECT_EQ(unigrams[0].probability, -2.0);
}

}  // namespace
}  // namespace tinkle::data
