// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/composition/walker.h"
#include "tests/support/walker_test.h"

namespace quillmark {
namespace {

using tinkle::test_support::segmentTexts;

LatticeNode nodeWith(std::vector<Unigram> candidates) {
  LatticeNode node;
  node.key = "GK";
  node.start = 1;
  node.span = 1;
  node.candidates = std::make_shared<const std::vector<Unigram>>(std::move(candidates));
  return node;
}

TEST(ScoreNode, PinsUnigramsBackoffAndBigrams) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Unigram> wen = {{"GK", "文", -3.3, -0.8}, {"GK", "聞", -4.0, -0.7}};
  LatticeNode plain = nodeWith(wen);
  plain.context = std::make_shared<const NodeContext>(
      NodeContext{{{"中", {{"聞", -4.5}, {"蚊", -0.1}}},  // only the first entry competes
                   {"你", {{"聞", -3.8}}},                // exactly -0.5 + -3.3: no win
                   {"我", {{"蚊", -1.0}}},                // no backoff for 我: fallback
                   {"台", {}},
                   {"他", {{"紋", kNaN}}}},
                  {{"中", -1.0}, {"你", -0.5}}});
  LatticeNode pinned = plain;
  pinned.pinnedText = "蚊";
  const LatticeNode empty = nodeWith({});

  struct Case {
    const char* name;
    const LatticeNode* node;
    std::string_view previous;
    bool bigrams;
    std::string_view text;
    double score;
  };
  const Case cases[] = {
      {"pin without bigrams", &pinned, "中", false, "蚊", 100.0},
      {"pin with bigrams", &pinned, "我", true, "蚊", 100.0},
      {"unigram", &plain, "中", false, "文", -3.3},
      {"empty node", &empty, "", false, "", -99.0},
      {"bigram loses", &plain, "中", true, "文", -1.0 + -3.3},
      {"equal bigram loses", &plain, "你", true, "文", -0.5 + -3.3},
      {"fallback backoff", &plain, "我", true, "蚊", -1.0},
      {"unknown previous", &plain, "好", true, "文", -99.5 + -3.3},
      {"empty bigram list", &plain, "台", true, "文", -99.5 + -3.3},
      {"NaN bigram", &plain, "他", true, "文", -99.5 + -3.3},
      {"empty node with bigrams", &empty, "中", true, "", -99.5 + -99.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NodeScore score = scoreNode(*c.node, c.previous, c.bigrams, -99.0, -99.5);
    EXPECT_EQ(score.text, c.text);
    EXPECT_EQ(score.score, c.score);
  }
}

TEST(ScoreNode, BigramBeatsBackoffPlusUnigram) {
  LatticeNode node = nodeWith({{":W", "好", -3.0, -0.9}});
  node.context = std::make_shared<const NodeContext>(NodeContext{{{"你", {{"好", -1.2}}}}, {{"你", -1.1}}});
  const NodeScore score = scoreNode(node, "你", true, -99.0, -99.0);
  EXPECT_EQ(score.text, "好");
  EXPECT_EQ(score.score, -1.2);
}

class Walk : public tinkle::test_support::WalkerTest {};

struct Step {
  std::string key;
  std::string text;
  double score;
  friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> stepsOf(const SmartWalker& walker) {
  std::vector<Step> steps;
  for (const PathStep& step : walker.bestPath()) {
    steps.push_back({walker.nodes()[step.nodeIndex].key, step.text, step.score});
  }
  return steps;
}

// The scores are written in the order the walk adds them: a node's own score
// (backoff + probability) plus the score of the rest of the path.
TEST_F(Walk, ScoresFollowTheBestPathWithAndWithoutBigrams) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  insertAll(walker, {"\\O", ":W"});

  // With bigrams the sentinels score backoff + fallback probability (-99 each):
  // 你好 after "" is (-99 + -4.1), "$" after 你好 is (-0.6 + -99).
  const double end = -0.6 + -99.0;
  const double nihao = (-99.0 + -4.1) + end;
  const double start = (-99.0 + -99.0) + nihao;
  EXPECT_EQ(stepsOf(walker), (std::vector<Step>{{"!", "", start}, {"\\O:W", "你好", nihao}, {"$", "", end}}));
  EXPECT_EQ(walker.segments(), (std::vector<WalkSegment>{{0, 2, "你好", nihao}}));
  EXPECT_EQ(walker.composedText(), "你好");

  // Without bigrams: 你好 -4.1 + $ -99 beats 你 -3.2 + 好 -3.0 + $ -99.
  walker.setUseBigrams(false);
  EXPECT_EQ(stepsOf(walker),
            (std::vector<Step>{{"!", "", -99.0 + (-4.1 + -99.0)}, {"\\O:W", "你好", -4.1 + -99.0}, {"$", "", -99.0}}));
  walker.setUseBigrams(true);
  EXPECT_EQ(walker.segments(), (std::vector<WalkSegment>{{0, 2, "你好", nihao}}));
}

TEST_F(Walk, BigramChoosesTheFollowingWord) {
  // 你 then 好 by the model bigram (-1.2), which beats 你好 once its unigram is low.
  model("UPDATE unigrams SET probability = -300 WHERE current = '你好';");
  SmartWalker walker = SmartWalker::withDefaultFilter();
  insertAll(walker, {"\\O", ":W"});
  // "$" after 好 has no backoff for 好 (only 你好 precedes it in its map).
  const double end = -99.0 + -99.0;
  const double hao = -1.2 + end;
  const double ni = (-99.0 + -3.2) + hao;
  EXPECT_EQ(walker.segments(), (std::vector<WalkSegment>{{0, 1, "你", ni}, {1, 1, "好", hao}}));

  walker.setUseBigrams(false);
  EXPECT_EQ(walker.segments(),
            (std::vector<WalkSegment>{{0, 1, "你", -3.2 + (-3.0 + -99.0)}, {1, 1, "好", -3.0 + -99.0}}));
}

TEST_F(Walk, EqualTotalsKeepTheShorterSpanThenTheFirstKey) {
  // Exact binary values, so both paths sum to the same double.
  model(
      "INSERT INTO unigrams VALUES ('5_', '意', -2.0, -1.0), ('F0#', '一', -2.0, -1.0),"
      "  ('}Q', '我', -3.0, -1.0), ('5_}Q', '意我', -5.0, -1.0);"
      "DELETE FROM unigrams WHERE qstring = '}Q' AND probability = -2.8;");
  SmartWalker walker = SmartWalker::withDefaultFilter();
  walker.setUseBigrams(false);
  insertAll(walker, {"5_", "}Q"});
  // 意 (5_) and 一 (F0#) tie at span 1 and "5_" sorts first; 意 + 我 ties 意我.
  EXPECT_EQ(walker.segments(),
            (std::vector<WalkSegment>{{0, 1, "意", -2.0 + (-3.0 + -99.0)}, {1, 1, "我", -3.0 + -99.0}}));

  // One step better for the variant key, and it wins.
  alterModel("UPDATE unigrams SET probability = -1.0 WHERE qstring = 'F0#';");
  SmartWalker fresh = SmartWalker::withDefaultFilter();
  fresh.setUseBigrams(false);
  insertAll(fresh, {"5_", "}Q"});
  EXPECT_EQ(segmentTexts(fresh), (std::vector<std::string>{"一", "我"}));
}

TEST_F(Walk, NoReadingsWalkTheSentinelsOnly) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  ASSERT_TRUE(walker.rebuild(*model_conn_));
  EXPECT_EQ(stepsOf(walker),
            (std::vector<Step>{{"!", "", (-99.0 + -99.0) + (-99.0 + -99.0)}, {"$", "", -99.0 + -99.0}}));
  EXPECT_TRUE(walker.segments().empty());
  EXPECT_EQ(walker.composedText(), "");
}

TEST_F(Walk, ANodeWithoutCandidatesGivesAnEmptySegment) {
  // A user phrase gives the reading its only candidate; once the phrase is gone
  // the reading keeps a span-1 node with none.
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  UserData data;
  data.phrases = {{"z_", "罵", -4.6, -0.7}};
  alterModel("DELETE FROM unigrams WHERE qstring = 'z_';");
  ASSERT_TRUE(walker.setLearning(*model_conn_, data, walker.learning()));
  insertAll(walker, {"\\O", "z_"});
  EXPECT_EQ(segmentTexts(walker), (std::vector<std::string>{"你", "罵"}));

  auto installed = walker.setLearning(*model_conn_, UserData{}, walker.learning());
  ASSERT_TRUE(installed) << installed.error().toString();
  EXPECT_TRUE(*installed);
  const double end = -99.0 + -99.0;          // "$" after the empty text
  const double none = (-1.1 + -99.0) + end;  // no candidates: backoff after 你 + fallback
  EXPECT_EQ(walker.segments(), (std::vector<WalkSegment>{{0, 1, "你", (-99.0 + -3.2) + none}, {1, 1, "", none}}));
}

}  // namespace
}  // namespace quillmark
