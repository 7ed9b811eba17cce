// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/model_fixture.h"
#include "tests/support/session_driver.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildDatabase;
using tinkle::test_support::flagsOf;
using tinkle::test_support::joined;

// A 23-entry symbol list behind Control+0 in Traditional: three pages of nine.
constexpr std::string_view kListRows = R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23)
INSERT INTO "Mandarin-bpmf-cin" (key, value) SELECT '_punctuation_list', 'L' || i FROM n;
)sql";

// JSON fragments that start() splices into the session config; an empty string keeps the default
// method.
constexpr std::string_view kCangjie = R"("method":"cangjie")";
constexpr std::string_view kSmart = R"("method":"smart")";

class Dispatch : public tinkle::test_support::SessionDriverTest {
 protected:
  // Quotes a file path as a JSON string, putting a backslash before each '"' and '\', so C:\a
  // becomes "C:\\a".
  std::string jsonPath(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  }
};

// Each case starts a fresh session with the 23-entry list, runs the keys in before, and expects
// exactly this error text from the operation.
TEST_F(Dispatch, RefusedOperations) {
  struct Case {
    std::string_view config;
    std::string_view before;
    std::string operation;
    std::string_view error;
  };
  // "C-0" shows nine entries, so index 9 is past the page. An empty qstring or a NUL in the text
  // is refused. After "su3 s", with an unfinished reading, even cursor 0 is refused. The two
  // replacement phrases share both query and text, so they count as duplicates despite different
  // values.
  const Case cases[] = {
      {"", "C-0", R"({"type":"select","index":9})", "candidate index is not page-local"},
      {"", "", R"({"type":"open_candidates","index":0})", "open_candidates requires Smart Mandarin"},
      {kSmart, "su3", R"({"type":"open_candidates","index":1})", "candidate target is outside completed readings"},
      {"", "", R"({"type":"close_candidates"})", "close_candidates requires Smart Mandarin"},
      {"", "", R"({"type":"remove_user_phrase","qstring":"","text":"你"})",
       "phrase query and text must be nonempty without NUL"},
      {"", "", R"({"type":"remove_user_phrase","qstring":"\\O","text":"你\u0000"})",
       "phrase query and text must be nonempty without NUL"},
      {"", "", R"({"type":"reset_method_learning","method":"traditional"})",
       "Traditional Bopomofo has no learned data"},
      {"", "", R"({"type":"import_legacy_user_data","path":"x.db","method":"smart"})",
       "legacy table import requires Cangjie or Simplex"},
      {kCangjie, "", R"({"type":"set_cursor","index":0})", "cursor is outside the completed reading range"},
      {kSmart, "su3", R"({"type":"set_cursor","index":2})", "cursor is outside the completed reading range"},
      {kSmart, "su3 s", R"({"type":"set_cursor","index":0})", "cursor is outside the completed reading range"},
      {"", "", R"({"type":"update_user_phrase","qstring":"\\O","text":"你","new_qstring":":W","new_text":"好"})",
       "user phrase does not exist"},
      {"", "", R"({"type":"add_user_phrase","qstring":"\\O","text":"你好"})",
       "user phrase needs 1..8 characters and matching canonical phonetic query keys"},
      {"", "", R"({"type":"replace_user_phrases","phrases":[["\\O","你",-1,0],["\\O","你",-2,0]]})",
       "invalid model data: duplicate custom phrase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // start() rebuilds the session, so no state from an earlier case remains.
    start(c.config, kListRows);
    if (!c.before.empty()) run(c.before);
    EXPECT_EQ(failureOf(c.operation), c.error);
  }
}

TEST_F(Dispatch, SelectAndPageWithinTheShownPage) {
  start({}, kListRows);
  // <right> moves to the second page, whose first entry is the tenth, so selecting page-local 0
  // commits L10.
  run("C-0 <right>");
  run(R"({"type":"select","index":0})");
  EXPECT_EQ(committed_, "L10");

  struct Case {
    std::string_view before;
    std::string operation;
    std::size_t page;
    std::size_t highlight;
    std::string_view flags;
  };
  // Paging over 23 entries, nine per page: page +1 on the last page wraps to page 0, and page -4
  // from page 0 lands on page 2, since -4 mod 3 is 2. Highlight -2 from the first entry wraps to
  // the last page, which holds entries 19 to 23 at local indexes 0 to 4, and stops at local 3. The
  // short "su3" list beeps at either end instead, and a page delta of 0 does not beep.
  const Case cases[] = {
      {"C-0 <end>", R"({"type":"page","delta":1})", 0, 0, "handled"},
      {"C-0", R"({"type":"page","delta":-4})", 2, 0, "handled"},
      {"su3", R"({"type":"page","delta":1})", 0, 0, "handled beep"},
      {"su3", R"({"type":"page","delta":0})", 0, 0, "handled"},
      {"", R"({"type":"page","delta":1})", 0, 0, "handled"},
      {"su3 <end>", R"({"type":"move_highlight","delta":1})", 0, 2, "handled beep"},
      {"su3", R"({"type":"move_highlight","delta":-1})", 0, 0, "handled beep"},
      {"C-0 <end>", R"({"type":"move_highlight","delta":1})", 0, 0, "handled"},
      {"C-0", R"({"type":"move_highlight","delta":-2})", 2, 3, "handled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.operation);
    start({}, kListRows);
    if (!c.before.empty()) run(c.before);
    const InputSnapshot snapshot = run(c.operation);
    EXPECT_EQ(snapshot.page, c.page);
    // A missing highlight counts as 0.
    EXPECT_EQ(snapshot.highlight.value_or(0), c.highlight);
    // flagsOf renders the effects as the space-separated names checked here.
    EXPECT_EQ(flagsOf(lastEffects_), c.flags);
  }
}

// Finishing with the highlighted candidate commits it as it is: no selection
// count, even where choosing it would teach one.
TEST_F(Dispatch, FinishWithTheHighlightedCandidate) {
  // A finish that commits the highlighted candidate instead of the composition while a list is
  // shown.
  constexpr std::string_view kFinish = R"({"type":"finish_composition","select_highlighted_candidate":true})";
  start();
  // "5j/" spells ㄓㄨㄥ; <space> opens its list and <down> highlights 忠.
  run("5j/ <space> <down>");
  run(kFinish);
  EXPECT_EQ(committed_, "忠");

  committed_.clear();
  InputSession& session =
      start(R"("method":"cangjie","learning":{"user_phrases":true,"candidate_overrides":false,"bigrams":false,)"
            R"("table_learning":true})");
  run("a <space> <down>");
  run(kFinish);
  EXPECT_EQ(committed_, "曰");
  EXPECT_TRUE(session.userData.table.empty());
  run("ab");
  run(kFinish);  // no list: the composition is committed
  // committed_ accumulates across runs, so the composition 日月 typed as "ab" is appended after 曰.
  EXPECT_EQ(committed_, "曰日月");
}

// Which operations commit the composition first, and which leave it alone.
TEST_F(Dispatch, ModeAndSettingChangesAroundTheComposition) {
  struct Case {
    std::string_view config;
    std::string operation;
    std::string_view committed;
    std::string_view visible;
  };
  const Case cases[] = {
      {"", R"({"type":"set_method","method":"traditional"})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"set_method","method":"cangjie"})", "ㄓㄨㄥ", ""},
      {"", R"({"type":"set_layout","layout":"standard"})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"set_layout","layout":"hsu"})", "ㄓㄨㄥ", ""},
      {"", R"({"type":"set_profile","profile":"touch"})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"set_behaviors","behaviors":{"ignore_caps_lock_in_chinese":true,"literal_keypad":false}})", "",
       "ㄓㄨㄥ"},
      {"", R"({"type":"set_table_options","method":"cangjie","options":{"realtime":true}})", "", "ㄓㄨㄥ"},
      {kCangjie, R"({"type":"set_table_options","method":"cangjie","options":{"realtime":true}})", "日月", ""},
      {kCangjie, R"({"type":"set_table_options","method":"simplex","options":{"realtime":true}})", "", "日月"},
      {"", R"({"type":"set_english","enabled":false})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"set_english","enabled":true})", "ㄓㄨㄥ", ""},
      {"", R"({"type":"toggle_english"})", "ㄓㄨㄥ", ""},
      {"", R"({"type":"set_full_width","enabled":true})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"toggle_full_width"})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"save_learning"})", "", "ㄓㄨㄥ"},
      {"", R"({"type":"finish"})", "ㄓㄨㄥ", ""},
      {"", R"({"type":"reset"})", "", ""},
      {"", R"({"type":"finish_composition"})", "ㄓㄨㄥ", ""},
      {kCangjie, R"({"type":"finish_composition"})", "日月", ""},
      {kCangjie, R"({"type":"finish_composition","discard_table_code":true})", "", ""},
      {kCangjie, R"({"type":"direct_text","text":"好"})", "好", ""},
      {kSmart, R"({"type":"finish_composition"})", "ㄓㄨㄥ", ""},
      {kSmart, R"({"type":"finish_composition","complete_reading":true})", "中", ""},
      {kSmart, R"({"type":"set_method","method":"traditional"})", "ㄓㄨㄥ", ""},
  };
  // For each case a fresh session types "ab" under Cangjie, showing 日月, or "5j/" otherwise,
  // showing ㄓㄨㄥ, and then applies the operation. Choosing the current method or layout again keeps
  // the composition, while switching commits it. Table options commit only when they name the
  // method in use, and reset drops the composition without sending it. Under Smart, a plain finish
  // commits the raw reading, and complete_reading commits 中.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " " + c.operation);
    committed_.clear();
    start(c.config);
    // Compares string contents, since both sides are string_views.
    run(c.config == kCangjie ? "ab" : "5j/");
    const InputSnapshot snapshot = run(c.operation);
    EXPECT_EQ(committed_, c.committed);
    EXPECT_EQ(snapshot.visibleText, c.visible);
  }

  // Toggling commits even when it switches English mode off.
  committed_.clear();
  InputSession& session = start();
  run("5j/");
  // Set directly so that the toggle below switches English mode off.
  session.english = true;
  run(R"({"type":"toggle_english"})");
  EXPECT_EQ(committed_, "ㄓㄨㄥ");
  EXPECT_FALSE(session.english);
}

TEST_F(Dispatch, SettingsAreStored) {
  InputSession& session = start();
  run(R"({"type":"set_method","method":"smart"})");
  EXPECT_EQ(session.config.method, InputMethod::Smart);
  EXPECT_EQ(session.pageSize, 8u);  // the Smart keys of the Standard layout
  run(R"({"type":"set_layout","layout":"hsu"})");
  EXPECT_EQ(session.config.layout, BopomofoLayout::Hsu);
  EXPECT_EQ(session.smart.composer().layout(), BopomofoLayout::Hsu);
  EXPECT_EQ(session.traditionalComposer.layout(), BopomofoLayout::Hsu);
  run(R"({"type":"set_method","method":"traditional"})");
  EXPECT_EQ(session.pageSize, 8u);  // "asdfzxcv"

  // The stored results are what count: for Cangjie, with realtime requested, clear_on_error ends
  // up false and prefix stays true. For Simplex, prefix ends up false and clear_on_error true.
  run(R"({"type":"set_table_options","method":"cangjie","options":{"realtime":true,"clear_on_error":true,"prefix":true}})");
  ASSERT_TRUE(session.config.cangjie);
  EXPECT_FALSE(session.config.cangjie->clearOnError);
  EXPECT_TRUE(session.config.cangjie->prefix);
  run(R"({"type":"set_table_options","method":"simplex","options":{"prefix":true,"clear_on_error":true}})");
  ASSERT_TRUE(session.config.simplex);
  EXPECT_FALSE(session.config.simplex->prefix);
  EXPECT_TRUE(session.config.simplex->clearOnError);

  // The Smart option reaches both the stored config and the walker the session uses.
  run(R"({"type":"set_smart_options","options":{"use_bigrams":false}})");
  EXPECT_FALSE(session.config.smart.useBigrams);
  EXPECT_FALSE(session.smart.walker().useBigrams());
  run(R"({"type":"set_learning_options","options":{"user_phrases":false,"candidate_overrides":true,"bigrams":true,"table_learning":true}})");
  EXPECT_TRUE(session.config.learning.tableLearning);
  EXPECT_FALSE(session.smart.walker().learning().userPhrases);
  // A max_completed_syllables of 5 is refused; only the presence of an error is checked.
  EXPECT_EQ(failureOf(R"({"type":"set_smart_options","options":{"max_completed_syllables":5}})").empty(), false);

  // One run can carry several operations. Two toggles leave English off, while one toggle turns
  // full width on.
  run(R"({"type":"toggle_full_width"} {"type":"toggle_english"} {"type":"toggle_english"})");
  EXPECT_TRUE(session.fullWidth);
  EXPECT_FALSE(session.english);
}

TEST_F(Dispatch, SmartCompositionOperations) {
  InputSession& session = start(kSmart);
  // "su3 cl3" types two readings, which the model turns into 你好.
  run("su3 cl3");
  // Longest spans first: the phrase over both readings, then the first reading's words.
  EXPECT_EQ(joined(run(R"({"type":"open_candidates","index":0})").candidates), "你好 你 妳 擬");
  EXPECT_EQ(run(R"({"type":"close_candidates"})").candidates.size(), 0u);
  // Index 1 sits between the two readings. Direct text is inserted there into the composition, and
  // nothing is committed.
  const InputSnapshot moved = run(R"({"type":"set_cursor","index":1})");
  EXPECT_EQ(moved.readingCursor, 1u);
  EXPECT_EQ(session.smart.cursor(), 1u);
  const InputSnapshot passed = run(R"({"type":"direct_text","text":"X"})");
  EXPECT_EQ(passed.visibleText, "你X好");
  EXPECT_EQ(committed_, "");
  // An empty options object is accepted.
  run(R"({"type":"set_smart_options","options":{}})");
  run(R"({"type":"reset"})");
  EXPECT_TRUE(session.smart.readings().empty());
  run(R"({"type":"direct_text","text":"X"})");  // nothing composed: committed
  EXPECT_EQ(committed_, "X");
}

// The revision counts writes to user data. It starts at 0, is 1 after adding 妳, does not move when
// a phrase is updated to itself, is 2 after the update to 擬, 3 after the remove that matched
// nothing, and 4 after a changed replace list. The refused update to 你 adds nothing.
TEST_F(Dispatch, UserPhraseEdits) {
  InputSession& session = start();
  // A model word is not added again, and nothing is written.
  run(R"({"type":"add_user_phrase","qstring":"\\O","text":"你"})");
  EXPECT_FALSE(lastEffects_.phraseFeedback);
  EXPECT_EQ(session.userData.revision, 0);

  // 妳 is not a model word for this query, so it is stored as the first user phrase.
  run(R"({"type":"add_user_phrase","qstring":"\\O","text":"妳"})");
  ASSERT_EQ(session.userData.phrases.size(), 1u);
  EXPECT_EQ(session.userData.phrases[0].current, "妳");
  EXPECT_EQ(session.userData.revision, 1);

  run(R"({"type":"update_user_phrase","qstring":"\\O","text":"妳","new_qstring":"\\O","new_text":"妳"})");
  EXPECT_EQ(session.userData.revision, 1);
  EXPECT_EQ(
      failureOf(R"({"type":"update_user_phrase","qstring":"\\O","text":"妳","new_qstring":"\\O","new_text":"你"})"),
      "replacement phrase already exists");
  run(R"({"type":"update_user_phrase","qstring":"\\O","text":"妳","new_qstring":"\\O","new_text":"擬"})");
  ASSERT_EQ(session.userData.phrases.size(), 1u);
  EXPECT_EQ(session.userData.phrases[0].current, "擬");

  run(R"({"type":"remove_user_phrase","qstring":":W","text":"好"})");  // none: still a write
  EXPECT_EQ(session.userData.phrases.size(), 1u);
  EXPECT_EQ(session.userData.revision, 3);

  // Each row names its qstring, current, probability and backoff.
  const std::string list = R"([{"qstring":":W","current":"好","probability":-2.5,"backoff":-0.5}])";
  run(R"({"type":"replace_user_phrases","phrases":)" + list + "}");
  ASSERT_EQ(session.userData.phrases.size(), 1u);
  EXPECT_EQ(session.userData.phrases[0].current, "好");
  EXPECT_EQ(session.userData.revision, 4);
  run(R"({"type":"replace_user_phrases","phrases":)" + list + "}");  // equal: nothing
  EXPECT_EQ(session.userData.revision, 4);
}

// Each reset, of one method or of all learning, raises the generation by one, taking it from 0 to
// 3 here.
TEST_F(Dispatch, LearningResets) {
  InputSession& session = start();
  run(R"({"type":"reset_method_learning","method":"smart"})");
  EXPECT_EQ(session.userData.generation, 1);
  run(R"({"type":"reset_method_learning","method":"cangjie"})");
  EXPECT_EQ(session.userData.generation, 2);
  run(R"({"type":"reset_learning"})");
  EXPECT_EQ(session.userData.generation, 3);
}

TEST_F(Dispatch, Imports) {
  InputSession& session = start();
  // A schema version 1 archive with one phrase and one Cangjie table row; both are imported.
  run(R"({"type":"import_user_data","archive":{"format":"quillmark_user_data","schema_version":1,)"
      R"("phrases":[["\\O","妳",-1.5,0]],"table":[["cangjie","a","曰",2]]}})");
  ASSERT_EQ(session.userData.phrases.size(), 1u);
  ASSERT_EQ(session.userData.table.size(), 1u);
  EXPECT_EQ(
      failureOf(
          R"({"type":"import_user_data","archive":{"format":"quillmark_user_data","schema_version":2,"phrases":[]}})"),
      "invalid input: unsupported user archive schema version");

  // A legacy database in the test's temporary directory, holding one phrase and one table
  // frequency row.
  const std::string legacy = dir_->file("legacy.db");
  buildDatabase(legacy,
                "CREATE TABLE user_unigrams (qstring, current, probability, backoff);"
                "CREATE TABLE user_frequency (key, value, count);"
                "INSERT INTO user_unigrams VALUES (':W', '郝', -2.0, 0.0);"
                "INSERT INTO user_frequency VALUES ('b', '月', 4);");
  const std::string path = jsonPath(legacy);
  // The frequency rows name no method, so the request must supply one.
  EXPECT_EQ(failureOf(R"({"type":"import_legacy_user_data","path":)" + path + "}"),
            "invalid input: legacy table frequency import requires method");
  // With simplex given, the legacy phrase and row are added after the archive's, so each list
  // holds two entries, and the second table row is Simplex with count 4.
  run(R"({"type":"import_legacy_user_data","path":)" + path + R"(,"method":"simplex"})");
  EXPECT_EQ(session.userData.phrases.size(), 2u);
  ASSERT_EQ(session.userData.table.size(), 2u);
  EXPECT_EQ(session.userData.table[1].method, "simplex");
  EXPECT_EQ(session.userData.table[1].count, 4);

  // Importing from the session's own user database, or from the shared model, is refused.
  EXPECT_EQ(failureOf(R"({"type":"import_legacy_user_data","path":)" + jsonPath(userDbPath()) + "}"),
            "invalid input: import source must differ from destination");
  EXPECT_EQ(failureOf(R"({"type":"import_legacy_user_data","path":)" + jsonPath(modelPath_) + "}"),
            "invalid input: cannot import the shared model as user data");
}

}  // namespace
}  // namespace quillmark
