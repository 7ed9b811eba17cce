// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/composition/walker.h"
#include "tests/support/walker_test.h"

namespace quillmark {
namespace {

using tinkle::test_support::NodeShape;
using tinkle::test_support::segmentTexts;
using tinkle::test_support::shapesOf;
using Shapes = std::vector<NodeShape>;
using Candidates = std::vector<SmartCandidate>;

// Refuses the texts it holds.
struct Refusals {
  std::set<std::string> rejected;

  // Returns 0 for a text held in rejected and 1 for any other.
  static int accept(void* self, const char* text, std::size_t length) {
    return static_cast<Refusals*>(self)->rejected.count(std::string(text, length)) == 0 ? 1 : 0;
  }
  std::shared_ptr<const CandidateFilter> filter() { return CandidateFilter::fromCallback(&Refusals::accept, this); }
};

class Lattice : public tinkle::test_support::WalkerTest {
 protected:
  // Finds the node with exactly this start, span and key, and throws when there is none, so a
  // missing node fails the test.
  const LatticeNode& node(const SmartWalker& walker, std::size_t start, std::size_t span, std::string_view key) {
    for (const LatticeNode& n : walker.nodes()) {
      if (n.start == start && n.span == span && n.key == key) return n;
    }
    throw std::runtime_error("no node " + std::string(key));
  }
  std::vector<std::string> candidateTexts(const LatticeNode& n) {
    std::vector<std::string> texts;
    for (const Unigram& candidate : *n.candidates) texts.push_back(candidate.current);
    return texts;
  }
  // A walker holding `readings` after the learning data is installed.
  SmartWalker walkerWith(const std::vector<std::string>& readings, const UserData& data = {},
                         LearningOptions learning = {}, std::shared_ptr<const CandidateFilter> filter = nullptr) {
    SmartWalker walker = SmartWalker::withFilter(std::move(filter));
    auto installed = walker.setLearning(*model_conn_, data, learning);
    EXPECT_TRUE(installed) << installed.error().toString();
    // The readings go in after the learning data is installed, so every node is built under those
    // options.
    insertAll(walker, readings);
    return walker;
  }
};

TEST_F(Lattice, NodesCarryTheirPredecessorsBigramsAndBackoffs) {
  model();
  SmartWalker empty = SmartWalker::withDefaultFilter();
  ASSERT_TRUE(empty.rebuild(*model_conn_));
  // Even with no readings, the lattice has the start node "!" at 0 and the end node "$" right
  // after it.
  EXPECT_EQ(shapesOf(empty), (Shapes{{0, 1, "!"}, {1, 1, "$"}}));

  SmartWalker walker = walkerWith({"\\O", ":W"});
  // Node starts count "!" as position 0. Two readings give a span-1 node for each and a span-2
  // node whose key joins both keys.
  EXPECT_EQ(shapesOf(walker), (Shapes{{0, 1, "!"}, {1, 1, "\\O"}, {1, 2, "\\O:W"}, {2, 1, ":W"}, {3, 1, "$"}}));
  const LatticeNode& hao = node(walker, 2, 1, ":W");
  // The bigram table is keyed by the previous text: after 你, the candidate 好 scores -1.2.
  EXPECT_EQ(hao.context->bigramCandidates, (decltype(hao.context->bigramCandidates){{"你", {{"好", -1.2}}}}));
  // Each candidate of the preceding span-1 node gets its backoff; 妳 and 擬 have -99.
  EXPECT_EQ(hao.context->backoffByPrevious,
            (decltype(hao.context->backoffByPrevious){{"你", -1.1}, {"妳", -99.0}, {"擬", -99.0}}));
  // "$" follows the longest node ending before it.
  const LatticeNode& end = node(walker, 3, 1, "$");
  EXPECT_EQ(end.context->backoffByPrevious, (decltype(end.context->backoffByPrevious){{"你好", -0.6}}));
  EXPECT_TRUE(end.context->bigramCandidates.empty());
  EXPECT_TRUE(node(walker, 0, 1, "!").context->backoffByPrevious.empty());
  // Every bigram key the two insertions asked for.
  auto cached = walker.bigramCache().keys();
  std::sort(cached.begin(), cached.end());
  // A bigram key is the previous node's key, a space, then the next node's key. "\\O $" comes from
  // the first insertion, when \\O was the last reading; the cache keys are sorted before the
  // compare.
  EXPECT_EQ(cached, (std::deque<std::string>{"! \\O", "! \\O:W", "\\O $", "\\O :W", "\\O:W $"}));
}

TEST_F(Lattice, SpansStopAtEightFramedReadings) {
  const std::string eight = "\\O\\O\\O\\O\\O\\O\\O\\O";
  // Both eight and nine repeats of the reading have model rows, yet no node may span more than
  // eight.
  model("INSERT INTO unigrams VALUES ('" + eight + "', '八', -1.0, -1.0), ('" + eight + "\\O', '九', -1.0, -1.0);");
  SmartWalker walker = walkerWith(std::vector<std::string>(9, "\\O"));
  const auto& nodes = walker.nodes();
  EXPECT_TRUE(std::all_of(nodes.begin(), nodes.end(), [](const LatticeNode& n) { return n.span <= 8; }));
  const auto longest = std::count_if(nodes.begin(), nodes.end(), [&](const LatticeNode& n) { return n.key == eight; });
  EXPECT_EQ(longest, 2);  // at readings 0 and 1
  // 八 after 你 has 你's backoff; 八 after "!" has none.
  EXPECT_EQ(segmentTexts(walker), (std::vector<std::string>{"你", "八"}));
}

TEST_F(Lattice, VariantGroupKeysAreLookedUpBesideTheReading) {
  model(
      "INSERT INTO unigrams VALUES ('5_', '意', -2.0, -1.0), ('F0#', '一', -2.5, -1.0),"
      "  ('F0#:W', '一好', -3.0, -1.0);");
  // 5_ has the variant code F0#, so nodes keyed F0# and F0#:W sit beside 5_ at the same start.
  // Zo's variant key k@# also gets a node.
  SmartWalker walker = walkerWith({"5_", ":W", "Zo"});
  // "5_:W" has no candidates and gets no node; a span-1 variant key always
  // does, even "k@#" without candidates.
  EXPECT_EQ(shapesOf(walker), (Shapes{{0, 1, "!"},
                                      {1, 1, "5_"},
                                      {1, 1, "F0#"},
                                      {1, 2, "F0#:W"},
                                      {2, 1, ":W"},
                                      {3, 1, "Zo"},
                                      {3, 1, "k@#"},
                                      {4, 1, "$"}}));
  EXPECT_TRUE(node(walker, 3, 1, "k@#").candidates->empty());
  // The longer span comes first; among span-1 nodes, the reading's own key 5_ comes before its
  // variant F0#.
  EXPECT_EQ(walker.candidateNodesAt(0, false),
            (Candidates{{0, 2, "一好", "F0#:W"}, {0, 1, "意", "5_"}, {0, 1, "一", "F0#"}}));
  // The walk takes the two-reading variant node 一好 and then 嗎 for Zo.
  EXPECT_EQ(walker.composedText(), "一好嗎");
}

TEST(VariantGroupCode, MatchesWholeReadingsOnly) {
  struct Case {
    std::string_view reading;
    std::optional<std::string_view> code;
  };
  // A reading maps to a code only as a whole; part of one, two in a row, a code itself, an
  // unlisted reading or an empty one all give nullopt.
  const Case cases[] = {{"F0", "F0#"},         {"5_", "F0#"},       {"u?", "F0#"},          {":b", ":b#"},
                        {"\\y", "mJ#"},        {"L`", "Eb#"},       {"6N", "V>#"},          {"an", "RO#"},
                        {"{@", "tI#"},         {"5", std::nullopt}, {"5_5_", std::nullopt}, {"F0#", std::nullopt},
                        {"\\O", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(variantGroupCode(c.reading), c.code);
  }
}

TEST_F(Lattice, ANodeSpanningTheEndSentinelIsReportedWithItsSpan) {
  model("INSERT INTO unigrams VALUES ('}Q$', '我。', -1.0, -1.0);");
  SmartWalker walker = walkerWith({"}Q"});
  // The node keyed }Q$ covers the one reading and the "$" sentinel, so the segment reports span 2.
  EXPECT_EQ(walker.segments(), (std::vector<WalkSegment>{{0, 2, "我。", (-99.0 + -1.0)}}));
  // Popped, it takes the one reading there is and the "$" node with it.
  EXPECT_EQ(walker.popFirstSegment(), (WalkSegment{0, 1, "我。", (-99.0 + -1.0)}));
  EXPECT_TRUE(walker.readings().empty());
  EXPECT_TRUE(walker.segments().empty());
  // Inserting the same reading again rebuilds the same node and text.
  insertAll(walker, {"}Q"});
  EXPECT_EQ(walker.composedText(), "我。");
}

TEST_F(Lattice, RebuildingAgainAddsNothingAndKeepsPins) {
  model();
  SmartWalker walker = walkerWith({"9>", "GK"});
  // Candidate starts count readings, while node starts also count "!", so reading 1 here is the
  // node at start 2.
  ASSERT_TRUE(walker.overrideCandidate({1, 1, "聞", "GK"}));
  const Shapes before = shapesOf(walker);
  // Rebuilding with no change adds no nodes and keeps the pinned text set by overrideCandidate.
  ASSERT_TRUE(walker.rebuild(*model_conn_));
  EXPECT_EQ(shapesOf(walker), before);
  EXPECT_EQ(node(walker, 2, 1, "GK").pinnedText, "聞");
  EXPECT_EQ(walker.composedText(), "中聞");
}

TEST_F(Lattice, LearnedBigramsComeFirstUnlessFilteredOut) {
  // A second model bigram, later in rowid order but more probable.
  model("INSERT INTO bigrams VALUES ('\\O :W', '你', '郝', -0.3);");
  UserData data;
  data.bigrams = {{"\\O :W", "你", "郝", -0.4}};
  LearningOptions bigrams;
  bigrams.bigrams = true;
  using Map = std::map<std::string, std::vector<BigramCandidate>, std::less<>>;
  struct Case {
    const char* name;
    LearningOptions learning;
    std::set<std::string> rejected;
    Map expected;
    bool cached;  // a learned bigram never enters the cache
  };
  // The learned 郝 at -0.4 replaces both model rows for that text. If 郝 is refused, only 好 remains.
  // With learning off, both model rows appear, highest probability first.
  const Case cases[] = {
      {"learned", bigrams, {}, {{"你", {{"郝", -0.4}}}}, false},
      // The model's 郝 is refused too.
      {"learned text refused", bigrams, {"郝"}, {{"你", {{"好", -1.2}}}}, true},
      {"learning off", LearningOptions{}, {}, {{"你", {{"郝", -0.3}, {"好", -1.2}}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refusals refusals{c.rejected};
    SmartWalker walker = walkerWith({"\\O", ":W"}, data, c.learning, refusals.filter());
    EXPECT_EQ(node(walker, 2, 1, ":W").context->bigramCandidates, c.expected);
    // A key is cached only when the model's bigrams were used as they stand.
    EXPECT_EQ(walker.bigramCache().find("\\O :W") != nullptr, c.cached);
  }
}

TEST_F(Lattice, LearnedOverrideMovesItsTextToTheFront) {
  // A bigram with empty previous text scores 文 -0.5 after the start node.
  model("INSERT INTO bigrams VALUES ('! GK', '', '文', -0.5);");
  LearningOptions overrides;
  overrides.candidateOverrides = true;
  struct Case {
    std::string text;
    bool on;
    std::vector<std::string> candidates;
    std::vector<BigramCandidate> atStart;
    std::string composed;
  };
  // An override that is a candidate moves to the front and gets 文's -0.5 at the start. Overriding
  // with 文 itself or with a non-candidate changes nothing, and with overrides off the data is
  // ignored.
  const Case cases[] = {
      {"聞", true, {"聞", "文", "蚊", "紋"}, {{"聞", -0.5}, {"文", -0.5}}, "聞"},
      {"紋", true, {"紋", "文", "聞", "蚊"}, {{"紋", -0.5}, {"文", -0.5}}, "紋"},
      {"文", true, {"文", "聞", "蚊", "紋"}, {{"文", -0.5}}, "文"},
      {"問", true, {"文", "聞", "蚊", "紋"}, {{"文", -0.5}}, "文"},  // not a candidate: no change
      {"聞", false, {"文", "聞", "蚊", "紋"}, {{"文", -0.5}}, "文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.on ? " on" : " off"));
    UserData data;
    data.overrides = {{"GK", c.text}};
    SmartWalker walker = walkerWith({"GK"}, data, c.on ? overrides : LearningOptions{});
    const LatticeNode& wen = node(walker, 1, 1, "GK");
    EXPECT_EQ(candidateTexts(wen), c.candidates);
    // Entries after the start node are keyed by the empty previous text.
    EXPECT_EQ(wen.context->bigramCandidates.at(""), c.atStart);
    EXPECT_EQ(walker.composedText(), c.composed);
    // The cache keeps the model's ranking.
    EXPECT_EQ(walker.unigramCache().find("GK")->front().current, "文");
  }
}

TEST_F(Lattice, CandidatesAtTheCursorLongestSpanFirstEachTextOnce) {
  // Adds 文 as a second candidate of 9>GK, beside the model's 中文.
  model("INSERT INTO unigrams VALUES ('9>GK', '文', -9.0, -1.0);");
  SmartWalker walker = walkerWith({"9>", "GK"});
  const SmartCandidate zhongwen{0, 2, "中文", "9>GK"};
  const SmartCandidate wenLong{0, 2, "文", "9>GK"};
  const Candidates zhong = {{0, 1, "中", "9>"}, {0, 1, "忠", "9>"}, {0, 1, "鐘", "9>"}};
  // GK's own 文 is left out here because the span-2 node already offers that text.
  const Candidates second = {zhongwen, wenLong, {1, 1, "聞", "GK"}, {1, 1, "蚊", "GK"}, {1, 1, "紋", "GK"}};
  Candidates first = {zhongwen, wenLong};
  first.insert(first.end(), zhong.begin(), zhong.end());
  struct Case {
    std::size_t cursor;
    bool atEnd;
    Candidates expected;
  };
  // Without atEnd, the list holds nodes that cover the reading at the cursor. With atEnd, it holds
  // nodes ending at the cursor, so at 1 it gives only 9>'s candidates.
  const Case cases[] = {
      {0, false, first}, {1, false, second}, {2, false, {}},    {3, false, {}},
      {0, true, {}},     {1, true, zhong},   {2, true, second}, {3, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cursor << (c.atEnd ? " at end" : ""));
    EXPECT_EQ(walker.candidateNodesAt(c.cursor, c.atEnd), c.expected);
  }
}

}  // namespace
}  // namespace quillmark
