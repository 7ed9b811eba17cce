// SPDX-License-Identifier: LGPL-2.1-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/composition/walker.h"
#include "tests/support/walker_test.h"

namespace quillmark {
namespace {

using tinkle::test_support::NodeShape;
using tinkle::test_support::segmentTexts;
using tinkle::test_support::shapesOf;
using Changes = std::vector<UserDataChange>;
using Texts = std::vector<std::string>;

// SetOverride takes the text before the key, the reverse of this helper's parameters. A nullopt
// text builds a change that clears the key's override.
UserDataChange setOverride(std::string key, std::optional<std::string> text) {
  return UserDataChange{UserDataChange::SetOverride{std::move(text), std::move(key)}};
}
// Wrapping lets expected queues be written as plain lists and compared with pendingChanges().
UserDataChange setBigram(Bigram bigram) { return UserDataChange{UserDataChange::SetBigram{std::move(bigram)}}; }

// Only these two switches are set; every other LearningOptions field keeps its default.
LearningOptions learningOf(bool overrides, bool bigrams) {
  LearningOptions learning;
  learning.candidateOverrides = overrides;
  learning.bigrams = bigrams;
  return learning;
}

class WalkerEditing : public tinkle::test_support::WalkerTest {
 protected:
  // User data and learning are installed before any reading is inserted, so the first lattice
  // already reflects them. The default LearningOptions teach nothing, as the "learning off" case
  // shows. A failed install is reported, but the walker is still returned. Callers must have run
  // model() first, since model_conn_ is dereferenced.
  SmartWalker walkerWith(const std::vector<std::string>& readings, const UserData& data = {},
                         LearningOptions learning = {}) {
    SmartWalker walker = SmartWalker::withDefaultFilter();
    auto installed = walker.setLearning(*model_conn_, data, learning);
    EXPECT_TRUE(installed) << installed.error().toString();
    insertAll(walker, readings);
    return walker;
  }
  // Node starts count the "!" sentinel at 0, so reading i sits at start i + 1. Returns the first
  // match, or nullptr if none.
  const LatticeNode* findNode(const SmartWalker& walker, std::size_t start, std::size_t span, std::string_view key) {
    for (const LatticeNode& node : walker.nodes()) {
      if (node.start == start && node.span == span && node.key == key) return &node;
    }
    return nullptr;
  }
  // Everything an edit may change, for checking that a refused or failed edit changed nothing.
  // The caches are left out: lists fetched before a failure stay valid and may be kept.
  struct State {
    std::vector<std::string> readings;
    std::vector<NodeShape> shapes;
    std::vector<PathStep> path;
    // One entry per node in node order, nullopt for unpinned nodes.
    std::vector<std::optional<std::string>> pins;
    friend bool operator==(const State&, const State&) = default;
  };
  static State stateOf(const SmartWalker& walker) {
    State state{walker.readings(), shapesOf(walker), walker.bestPath(), {}};
    for (const LatticeNode& node : walker.nodes()) state.pins.push_back(node.pinnedText);
    return state;
  }
};

// A refusal comes back as a held false, while a failure comes back as an error. Index 3 equals the
// reading count after the first insert, so it appends. Index 5 is past the end, "ZZ" has no
// candidates, and index 4 does not exist in four readings; all three are refused.
TEST_F(WalkerEditing, InsertsAtEitherEndAndRefusesWhatItCannotPlace) {
  model();
  SmartWalker walker = walkerWith({"9>", "GK"});
  auto atStart = walker.insertReading(*model_conn_, 0, "\\O");
  ASSERT_TRUE(atStart && *atStart);
  auto atEnd = walker.insertReading(*model_conn_, 3, "}Q");
  ASSERT_TRUE(atEnd && *atEnd);
  EXPECT_EQ(walker.readings(), (Texts{"\\O", "9>", "GK", "}Q"}));
  EXPECT_EQ(segmentTexts(walker), (Texts{"你", "中文", "我"}));

  // Taken after the successful inserts, so all three refusals are checked against one snapshot.
  const State before = stateOf(walker);
  auto pastEnd = walker.insertReading(*model_conn_, 5, "\\O");
  ASSERT_TRUE(pastEnd);
  EXPECT_FALSE(*pastEnd);
  auto noCandidates = walker.insertReading(*model_conn_, 1, "ZZ");
  ASSERT_TRUE(noCandidates);
  EXPECT_FALSE(*noCandidates);
  auto noReading = walker.removeReading(*model_conn_, 4);
  ASSERT_TRUE(noReading);
  EXPECT_FALSE(*noReading);
  // The refused reading's empty list was cached by the check, nothing else changed.
  ASSERT_NE(walker.unigramCache().find("ZZ"), nullptr);
  EXPECT_TRUE(walker.unigramCache().find("ZZ")->empty());
  EXPECT_EQ(stateOf(walker), before);
}

bool anyPinned(const SmartWalker& walker) {
  return std::any_of(walker.nodes().begin(), walker.nodes().end(),
                     [](const LatticeNode& n) { return n.pinnedText.has_value(); });
}

// A chosen phrase no longer stands for its readings once one is inserted or
// removed strictly inside it: the pin goes with its node, and the walk shows
// the new readings instead of the old text.
TEST_F(WalkerEditing, AnEditInsideAChosenPhraseDropsItsPin) {
  // This phrase exists only so it can be pinned across all four readings.
  model("INSERT INTO unigrams VALUES ('\\O:W}Q\\y', '你好我們', -9.0, -0.3);");
  const std::vector<std::string> fourReadings = {"\\O", ":W", "}Q", "\\y"};
  // SmartCandidate holds start, span, text and query; its start counts readings from 0, without
  // the sentinel.
  const SmartCandidate phrase{0, 4, "你好我們", "\\O:W}Q\\y"};
  struct Case {
    std::string_view name;
    bool insert;
    std::size_t index;
    Texts readings;
    std::string text;
  };
  const Case cases[] = {
      {"removing the third reading", false, 2, {"\\O", ":W", "\\y"}, "你好們"},
      {"removing the second reading", false, 1, {"\\O", "}Q", "\\y"}, "你我們"},
      {"inserting after the second reading", true, 2, {"\\O", ":W", "9>", "}Q", "\\y"}, "你好中我們"},
      {"inserting after the first reading", true, 1, {"\\O", "9>", ":W", "}Q", "\\y"}, "你中好我們"},
  };
  // Each case builds a fresh walker, so no pin carries over from an earlier case. Each reading
  // left or added shows its single-reading text. For example, removing "}Q" turns 你好我們 into 你好們.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartWalker walker = walkerWith(fourReadings);
    ASSERT_TRUE(walker.overrideCandidate(phrase));
    ASSERT_EQ(walker.composedText(), "你好我們");
    auto edited =
        c.insert ? walker.insertReading(*model_conn_, c.index, "9>") : walker.removeReading(*model_conn_, c.index);
    ASSERT_TRUE(edited && *edited);
    EXPECT_EQ(walker.readings(), c.readings);
    EXPECT_EQ(walker.composedText(), c.text);
    EXPECT_FALSE(anyPinned(walker));
  }

  // A two-reading choice split by an insertion goes the same way.
  SmartWalker split = walkerWith({"9>", "GK"});
  // The insertion lands between the two readings of the pinned phrase.
  ASSERT_TRUE(split.overrideCandidate({0, 2, "中文", "9>GK"}));
  auto inserted = split.insertReading(*model_conn_, 1, "\\O");
  ASSERT_TRUE(inserted && *inserted);
  EXPECT_EQ(split.composedText(), "中你文");
  EXPECT_FALSE(anyPinned(split));
}

TEST_F(WalkerEditing, APinnedNodeBesideAnInsertionKeepsItsPin) {
  model();
  // Inserting right before the chosen phrase moves it along.
  SmartWalker before = walkerWith({"9>", "GK"});
  // Inserting at 0 puts \O at node start 1, so the pinned phrase moves to node start 2.
  ASSERT_TRUE(before.overrideCandidate({0, 2, "中文", "9>GK"}));
  auto inserted = before.insertReading(*model_conn_, 0, "\\O");
  ASSERT_TRUE(inserted && *inserted);
  ASSERT_NE(findNode(before, 2, 2, "9>GK"), nullptr);
  EXPECT_EQ(findNode(before, 2, 2, "9>GK")->pinnedText, "中文");

  // A pin right after the insertion point moves along with its reading.
  SmartWalker moved = walkerWith({"9>", "GK"});
  // GK is reading 1 (node start 2). Inserting at 1 puts \O in front of it, pushing GK to node
  // start 3.
  ASSERT_TRUE(moved.overrideCandidate({1, 1, "聞", "GK"}));
  inserted = moved.insertReading(*model_conn_, 1, "\\O");
  ASSERT_TRUE(inserted && *inserted);
  ASSERT_NE(findNode(moved, 3, 1, "GK"), nullptr);
  EXPECT_EQ(findNode(moved, 3, 1, "GK")->pinnedText, "聞");
  EXPECT_EQ(moved.composedText(), "中你聞");
}

TEST_F(WalkerEditing, RemovingAReadingDropsTheUnpinnedNodesAroundIt) {
  // A single four-reading phrase covers ]_, so removing ]_ must take every node that spanned it.
  model("INSERT INTO unigrams VALUES ('m0]_LP\\O', '輸入法你', -1.0, -1.0);");
  SmartWalker walker = walkerWith({"m0", "]_", "LP", "\\O"});
  EXPECT_EQ(walker.composedText(), "輸入法你");
  auto removed = walker.removeReading(*model_conn_, 1);
  ASSERT_TRUE(removed && *removed);
  EXPECT_EQ(walker.readings(), (Texts{"m0", "LP", "\\O"}));
  const auto& nodes = walker.nodes();
  // No node longer than one reading may start at the sentinel or the first two readings. So
  // nothing joins m0 and LP, and the walk falls back to 輸 and 法.
  EXPECT_TRUE(std::none_of(nodes.begin(), nodes.end(), [](const LatticeNode& n) { return n.span > 1 && n.start < 3; }));
  EXPECT_EQ(walker.composedText(), "輸法你");
}

TEST_F(WalkerEditing, PinnedPunctuationSurvivesRemovalBesideIt) {
  model("INSERT INTO unigrams VALUES ('_punctuation_,', '，', -1.0, -1.0), ('_punctuation_,', '、', -2.0, -1.0);");
  // The pinned 、 (-2.0) shows instead of the likelier ， (-1.0) after either neighbour is removed,
  // which proves the pin survived.
  for (const std::size_t neighbour : {0u, 2u}) {
    SCOPED_TRACE(neighbour);
    SmartWalker walker = walkerWith({"\\O", "_punctuation_,", ":W"}, {}, learningOf(true, true));
    ASSERT_TRUE(walker.overrideCandidate({1, 1, "、", "_punctuation_,"}));
    EXPECT_TRUE(walker.pendingChanges().empty());  // punctuation teaches nothing
    auto removed = walker.removeReading(*model_conn_, neighbour);
    ASSERT_TRUE(removed && *removed);
    EXPECT_EQ(walker.composedText(), neighbour == 0 ? "、好" : "你、");
    // Removing the punctuation reading itself takes its pin away.
    removed = walker.removeReading(*model_conn_, neighbour == 0 ? 0 : 1);
    ASSERT_TRUE(removed && *removed);
    EXPECT_EQ(walker.readings(), (Texts{neighbour == 0 ? ":W" : "\\O"}));
    EXPECT_TRUE(std::none_of(walker.nodes().begin(), walker.nodes().end(),
                             [](const LatticeNode& n) { return n.pinnedText.has_value(); }));
  }
  // Any other pin beside the removed reading goes.
  SmartWalker plain = walkerWith({"\\O", "GK", ":W"});
  // GK is pinned to 聞, yet after removing \O the walk shows 文: this pin was dropped.
  ASSERT_TRUE(plain.overrideCandidate({1, 1, "聞", "GK"}));
  auto removed = plain.removeReading(*model_conn_, 0);
  ASSERT_TRUE(removed && *removed);
  EXPECT_EQ(plain.composedText(), "文好");
}

TEST_F(WalkerEditing, ChoosingACandidatePinsItAndQueuesWhatItTeaches) {
  // These GK candidates have probabilities from -9.0 to -9.9 and exist only to be chosen: a
  // Bopomofo string, a tone-mark string, an empty text, and a text with a NUL built through SQL
  // char(0).
  model(
      "INSERT INTO unigrams VALUES ('GK', 'ㄨㄣˊ', -9.0, -1.0), ('GK', 'wˇ', -9.5, -1.0), ('GK', '', -9.8, -1.0),"
      "  ('GK', 'x' || char(0) || 'y', -9.9, -1.0);");
  // The length argument keeps the embedded NUL; construction from the bare literal would stop at
  // it.
  const std::string withNul("x\0y", 3);
  // Bigram holds qstring, previous, current and probability; the qstring joins the two readings
  // with a space.
  const Bigram zhongWen{"9> GK", "中", "聞", -2.8};  // -2.8: the model's highest unigram probability
  UserData withOverride;
  withOverride.overrides = {{"GK", "聞"}};
  struct Case {
    const char* name;
    std::vector<std::string> readings;
    SmartCandidate choice;
    LearningOptions learning;
    bool useBigrams;
    UserData data;
    Changes expected;
    std::string composed;
  };
  // The cases show these rules. Choosing the text already first queues no override, only a bigram.
  // Re-choosing the text an existing override put first queues that override's removal. A choice
  // right after the sentinel queues no bigram. With useBigrams off, only the override is queued.
  // The Bopomofo text gets a bigram but no override, and tone marks or pass-through readings teach
  // nothing.
  const Case cases[] = {
      {"new override and bigram",
       {"9>", "GK"},
       {1, 1, "聞", "GK"},
       learningOf(true, true),
       true,
       {},
       {setOverride("GK", "聞"), setBigram(zhongWen)},
       "中聞"},
      {"top text without override",
       {"9>", "GK"},
       {1, 1, "文", "GK"},
       learningOf(true, true),
       true,
       {},
       {setBigram({"9> GK", "中", "文", -2.8})},
       "中文"},
      {"top text forgets the override",
       {"9>", "GK"},
       {1, 1, "聞", "GK"},
       learningOf(true, false),
       true,
       withOverride,
       {setOverride("GK", std::nullopt)},
       "中聞"},
      {"another text replaces the override",
       {"9>", "GK"},
       {1, 1, "蚊", "GK"},
       learningOf(true, false),
       true,
       withOverride,
       {setOverride("GK", "蚊")},
       "中蚊"},
      {"after the start sentinel",
       {"9>", "GK"},
       {0, 1, "忠", "9>"},
       learningOf(true, true),
       true,
       {},
       {setOverride("9>", "忠")},
       "忠文"},
      {"Bopomofo letter",
       {"9>", "GK"},
       {1, 1, "ㄨㄣˊ", "GK"},
       learningOf(true, true),
       true,
       {},
       {setBigram({"9> GK", "中", "ㄨㄣˊ", -2.8})},
       "中ㄨㄣˊ"},
      {"tone mark", {"9>", "GK"}, {1, 1, "wˇ", "GK"}, learningOf(true, false), true, {}, {}, "中wˇ"},
      // User data cannot hold these texts, so choosing them teaches nothing.
      {"empty text", {"9>", "GK"}, {1, 1, "", "GK"}, learningOf(true, true), true, {}, {}, "中"},
      {"NUL byte", {"9>", "GK"}, {1, 1, withNul, "GK"}, learningOf(true, true), true, {}, {}, "中" + withNul},
      {"bigrams unused",
       {"9>", "GK"},
       {1, 1, "聞", "GK"},
       learningOf(true, true),
       false,
       {},
       {setOverride("GK", "聞")},
       "中聞"},
      {"learning off", {"9>", "GK"}, {1, 1, "聞", "GK"}, LearningOptions{}, true, {}, {}, "中聞"},
      {"pass-through",
       {"9>", "_passthru_a "},
       {1, 1, "a", "_passthru_a "},
       learningOf(true, true),
       true,
       {},
       {},
       "中a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartWalker walker = walkerWith(c.readings, c.data, c.learning);
    walker.setUseBigrams(c.useBigrams);
    ASSERT_TRUE(walker.overrideCandidate(c.choice));
    EXPECT_EQ(walker.pendingChanges(), c.expected);
    EXPECT_EQ(walker.composedText(), c.composed);
    // The +1 skips the "!" sentinel.
    const LatticeNode* chosen = findNode(walker, c.choice.start + 1, c.choice.span, c.choice.query);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->pinnedText, c.choice.text);
    // The walker's own data already holds what it queued.
    auto applied = applyUserDataChanges(c.data, walker.pendingChanges());
    ASSERT_TRUE(applied) << applied.error().toString();
    EXPECT_EQ(applied->overrides, walker.userData().overrides);
    EXPECT_EQ(applied->bigrams, walker.userData().bigrams);
  }
}

TEST_F(WalkerEditing, ChoosingRefusesCandidatesTheLatticeDoesNotHold) {
  model();
  SmartWalker walker = walkerWith({"9>", "GK"}, {}, learningOf(true, true));
  const State before = stateOf(walker);
  // Each stranger differs from a real candidate in one field: text (問), start, span or query. All
  // four are refused without touching state or the queue.
  const SmartCandidate strangers[] = {{1, 1, "問", "GK"}, {0, 1, "聞", "GK"}, {1, 2, "聞", "GK"}, {1, 1, "聞", "9>"}};
  for (const SmartCandidate& candidate : strangers) {
    EXPECT_FALSE(walker.overrideCandidate(candidate));
  }
  EXPECT_EQ(stateOf(walker), before);
  EXPECT_TRUE(walker.pendingChanges().empty());
}

TEST_F(WalkerEditing, LearnedListsKeepTheNewest200) {
  model();
  UserData full;
  for (int i = 0; i < 200; ++i) {
    full.overrides.push_back({"k" + std::to_string(i), "字"});
    full.bigrams.push_back({"b" + std::to_string(i), "", "字", -1.0});
  }
  // Slot 5 (k5) becomes GK, so the choice below updates a key already held.
  full.overrides[5] = {"GK", "聞"};
  SmartWalker walker = walkerWith({"9>", "GK"}, full, learningOf(true, true));

  // The key already held moves to the end; nothing is dropped.
  ASSERT_TRUE(walker.overrideCandidate({1, 1, "蚊", "GK"}));
  ASSERT_EQ(walker.userData().overrides.size(), 200u);
  // GK leaves slot 5 and goes to the back, so k6 shifts into slot 5 and the size stays 200.
  EXPECT_EQ(walker.userData().overrides[5], (CandidateOverride{"k6", "字"}));
  EXPECT_EQ(walker.userData().overrides.back(), (CandidateOverride{"GK", "蚊"}));
  // A new bigram key drops the oldest.
  ASSERT_EQ(walker.userData().bigrams.size(), 200u);
  // The new key "9> GK" evicts b0, the oldest.
  EXPECT_EQ(walker.userData().bigrams.front().qstring, "b1");
  EXPECT_EQ(walker.userData().bigrams.back(), (Bigram{"9> GK", "中", "蚊", -2.8}));

  // A new override key drops the oldest one too.
  walker.recordOverride("new", "新");
  EXPECT_EQ(walker.userData().overrides.front(), (CandidateOverride{"k1", "字"}));
  EXPECT_EQ(walker.userData().overrides.back(), (CandidateOverride{"new", "新"}));
  // Forgetting a key that has no override queues nothing.
  walker.recordOverride("none", std::nullopt);
  // takePendingChanges returns the queue in recording order and leaves it empty.
  EXPECT_EQ(walker.takePendingChanges(),
            (Changes{setOverride("GK", "蚊"), setBigram({"9> GK", "中", "蚊", -2.8}), setOverride("new", "新")}));
  EXPECT_TRUE(walker.pendingChanges().empty());
}

TEST_F(WalkerEditing, PoppingTheFirstSegmentKeepsTheRestAsShown) {
  // After 你 the bigram makes GK read 聞; alone it would read 文.
  model("INSERT INTO bigrams VALUES ('\\O GK', '你', '聞', -0.1);");
  SmartWalker walker = walkerWith({"\\O", "GK", "}Q"});
  ASSERT_EQ(segmentTexts(walker), (Texts{"你", "聞", "我"}));
  // Kept so the popped segment can be checked against the score it had in the walk.
  const double score = walker.segments().front().score;

  const auto popped = walker.popFirstSegment();
  ASSERT_TRUE(popped);
  EXPECT_EQ(*popped, (WalkSegment{0, 1, "你", score}));
  EXPECT_EQ(walker.readings(), (Texts{"GK", "}Q"}));
  EXPECT_EQ(segmentTexts(walker), (Texts{"聞", "我"}));
  const LatticeNode* next = findNode(walker, 1, 1, "GK");
  ASSERT_NE(next, nullptr);
  // With 你 popped, the bigram no longer applies. The pin keeps GK reading 聞 instead of reverting
  // to 文.
  EXPECT_EQ(next->pinnedText, "聞");
  // A fresh start sentinel heads the rebuilt lattice.
  EXPECT_EQ(walker.nodes().front().key, "!");

  // Nothing to pop once the readings are gone.
  ASSERT_TRUE(walker.popFirstSegment());
  ASSERT_TRUE(walker.popFirstSegment());
  EXPECT_TRUE(walker.readings().empty());
  EXPECT_EQ(walker.popFirstSegment(), std::nullopt);
  // A walker that never had readings also has nothing to pop.
  EXPECT_EQ(SmartWalker::withDefaultFilter().popFirstSegment(), std::nullopt);
}

TEST_F(WalkerEditing, PoppingRemovesNodesFromTheStartSentinelIntoThePoppedReadings) {
  // This entry makes a node that runs from the sentinel across the first reading. With bigrams off
  // it wins and covers 你.
  model("INSERT INTO unigrams VALUES ('!\\O', '[你', -0.5, -1.0);");
  SmartWalker walker = walkerWith({"\\O", ":W"});
  walker.setUseBigrams(false);
  ASSERT_NE(findNode(walker, 0, 2, "!\\O"), nullptr);
  // The "!\O" node wins the walk and hides 你; it has no segment of its own.
  EXPECT_EQ(segmentTexts(walker), (Texts{"好"}));
  ASSERT_TRUE(walker.overrideCandidate({0, 1, "你", "\\O"}));
  // Index 1 is the step after the "!" sentinel, the pinned 你.
  const double score = walker.bestPath()[1].score;
  ASSERT_EQ(walker.popFirstSegment(), (WalkSegment{0, 1, "你", score}));
  // Popping the reading also removes the node that reached into it from the sentinel.
  EXPECT_EQ(findNode(walker, 0, 2, "!\\O"), nullptr);
  EXPECT_EQ(segmentTexts(walker), (Texts{"好"}));
}

TEST_F(WalkerEditing, SetLearningKeepsPinsWhoseTextsRemain) {
  model();
  UserData data;
  // 雯 exists only as a user phrase for GK, so it can be chosen and pinned.
  data.phrases = {{"GK", "雯", -3.0, -1.0}};
  SmartWalker walker = walkerWith({"9>", "GK", "}Q"}, data);
  ASSERT_TRUE(walker.overrideCandidate({1, 1, "雯", "GK"}));
  ASSERT_TRUE(walker.overrideCandidate({2, 1, "我", "}Q"}));
  EXPECT_EQ(walker.composedText(), "中雯我");

  // Equal data with another table-learning switch and counters: stored, nothing rebuilt.
  UserData counters = data;
  // Only the revision and the tableLearning switch differ. setLearning stores both but returns
  // false and rebuilds nothing.
  counters.revision = 7;
  LearningOptions table;
  table.tableLearning = true;
  const State before = stateOf(walker);
  auto same = walker.setLearning(*model_conn_, counters, table);
  ASSERT_TRUE(same);
  EXPECT_FALSE(*same);
  EXPECT_TRUE(walker.learning().tableLearning);
  EXPECT_EQ(walker.userData().revision, 7);
  EXPECT_EQ(stateOf(walker), before);

  // A new override reorders 9>; the pin on 我 stays, the pin on 雯 goes with the phrase.
  UserData learned;
  learned.overrides = {{"9>", "忠"}};
  auto changed = walker.setLearning(*model_conn_, learned, learningOf(true, false));
  ASSERT_TRUE(changed) << changed.error().toString();
  EXPECT_TRUE(*changed);
  // The override moves 忠 to the front of 9>'s list, but the walk still picks 中.
  EXPECT_EQ(findNode(walker, 1, 1, "9>")->candidates->front().current, "忠");
  EXPECT_EQ(walker.composedText(), "中文我");  // 忠 has only the fallback probability
  EXPECT_EQ(findNode(walker, 3, 1, "}Q")->pinnedText, "我");
  // The learned data has no phrases, so 雯 is no longer a GK candidate and its pin is dropped. 我
  // remains a candidate, so its pin stays.
  EXPECT_EQ(findNode(walker, 2, 1, "GK")->pinnedText, std::nullopt);

  // Invalid data is refused before anything changes.
  const State installed = stateOf(walker);
  UserData broken;
  broken.phrases = {{"GK", "", -1.0, -1.0}};
  // A phrase with empty text fails validation, and the error is returned before state, overrides
  // or pins change.
  auto refused = walker.setLearning(*model_conn_, broken, LearningOptions{});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), EngineError::invalidInput("phrase text must be nonempty and contain no NUL"));
  EXPECT_EQ(stateOf(walker), installed);
  EXPECT_EQ(walker.userData().overrides, learned.overrides);
}

TEST_F(WalkerEditing, FailedRebuildsRestoreTheWalker) {
  model();
  SmartWalker walker = walkerWith({"\\O", ":W", "9>"}, {}, learningOf(true, false));
  ASSERT_TRUE(walker.overrideCandidate({2, 1, "忠", "9>"}));
  ASSERT_EQ(walker.pendingChanges().size(), 1u);
  // This fills the cache for GK, so the insert below passes its candidate check and fails only in
  // the rebuild.
  ASSERT_TRUE(walker.hasCandidates(*model_conn_, "GK"));
  // With the table gone, every rebuild query fails with queryFailed.
  alterModel("DROP TABLE \"Mandarin-bpmf-cin\";");
  const State before = stateOf(walker);
  const auto pending = walker.pendingChanges();
  const EngineError gone = EngineError::queryFailed("no such table: Mandarin-bpmf-cin");

  auto inserted = walker.insertReading(*model_conn_, 3, "GK");  // the check is served from the cache
  ASSERT_FALSE(inserted);
  EXPECT_EQ(inserted.error(), gone);
  EXPECT_EQ(stateOf(walker), before);

  auto removed = walker.removeReading(*model_conn_, 1);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), gone);
  EXPECT_EQ(stateOf(walker), before);

  auto learned = walker.setLearning(*model_conn_, UserData{}, learningOf(false, true));
  ASSERT_FALSE(learned);
  EXPECT_EQ(learned.error(), gone);
  EXPECT_EQ(stateOf(walker), before);
  EXPECT_TRUE(walker.learning().candidateOverrides);
  EXPECT_TRUE(walker.fallbackPrimed());
  // Each failed call leaves readings, nodes, path, pins, learning switches, fallback priming and
  // the pending queue as they were.
  EXPECT_EQ(walker.pendingChanges(), pending);
}

TEST_F(WalkerEditing, CopiesAreIndependentAndClearKeepsTheCaches) {
  model();
  SmartWalker walker = walkerWith({"9>", "GK"}, {}, learningOf(true, true));
  SmartWalker copy = walker;
  // Pinning and inserting on the copy must not touch the original's readings, text, user data or
  // queue.
  ASSERT_TRUE(copy.overrideCandidate({1, 1, "聞", "GK"}));
  auto inserted = copy.insertReading(*model_conn_, 2, "}Q");
  ASSERT_TRUE(inserted && *inserted);
  EXPECT_EQ(walker.readings(), (Texts{"9>", "GK"}));
  EXPECT_EQ(walker.composedText(), "中文");
  EXPECT_TRUE(walker.userData().overrides.empty());
  EXPECT_TRUE(walker.pendingChanges().empty());
  EXPECT_EQ(copy.userData().overrides.size(), 1u);
  EXPECT_EQ(copy.candidateFilter(), walker.candidateFilter());
  // The caches are shared: a list one copy fetched serves the other too.
  EXPECT_NE(copy.unigramCache().find("}Q"), nullptr);
  // Equal pointers show both copies hold the same cached list, not two lists.
  EXPECT_EQ(walker.unigramCache().find("}Q"), copy.unigramCache().find("}Q"));

  const auto cached = copy.unigramCache().keys();
  copy.clear();
  EXPECT_TRUE(copy.readings().empty());
  EXPECT_TRUE(copy.nodes().empty());
  EXPECT_TRUE(copy.bestPath().empty());
  EXPECT_EQ(copy.unigramCache().keys(), cached);
  // clear() empties readings, nodes and path but keeps the caches, user data and both queued
  // changes (one override and one bigram).
  EXPECT_EQ(copy.pendingChanges().size(), 2u);
  EXPECT_EQ(copy.userData().overrides.size(), 1u);
}

}  // namespace
}  // namespace quillmark
