// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/table_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/session_driver.h"

namespace quillmark {
namespace {

using tinkle::test_support::flagsOf;
using tinkle::test_support::joined;

// 'z' ends a Cangjie code; "az" has one character and "aaaaa" fills the
// maximum length.
constexpr std::string_view kTableRows = R"sql(
INSERT INTO "Generic-cj-cin" (key, value) VALUES
  ('__property_endkey', 'z'),
  ('az', '㫫'),
  ('aaaaa', '𣊫');
)sql";

// These are configuration fragments without braces, so they can be joined with a comma, as the
// learning tests do.
constexpr std::string_view kCangjie = R"("method":"cangjie")";
constexpr std::string_view kCangjieTouch = R"("method":"cangjie","profile":"touch")";
constexpr std::string_view kSimplex = R"("method":"simplex")";
// Turns table learning on and the other learning kinds off.
constexpr std::string_view kTableLearning =
    R"("learning":{"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":true})";

class TableComposition : public tinkle::test_support::SessionDriverTest {};

// One scripted run. The script lists key names separated by spaces, with <space>, <backspace> and
// <down> standing for those keys. The committed field holds all text committed during the run.
struct ScriptCase {
  std::string_view name;
  std::string config;
  std::string_view script;
  std::string_view visible;
  std::string_view code;
  // The candidates are compared as a prefix of the joined list. An empty value means the list
  // itself must be empty.
  std::string_view candidates;  // the leading candidates, as many as given
  std::string_view committed;
  std::string_view flags;  // of the last step
};

TEST_F(TableComposition, TypingAndLookingUpCodes) {
  const std::string cangjie(kCangjie);
  const std::string touch(kCangjieTouch);
  const std::string simplex(kSimplex);
  // Worked examples: on desktop, a sixth radical after "aaaaa" beeps and keeps the code, while
  // touch commits 𣊫 and starts a new code "a". The end key 'z' after "a" commits the single match
  // 㫫. After "b" it finds nothing, so it beeps and clears unless realtime is configured.
  const ScriptCase cases[] = {
      {"radical names make the composition", cangjie, "ab", "日月", "ab", "", "", "handled"},
      {"desktop sixth radical beeps", cangjie, "aaaaa a", "日日日日日", "aaaaa", "", "", "handled beep"},
      {"desktop lookup of a full code", cangjie, "aaaaa <space>", "", "", "", "𣊫", "handled"},
      {"touch sixth radical commits and starts again", touch, "aaaaa a", "日", "a", "日 曰", "𣊫", "handled"},
      {"touch shows a single match", touch, "anr", "日弓口", "anr", "問", "", "handled"},
      {"touch shows prefix candidates", touch, "an", "日弓", "an", "門", "", "handled"},
      {"touch without a match keeps the code", touch, "anrq", "日弓口手", "anrq", "", "", "handled"},
      {"touch end key on a letter code stays a realtime lookup", touch, "anrz", "日弓口重", "anrz", "", "", "handled"},
      {"touch backspace looks the shorter code up", touch, "anr <backspace>", "日弓", "an", "門", "", "handled"},
      {"end key commits a single match", cangjie, "az", "", "", "", "㫫", "handled"},
      {"end key without a match beeps and clears", cangjie, "bz", "", "", "", "", "handled beep"},
      {"explicit lookup without a match beeps and clears", cangjie, "bq <space>", "", "", "", "", "handled beep"},
      {"radical while a list is shown commits the highlight", cangjie, "a <space> <down> b", "月", "b", "", "曰",
       "handled"},
      {"non-radical key types itself", cangjie, "1", "", "", "", "1", "handled"},
      {"non-radical key while typing beeps", cangjie, "a 1", "日", "a", "", "", "handled beep"},
      {"wildcard without a radical name", cangjie, "a*", "日*", "a*", "", "", "handled"},
      {"wildcard lookup", cangjie, "a?r <space>", "", "", "", "問", "handled"},
      {"simplex queries at the second key", simplex, "an", "", "", "", "門", "handled"},
      {"simplex shows several at the second key", simplex, "aa", "日日", "aa", "昌 晶 間", "", "handled"},
      {"simplex third key commits the highlight", simplex, "aa <down> b", "月", "b", "", "晶", "handled"},
      {"simplex star types itself", simplex, "*", "", "", "", "*", "handled"},
      {"simplex star while typing beeps", simplex, "a*", "日", "a", "", "", "handled beep"},
      {"simplex explicit lookup without a match keeps the code", simplex, "n <space>", "弓", "n", "", "",
       "handled beep"},
      {"configured realtime does not clear on error", cangjie + R"(,"cangjie":{"realtime":true})", "bq <space>", "月手",
       "bq", "", "", "handled beep"},
      {"configured wildcards", cangjie + R"(,"cangjie":{"wildcards":{"one":"!","many":null}})", "a*", "日", "a", "", "",
       "handled beep"},
      {"configured maximum length", cangjie + R"(,"cangjie":{"maximum_radical_length":2})", "abb", "日月", "ab", "", "",
       "handled beep"},
      {"space as the first selection key", cangjie + R"(,"cangjie":{"space_as_first_selection_key":true})",
       "a <space> 1", "", "", "", "曰", "handled"},
      {"space selects the first of the page", cangjie + R"(,"cangjie":{"space_as_first_selection_key":true})",
       "a <space> <space>", "", "", "", "日", "handled"},
      {"configured space commits a single page", simplex + R"(,"simplex":{"space_commits_first_on_single_page":true})",
       "a <space> <space>", "", "", "", "日", "handled"},
      {"a wildcard that is an end key does not end a longer code",
       cangjie + R"(,"cangjie":{"wildcards":{"one":"z","many":"*"}})", "az", "日重", "az", "", "", "handled"},
  };
  // The committed text is cleared for each case, and each case starts a session with its own
  // configuration over the same table rows.
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    committed_.clear();
    start(c.config, kTableRows);
    const InputSnapshot snapshot = run(c.script);
    EXPECT_EQ(snapshot.visibleText, c.visible);
    EXPECT_EQ(snapshot.code, c.code);
    const std::string all = joined(snapshot.candidates);
    EXPECT_EQ(all.substr(0, c.candidates.size()), c.candidates) << all;
    if (c.candidates.empty()) {
      EXPECT_EQ(all, "");
    }
    EXPECT_EQ(committed_, c.committed);
    EXPECT_EQ(flagsOf(lastEffects_), c.flags);
  }
}

// The page size is the smaller of the key count and the candidate count.
TEST_F(TableComposition, PageSizeIsTheSmallerOfKeysAndCandidates) {
  start(kSimplex, kTableRows);
  EXPECT_EQ(run("aa").pageSize, 3u);  // three candidates, ten keys
  start(kCangjie, kTableRows);
  const InputSnapshot wildcard = run("a* <space>");
  EXPECT_GT(wildcard.candidates.size(), 10u);
  EXPECT_EQ(wildcard.pageSize, 10u);  // the table's "1234567890"
  // The page count rounds up: a list just over 10 long gives 2 pages.
  EXPECT_EQ(wildcard.pageCount, (wildcard.candidates.size() + 9) / 10);
}

// Only a selection that is not at index 0 is counted, and counts reorder only the code they were
// learned for.
TEST_F(TableComposition, SelectionCountsOrderTheExactCandidates) {
  start(std::string(kCangjie) + "," + std::string(kTableLearning), kTableRows);
  run("a <space> 1");  // the first candidate teaches nothing
  EXPECT_TRUE(session().userData.table.empty());

  // Choosing the second candidate 曰 for "a" records one count for it.
  run("a <space> 2");
  ASSERT_EQ(session().userData.table.size(), 1u);
  const TableLearning& learned = session().userData.table.front();
  EXPECT_EQ(learned.method, "cangjie");
  EXPECT_EQ(learned.code, "a");
  EXPECT_EQ(learned.current, "曰");
  EXPECT_EQ(learned.count, 1);

  EXPECT_EQ(joined(run("a <space>").candidates), "曰 日");
  // The key 1 now picks 曰, so the three runs have committed 日, 曰, 曰. Index 0 adds no count, so the
  // count stays 1.
  run("1");
  EXPECT_EQ(committed_, "日曰曰");
  EXPECT_EQ(session().userData.table.front().count, 1);   // index 0 again: no count
  // The wildcard lookup "a*" is another code, so 日 stays first there.
  EXPECT_EQ(run("a* <space>").candidates.front(), "日");  // another code keeps its order
}

TEST_F(TableComposition, LearningNeedsBothSwitches) {
  // Simplex learns no selection by default, and Cangjie not without table learning.
  for (const std::string& config : {std::string(kSimplex) + "," + std::string(kTableLearning), std::string(kCangjie)}) {
    SCOPED_TRACE(config);
    start(config, kTableRows);
    // Each run makes a non-first selection, and neither may record anything.
    run(config.find("simplex") != std::string::npos ? "ab 2" : "a <space> 2");
    EXPECT_TRUE(session().userData.table.empty());
  }
}

// The Traditional lookups: a syllable's characters and symbol lists.
TEST_F(TableComposition, BopomofoLookupsShowOrCommit) {
  // The default configuration is used, which the creation tests show to be Traditional.
  start();
  // A syllable with one character commits it at once and leaves nothing visible.
  EXPECT_EQ(run("cl3").visibleText, "");
  EXPECT_EQ(committed_, "好");
  const InputSnapshot several = run("a83");  // ㄇㄚˇ: 馬 碼
  EXPECT_EQ(several.visibleText, "馬");
  EXPECT_EQ(joined(several.candidates), "馬 碼");
  EXPECT_EQ(several.pageSize, 9u);       // the Traditional keys, not the candidate count
  EXPECT_EQ(several.phonetic, "ㄇㄚˇ");  // the syllable stays typed
}

TEST_F(TableComposition, CandidateFilterDropsBopomofoValues) {
  start();
  // The callback returns 0 only for "妳", so that value is dropped from the list of the syllable's
  // characters.
  session().candidateFilter = CandidateFilter::fromCallback(
      [](void*, const char* text, std::size_t length) { return std::string_view(text, length) == "妳" ? 0 : 1; },
      nullptr);
  EXPECT_EQ(joined(run("su3").candidates), "你 擬");
}

}  // namespace
}  // namespace quillmark
