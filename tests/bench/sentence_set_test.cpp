// SPDX-License-Identifier: LGPL-2.1-or-later
// sentence_set_test.cpp — the conversion-accuracy program's sentence files and scoring.
#include "bench/sentence_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::vector<bench::EvalSentence> read(const std::string& text) {
  std::istringstream in(text);
  return bench::readSentenceSet(in, "set.tsv");
}

TEST(SentenceSet, ReadsSentencesAndSkipsCommentsAndBlankLines) {
  // ㄧ is n = 22 ("F0"); ㄅㄨˋ is 1 + 22 × 2 + 1232 × 3 = 3741 ("L_"); the
  // neutral tone may lead or trail its syllable.
  const auto sentences = read("# origin\n\n一不\tㄧ  ㄅㄨˋ\r\n們們\t˙ㄇㄣ ㄇㄣ˙\n");
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(sentences[0].text, "一不");
  EXPECT_EQ(sentences[0].queryKeys, "F0L_");
  EXPECT_EQ(sentences[1].text, "們們");
  EXPECT_EQ(sentences[1].queryKeys.size(), 4u);
  EXPECT_EQ(sentences[1].queryKeys.substr(0, 2), sentences[1].queryKeys.substr(2));
}

TEST(SentenceSet, RejectsBadLinesNamingThem) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"一\tㄧ\n不要 ㄅㄨˋ ㄧㄠˋ\n", "set.tsv:2: no TAB between the text and its readings"},
      {"一不\tㄧ\n", "set.tsv:1: 2 characters but 1 syllables"},
      {"一\tㄧ ㄅㄨˋ\n", "set.tsv:1: 1 characters but 2 syllables"},
      {"一\tyi\n", "set.tsv:1: unknown phonetic component: y"},
      {"不\tㄅㄆㄨˋ\n", "set.tsv:1: duplicate phonetic component class: ㄆ"},
      {"不\tˋ\n", "set.tsv:1: reading syllable needs a phonetic component"},
      {"\tㄧ\n", "set.tsv:1: no text"},
      {"\xff\tㄧ\n", "set.tsv:1: not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

// The program never runs in ctest, so a mistyped line in the project's set
// would only show when someone measures.
TEST(SentenceSet, ProjectSetReads) {
  std::ifstream in(TINKLE_EVAL_SENTENCES, std::ios::binary);
  ASSERT_TRUE(in) << TINKLE_EVAL_SENTENCES;
  EXPECT_FALSE(bench::readSentenceSet(in, TINKLE_EVAL_SENTENCES).empty());
}

TEST(AccuracyScore, CountsCharactersPositionByPosition) {
  struct Case {
    std::string expected;
    std::string output;
    bool exact;
  };
  const Case cases[] = {
      {"今天天氣很好", "今天天氣很好", true},  // 6 of 6
      {"認識你", "任事你", false},             // 1 of 3
      {"一個人", "一個", false},               // 2 of 3: the missing position is wrong
      {"一個人", "一二個人", false},           // 1 of 3: everything after the extra one shifts
      {"好", "", false},                       // 0 of 1
  };
  bench::AccuracyScore score;
  for (const Case& c : cases) EXPECT_EQ(score.add(c.expected, c.output), c.exact) << c.expected;
  EXPECT_EQ(score.sentences(), 5u);
  EXPECT_EQ(score.exactSentences(), 1u);
  EXPECT_EQ(score.characters(), 16u);
  EXPECT_EQ(score.rightCharacters(), 10u);
  EXPECT_DOUBLE_EQ(score.sentencePercent(), 20.0);
  EXPECT_DOUBLE_EQ(score.characterPercent(), 62.5);
}

TEST(AccuracyScore, EmptyScoreIsZeroPercent) {
  const bench::AccuracyScore score;
  EXPECT_EQ(score.sentencePercent(), 0.0);
  EXPECT_EQ(score.characterPercent(), 0.0);
}

}  // namespace
