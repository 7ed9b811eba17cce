// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the word-pair source (tokens to texts, counts summed per pair) and of the
// bigram rows built from it: scores, pruning and the readings each pair is filed under.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/generator/source_lines.h"
#include "data/generator/variant_table.h"
#include "data/generator/word_pair_counts.h"
#include "data/generator/word_pairs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/word_pair_dumps.h"

namespace tinkle::data {
namespace {

class WordPairsTest : public ::testing::Test {
 protected:
  WordPairsTest() { std::ofstream(variantsPath_) << "裏\t裡\n"; }

  WordPairCounts read(const test_support::WordPairFixture& fixture) {
    test_support::writeWordPairDumps(fixture, indexPath_, bigramPath_);
    return readWordPairCounts(indexPath_, bigramPath_, VariantTable::read(variantsPath_));
  }

  std::string failure(const std::string& indexText, const std::string& bigramText) {
    std::ofstream(indexPath_, std::ios::binary) << indexText;
    std::ofstream(bigramPath_, std::ios::binary) << bigramText;
    try {
      readWordPairCounts(indexPath_, bigramPath_, VariantTable::read(variantsPath_));
      return "read";
    } catch (const DataError& error) {
      return error.what();
    }
  }

  test_support::TempDir dir_;
  std::string indexPath_ = dir_.file("phrase_index.txt");
  std::string bigramPath_ = dir_.file("bigram.txt");
  std::string variantsPath_ = dir_.file("TWVariants.txt");
};

// 在 (1) is followed by 家裏 (2) 6 times, 家裡 (3) 2 times and 公園 (4) 4 times;
// 公園 is followed by 裏 (5) 3 times; token 9 is in no phrase index entry.
const test_support::WordPairFixture kFixture{
    {{U"在", 1}, {U"家裏", 2}, {U"家裡", 3}, {U"公園", 4}, {U"裏", 5}},
    {{1, {{2, 6}, {3, 2}, {4, 4}, {9, 7}}}, {4, {{5, 3}}}, {9, {{1, 5}}}},
};

TEST_F(WordPairsTest, CountsArePerTextAfterVariantsAndSkipUnknownTokens) {
  const WordPairCounts counts = read(kFixture);
  EXPECT_EQ(counts.texts, (std::vector<std::string>{"在", "家裡", "公園", "裡"}));  // 家裏 and 家裡 are one word
  ASSERT_EQ(counts.pairs.size(), 3u);
  const auto text = [&](std::uint32_t index) { return counts.texts[index]; };
  EXPECT_EQ(text(counts.pairs[0].previous), "在");
  EXPECT_EQ(text(counts.pairs[0].current), "家裡");
  EXPECT_EQ(counts.pairs[0].count, 8u);
  EXPECT_EQ(text(counts.pairs[1].current), "公園");
  EXPECT_EQ(text(counts.pairs[2].previous), "公園");
  EXPECT_EQ(text(counts.pairs[2].current), "裡");
  EXPECT_EQ(counts.previousTotals[0], 12u);
  EXPECT_EQ(counts.currentTotals[2], 4u);
  EXPECT_EQ(counts.total, 15u);
  EXPECT_EQ(counts.unknownTokens, 2u);
}

TEST_F(WordPairsTest, MalformedRecordsAreNamed) {
  const std::string goodIndex =
      test_support::printableDump({{std::string("\x28\x57\0\0", 4), std::string("\1\0\0\0", 4)}});
  const std::string goodBigram =
      test_support::printableDump({{std::string("\1\0\0\0", 4), std::string("\1\0\0\0\1\0\0\0\1\0\0\0", 12)}});
  EXPECT_EQ(failure(goodIndex, goodBigram), "read");
  const struct {
    std::string index, bigram, message;
  } cases[] = {
      {test_support::printableDump({{"abc", std::string("\1\0\0\0", 4)}}), goodBigram,
       indexPath_ + ": record 1: a word must be UTF-32 code units"},
      {test_support::printableDump({{std::string("\0\xd8\0\0", 4), std::string("\1\0\0\0", 4)}}), goodBigram,
       indexPath_ + ": record 1: a word holds an invalid character"},
      {test_support::printableDump({{std::string("\x28\x57\0\0", 4), "12"}}), goodBigram,
       indexPath_ + ": record 1: tokens must be 32-bit numbers"},
      {goodIndex, test_support::printableDump({{"12", std::string("\1\0\0\0", 4)}}),
       bigramPath_ + ": record 1: a key must be one 32-bit token"},
      {goodIndex, test_support::printableDump({{std::string("\1\0\0\0", 4), std::string("\1\0\0\0\1\0\0\0", 8)}}),
       bigramPath_ + ": record 1: a value must be a 32-bit total followed by (token, count) pairs"},
      {goodIndex, test_support::printableDump({}), bigramPath_ + ": no word pair whose words the phrase index names"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.index, c.bigram), c.message);
}

TEST_F(WordPairsTest, ScoresAreTheUnigramPlusTheCappedLiftOfTheWordAfterItsPredecessor) {
  const WordPairCounts counts = read(kFixture);
  // 家裡 under two readings within the spread, 公園 under one, 在 under its best only.
  const std::vector<UnigramRow> unigrams{
      {"aa", "在", -2.0, 0},     {"ab", "在", -3.5, 0},     {"bbcc", "家裡", -4.0, 0},
      {"bbcd", "家裡", -4.5, 0}, {"eeff", "公園", -4.2, 0}, {"gg", "裡", -3.0, 0},
  };
  WordPairOptions options;
  options.minCount = 3;
  options.discount = 0.5;
  options.maxLift = 0.05;
  options.readingSpread = 1.0;
  const std::vector<BigramRow> rows = buildBigrams(counts, unigrams, options);
  // 在 家裡: P(家裡 | 在) = 7.5 / 12 against P(家裡) = 8 / 15: lift 0.0687, capped.
  // 在 公園: 3.5 / 12 against 4 / 15 gives 0.0389. 公園 裡: 2.5 / 3 against 3 / 15.
  const double parkLift = std::log10((3.5 / 12) / (4.0 / 15));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].qstring, "aa bbcc");
  EXPECT_DOUBLE_EQ(rows[0].probability, -4.0 + 0.05);
  EXPECT_EQ(rows[1].qstring, "aa bbcd");
  EXPECT_DOUBLE_EQ(rows[1].probability, -4.5 + 0.05);
  EXPECT_EQ(rows[2].qstring, "aa eeff");
  EXPECT_EQ(rows[2].previous, "在");
  EXPECT_EQ(rows[2].current, "公園");
  EXPECT_DOUBLE_EQ(rows[2].probability, -4.2 + parkLift);
  EXPECT_EQ(rows[3].qstring, "eeff gg");
  EXPECT_DOUBLE_EQ(rows[3].probability, -3.0 + 0.05);
}

TEST_F(WordPairsTest, RareOrUnliftedPairsAndWordsOutsideTheModelAreDropped) {
  const WordPairCounts counts = read(kFixture);
  const std::vector<UnigramRow> unigrams{{"aa", "在", -2.0, 0}, {"bbcc", "家裡", -4.0, 0}, {"gg", "裡", -3.0, 0}};
  WordPairOptions options;
  options.minCount = 4;
  // 公園 is not in the model; 公園 裡 is seen 3 times only.
  std::vector<BigramRow> rows = buildBigrams(counts, unigrams, options);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].current, "家裡");
  // With a larger discount 在 家裡 is no likelier than 家裡 anywhere.
  options.discount = 4.0;
  rows = buildBigrams(counts, unigrams, options);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace tinkle::data
