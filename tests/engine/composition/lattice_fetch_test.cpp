// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/lattice_fetch.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/composition/walker.h"
#include "tests/support/walker_test.h"

namespace quillmark {
namespace {

using Unigrams = std::vector<Unigram>;

// Rejects the texts in `rejected` and records every text it is asked about.
struct Refusals {
  std::set<std::string> rejected;
  std::vector<std::string> asked;

  // Returns 1 to keep a text and 0 to refuse it. Each query is logged first, so the test can later
  // check what the filter was asked.
  static int callback(void* context, const char* text, std::size_t length) {
    auto* self = static_cast<Refusals*>(context);
    self->asked.emplace_back(text, length);
    return self->rejected.count(self->asked.back()) == 0 ? 1 : 0;
  }
  // The filter's context is this object, so the Refusals must outlive every walker that uses the
  // filter.
  std::shared_ptr<const CandidateFilter> filter() { return CandidateFilter::fromCallback(&Refusals::callback, this); }
};

class LatticeFetch : public tinkle::test_support::WalkerTest {
 protected:
  // If the fetch fails, this fails the test and prints the error, then returns an empty list so
  // the caller can still compare.
  Unigrams fetch(SmartWalker& walker, std::string_view key) {
    auto list = walker.fetchUnigrams(*model_conn_, key);
    EXPECT_TRUE(list) << list.error().toString();
    return list ? *list : Unigrams{};
  }
};

TEST_F(LatticeFetch, RanksModelRowsAndUserPhrasesThenAddsTableCharacters) {
  // The duplicate row and the empty value feed the table characters for a key that has no model
  // unigrams.
  model("INSERT INTO \"Mandarin-bpmf-cin\" VALUES ('zz', '乙'), ('zz', '乙'), ('zz', '丁'), ('zz', '');");
  UserData data;
  data.phrases = {
      {"\\O", "你", -3.2, -1.1},  // equal to the model row in every field: not added twice
      {"\\O", "妮", -3.2, -1.0},  // ties the model's 你 and stays behind it
      {"GK", "文", -2.0, -0.8},   // differs from the model row only in probability
      {"?0", "只", -9.0, -1.0},
  };
  struct Case {
    std::string key;
    bool userPhrases;
    Unigrams expected;
  };
  // Model rows and user phrases are ranked by probability, and on a tie the model row comes first.
  // Table characters follow, each with -99 for both probability and backoff.
  const Case cases[] = {
      {"\\O",
       true,
       {{"\\O", "你", -3.2, -1.1}, {"\\O", "妮", -3.2, -1.0}, {"\\O", "妳", -99, -99}, {"\\O", "擬", -99, -99}}},
      {"GK",
       true,
       {{"GK", "文", -2.0, -0.8},
        {"GK", "文", -3.3, -0.8},
        {"GK", "聞", -4.0, -0.7},
        {"GK", "蚊", -5.2, -0.4},
        {"GK", "紋", -99, -99}}},
      {"?0",
       true,
       {{"?0", "知", -3.4, -0.9}, {"?0", "只", -9.0, -1.0}, {"?0", "之", -99, -99}, {"?0", "隻", -99, -99}}},
      // Table characters only: each once, in table order, the empty value kept.
      {"zz", true, {{"zz", "乙", -99, -99}, {"zz", "丁", -99, -99}, {"zz", "", -99, -99}}},
      {"ZZ", true, {}},
      {"\\O", false, {{"\\O", "你", -3.2, -1.1}, {"\\O", "妳", -99, -99}, {"\\O", "擬", -99, -99}}},
      {"GK",
       false,
       {{"GK", "文", -3.3, -0.8}, {"GK", "聞", -4.0, -0.7}, {"GK", "蚊", -5.2, -0.4}, {"GK", "紋", -99, -99}}},
  };
  // Each learning setting gets a fresh walker, and only the cases written for that setting run on
  // it.
  for (const bool userPhrases : {true, false}) {
    SmartWalker walker = SmartWalker::withDefaultFilter();
    LearningOptions learning;
    learning.userPhrases = userPhrases;
    ASSERT_TRUE(walker.setLearning(*model_conn_, data, learning));
    for (const Case& c : cases) {
      if (c.userPhrases != userPhrases) continue;
      SCOPED_TRACE(c.key + (userPhrases ? " with user phrases" : " without"));
      EXPECT_EQ(fetch(walker, c.key), c.expected);
      // Cached, the empty list included, and served again as it was.
      ASSERT_NE(walker.unigramCache().find(c.key), nullptr);
      EXPECT_EQ(fetch(walker, c.key), c.expected);
    }
  }
}

TEST_F(LatticeFetch, FilterDropsRejectedTextsButNotTheFallbackPair) {
  // The "*" row with text x beats the fixture's fallback, and the filter refuses x both as the
  // fallback text and as the "\\O" row.
  model("INSERT INTO unigrams VALUES ('*', 'x', -50.0, -40.0), ('\\O', 'x', -1.0, -1.0);");
  Refusals refusals{{"妳", "x", "你"}, {}};
  SmartWalker walker = SmartWalker::withFilter(refusals.filter());
  // With 妳, x and 你 refused, only 擬 is left. As a table character it takes the pair from the best
  // "*" row, -50 and -40, instead of -99.
  EXPECT_EQ(fetch(walker, "\\O"), (Unigrams{{"\\O", "擬", -50.0, -40.0}}));
  // The best "*" row gave the pair although its text is refused; the cached
  // "*" list holds only what the filter keeps.
  EXPECT_EQ(walker.fallbackProbability(), -50.0);
  EXPECT_EQ(walker.fallbackBackoff(), -40.0);
  EXPECT_EQ(*walker.unigramCache().find("*"), (Unigrams{{"*", "", -99.0, -99.0}}));
  // Every query was logged, so this proves the filter is never asked about an empty text, not even
  // the empty "*" text that stays cached.
  for (const std::string& text : refusals.asked) EXPECT_FALSE(text.empty());
}

TEST_F(LatticeFetch, PassThroughReadingsGiveTheirText) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  struct Case {
    std::string key;
    std::vector<std::string> texts;
  };
  // A key gives a candidate only when it is the prefix, a non-empty text and one final space. The
  // text may hold no other space except as its first byte, and the token space turns into a blank.
  const Case cases[] = {
      {"_passthru_a ", {"a"}},          {"_passthru_space ", {" "}}, {"_passthru_Ab ", {"Ab"}},
      {"_passthru_  ", {" "}},  // a blank first byte is allowed
      {"_passthru_a _passthru_b ", {}}, {"_passthru_a", {}},         {"_passthru_ ", {}},
      {"_passthru_a b ", {}},           {"passthru_a ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Unigrams expected;
    // Pass-through candidates carry -99 as both probability and backoff.
    for (const std::string& text : c.texts) expected.push_back({c.key, text, -99.0, -99.0});
    EXPECT_EQ(fetch(walker, c.key), expected);
  }
}

TEST_F(LatticeFetch, CandidatePredicatesCountTheList) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  struct Case {
    std::string key;
    bool any;
    bool several;
  };
  // any means at least one candidate and several means more than one; a pass-through key counts as
  // exactly one.
  const Case cases[] = {{"\\O", true, true}, {":W", true, false}, {"ZZ", false, false}, {"_passthru_a ", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto any = walker.hasCandidates(*model_conn_, c.key);
    auto several = walker.hasMultipleCandidates(*model_conn_, c.key);
    ASSERT_TRUE(any && several);
    EXPECT_EQ(*any, c.any);
    EXPECT_EQ(*several, c.several);
  }
}

// Priming reads the fallback pair and, with bigram learning on, the model's maximum unigram
// probability. It runs once for each learning state.
TEST_F(LatticeFetch, PrimesOncePerLearningState) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  LearningOptions bigrams;
  bigrams.bigrams = true;

  // Without bigram learning the model's maximum is never read.
  fetch(walker, "\\O");
  EXPECT_TRUE(walker.fallbackPrimed());
  // -1e-7 is the value the walker reports while it has not read the model's maximum.
  EXPECT_EQ(walker.maxUnigramProbability(), -1e-7);

  // A real change of learning options reports true, clears the unigram cache and leaves the walker
  // unprimed.
  auto changed = walker.setLearning(*model_conn_, UserData{}, bigrams);
  ASSERT_TRUE(changed && *changed);
  EXPECT_FALSE(walker.fallbackPrimed());
  EXPECT_EQ(walker.unigramCache().size(), 0u);
  fetch(walker, "\\O");
  EXPECT_EQ(walker.maxUnigramProbability(), -2.8);

  // Later model values are not read again while the learning state holds.
  alterModel(
      "UPDATE unigrams SET probability = -50, backoff = -40 WHERE qstring = '*';"
      "UPDATE unigrams SET probability = -1.5 WHERE current = '我';");
  // Keys not yet cached are still read from the model, but the fallback pair stays as primed: 忠 is
  // still -99 although the "*" row was changed.
  EXPECT_EQ(fetch(walker, ":W"), (Unigrams{{":W", "好", -3.0, -0.9}}));
  EXPECT_EQ(fetch(walker, "LP"), (Unigrams{{"LP", "法", -3.6, -0.8}}));
  EXPECT_EQ(fetch(walker, "9>")[1], (Unigram{"9>", "忠", -99, -99}));
  // The same options report no change, so there is no re-priming and 碼 keeps -99.
  changed = walker.setLearning(*model_conn_, UserData{}, bigrams);
  ASSERT_TRUE(changed);
  EXPECT_FALSE(*changed);
  EXPECT_EQ(fetch(walker, "KP")[1], (Unigram{"KP", "碼", -99, -99}));

  bigrams.candidateOverrides = true;
  ASSERT_TRUE(walker.setLearning(*model_conn_, UserData{}, bigrams));
  // Turning overrides on makes a new learning state. Re-priming picks up the changed "*" pair, -50
  // and -40, and the new maximum, -1.5.
  EXPECT_EQ(fetch(walker, "9>")[1], (Unigram{"9>", "忠", -50, -40}));
  EXPECT_EQ(walker.maxUnigramProbability(), -1.5);
  EXPECT_EQ(walker.fallbackProbability(), -50.0);
}

TEST_F(LatticeFetch, QueryErrorsPassThroughAndCacheNothing) {
  model();
  SmartWalker walker = SmartWalker::withDefaultFilter();
  fetch(walker, "\\O");
  alterModel("DROP TABLE \"Mandarin-bpmf-cin\";");
  // The database error is returned unchanged and nothing is cached for GK.
  auto failed = walker.fetchUnigrams(*model_conn_, "GK");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), EngineError::queryFailed("no such table: Mandarin-bpmf-cin"));
  EXPECT_EQ(walker.unigramCache().find("GK"), nullptr);
  // Cached keys are still served.
  EXPECT_EQ(fetch(walker, "\\O").size(), 3u);

  // A priming failure leaves the walker unprimed, to prime again next time.
  SmartWalker fresh = SmartWalker::withDefaultFilter();
  alterModel("ALTER TABLE unigrams RENAME TO unigrams_gone;");
  // hasCandidates primes first, so a missing unigrams table fails the call before any key is
  // looked up.
  auto unprimed = fresh.hasCandidates(*model_conn_, "\\O");
  ASSERT_FALSE(unprimed);
  EXPECT_EQ(unprimed.error(), EngineError::queryFailed("no such table: unigrams"));
  EXPECT_FALSE(fresh.fallbackPrimed());
  EXPECT_EQ(fresh.unigramCache().size(), 0u);
}

TEST(PassthroughText, SpaceStandsForABlank) {
  // Only the exact token space maps to a blank; spaces comes back as written, and a key without
  // the final space gives nullopt.
  EXPECT_EQ(passthroughText("_passthru_space "), " ");
  EXPECT_EQ(passthroughText("_passthru_spaces "), "spaces");
  EXPECT_EQ(passthroughText("_passthru_，"), std::nullopt);
}

}  // namespace
}  // namespace quillmark
