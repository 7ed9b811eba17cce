// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/input_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::SessionTest;

// Builds n distinct candidate strings, "c0" through "c<n-1>", so a test can set the list length
// without caring about the content; n = 0 gives an empty list.
std::vector<std::string> numbered(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back("c" + std::to_string(i));
  return out;
}

// With conversion on, printable ASCII maps to its full-width form and the blank maps to the
// ideographic space U+3000. With conversion off, or for control characters and text that is
// already wide, the output equals the input.
TEST(FullWidthText, ConvertsPrintableAsciiAndTheBlankOnly) {
  struct Case {
    bool enabled;
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {false, "a b", "a b"},
      {true, "a b", "\uFF41\u3000\uFF42"},
      {true, "!~", "\uFF01\uFF5E"},
      {true, "\t\x7F", "\t\x7F"},  // controls stay
      {true, "中，Ａ", "中，Ａ"},  // already wide: unchanged, so converting twice is harmless
      {true, "", ""},
  };
  for (const Case& c : cases) {
    // Labels each failure with its input, so a failing row of the table can be found.
    SCOPED_TRACE(c.in);
    EXPECT_EQ(toFullWidthText(c.enabled, c.in), c.out);
  }
}

// Walks effectiveTableOptions through the method, the profile and a configured block, and compares
// the result with TableOptions built field by field from the defaults.
TEST(EffectiveTableOptions, DefaultsPerMethodAndProfileAndTheConfiguredOverrides) {
  SessionConfig config;
  config.method = InputMethod::Smart;
  config.cangjie = TableOptions{};
  config.cangjie->realtime = true;
  // Setting Smart with a Cangjie block that turns realtime on still yields plain defaults, so the
  // block only counts for a table method.
  EXPECT_EQ(effectiveTableOptions(config), TableOptions{}) << "phonetic methods ignore table options";

  config = SessionConfig{};
  config.method = InputMethod::Cangjie;
  EXPECT_EQ(effectiveTableOptions(config), TableOptions{});
  // Under the touch profile, Cangjie differs from the defaults in three fields: realtime and
  // prefix are on and clearOnError is off.
  config.profile = BehaviorProfile::Touch;
  TableOptions touch;
  touch.realtime = true;
  touch.prefix = true;
  touch.clearOnError = false;
  EXPECT_EQ(effectiveTableOptions(config), touch);

  // The profile is still Touch from above, yet the Simplex expectation has neither realtime nor
  // prefix. It differs from the defaults only in clearOnError, learnSelection and queryAtMaximum.
  config.method = InputMethod::Simplex;
  TableOptions simplex;
  simplex.clearOnError = false;
  simplex.learnSelection = false;
  simplex.queryAtMaximum = true;
  EXPECT_EQ(effectiveTableOptions(config), simplex) << "the profile does not matter for Simplex";

  // A configured Simplex block keeps realtime and maximumRadicalLength = 3. The expectation still
  // has prefix and clearOnError false, although the block sets both true.
  TableOptions configured;
  configured.realtime = true;
  configured.prefix = true;
  configured.clearOnError = true;
  configured.maximumRadicalLength = 3;
  config.simplex = configured;
  TableOptions expected = configured;
  expected.clearOnError = false;
  expected.prefix = false;
  EXPECT_EQ(effectiveTableOptions(config), expected);
  // The same block given to Cangjie, with the profile still Touch, keeps prefix true while
  // clearOnError stays false.
  config.method = InputMethod::Cangjie;
  config.cangjie = configured;
  expected.prefix = true;
  EXPECT_EQ(effectiveTableOptions(config), expected);
}

class InputSessionTest : public SessionTest {};

// Each case opens a session from a JSON config, plus an optional SQL edit to the selection-key
// property of the table the method uses. It then expects either the resulting selection keys or a
// creation error.
TEST_F(InputSessionTest, SelectionKeysByMethodLayoutConfigurationAndTable) {
  struct Case {
    std::string_view config;
    std::string_view modelEdit;
    std::string_view keys;  // empty: the error below
    std::string_view error;
  };
  // The expectations differ by method. Traditional gives nine digits on the standard layout and a
  // letter row on hsu and eten26. Smart gives eight digits and Cangjie ten, and
  // space_as_first_selection_key puts a blank in front. A deleted or empty table property falls
  // back to 123456789. A tab, 33 characters, or full-width digits in the property make creation
  // fail.
  const Case cases[] = {
      {R"({})", "", "123456789", ""},
      {R"({"layout":"hsu"})", "", "asdfzxcv", ""},
      {R"({"layout":"eten26"})", "", "asdfjkl;", ""},
      {R"({"traditional_selection_keys":"qwer","layout":"hsu"})", "", "qwer", ""},
      {R"({"method":"smart"})", "", "12345678", ""},
      {R"({"method":"smart","layout":"hanyu_pinyin"})", "", "12345678", ""},
      {R"({"method":"smart","layout":"eten26"})", "", "asdfjkl;", ""},
      {R"({"method":"smart","smart":{"candidate_selection_keys":"abc"}})", "", "abc", ""},
      {R"({"method":"cangjie"})", "", "1234567890", ""},
      {R"({"method":"cangjie","table_selection_keys":"asd"})", "", "asd", ""},
      {R"({"method":"cangjie","cangjie":{"space_as_first_selection_key":true}})", "", " 1234567890", ""},
      {R"({"method":"simplex","simplex":{"space_as_first_selection_key":true}})",
       "UPDATE \"Generic-simplex-cin\" SET value=' 12' WHERE key='__property_selkey';", " 12", ""},
      {R"({"method":"simplex"})", "DELETE FROM \"Generic-simplex-cin\" WHERE key='__property_selkey';", "123456789",
       ""},
      {R"({"method":"simplex"})", "UPDATE \"Generic-simplex-cin\" SET value='' WHERE key='__property_selkey';",
       "123456789", ""},
      {R"({"method":"cangjie"})", "UPDATE \"Generic-cj-cin\" SET value='12\t3' WHERE key='__property_selkey';", "",
       "invalid dictionary selection keys"},
      {R"({"method":"cangjie"})",
       "UPDATE \"Generic-cj-cin\" SET value='123456789012345678901234567890123' WHERE key='__property_selkey';", "",
       "invalid dictionary selection keys"},
      {R"({"method":"cangjie"})", "UPDATE \"Generic-cj-cin\" SET value='１２' WHERE key='__property_selkey';", "",
       "invalid dictionary selection keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " " + std::string(c.modelEdit));
    auto opened = createSession(c.config, c.modelEdit);
    // An empty keys field marks a case that must fail, so only the error is compared and the rest
    // of the loop is skipped.
    if (c.keys.empty()) {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.error(), OperationError::plain(std::string(c.error)));
      continue;
    }
    ASSERT_TRUE(opened) << opened.error().toString();
    InputSession& s = *opened;
    auto keys = tableSelectionKeys(s);
    ASSERT_TRUE(keys) << keys.error().toString();
    EXPECT_EQ(*keys, c.keys);
    // The page size follows the key count; for example " 12" gives 3.
    EXPECT_EQ(s.pageSize, c.keys.size()) << "creation takes the page size from the keys";
  }
}

// Pages are counted from the candidate count and a page size of 9, and moves wrap modulo the page
// count.
TEST_F(InputSessionTest, MovePageWrapsAndBeepsOnASinglePage) {
  InputSession& s = openSession();
  struct Case {
    std::size_t count;
    std::size_t page;
    std::int32_t delta;
    std::size_t wantPage;
    bool beep;
  };
  // Here 20 candidates make three pages (0 to 2): page 2 + 1 wraps to 0, page 0 - 1 wraps to 2,
  // and page 1 - 7 = -6 ≡ 0 (mod 3). Nine candidates make a single page, so a nonzero move beeps
  // while delta 0 does not. Eighteen candidates make two pages, so page 1 + 1 wraps to 0.
  const Case cases[] = {
      {20, 2, 1, 0, false}, {20, 0, -1, 2, false}, {20, 1, -7, 0, false}, {9, 0, 1, 0, true},
      {9, 0, 0, 0, false},  {0, 0, 1, 0, false},   {18, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " at " << c.page << " by " << c.delta);
    s.candidates = numbered(c.count);
    s.pageSize = 9;
    s.page = c.page;
    // The highlight starts at 3 so that the reset to 0 after a move is visible. The row with no
    // candidates shows it untouched.
    s.highlight = 3;
    OperationEffects effects = OperationEffects::forOperation();
    movePage(s, c.delta, effects);
    EXPECT_EQ(s.page, c.wantPage);
    EXPECT_EQ(s.highlight, c.count == 0 ? 3u : 0u) << "no candidates: nothing changes";
    EXPECT_EQ(effects.beep, c.beep);
  }
}

// The highlight is an index within the page, so the absolute position is page * 9 + highlight. For
// example, 18 candidates at page 1, highlight 8 is position 17, and +1 wraps to position 0.
TEST_F(InputSessionTest, MoveHighlightClampsOnOnePageAndWrapsAcrossPages) {
  InputSession& s = openSession();
  struct Case {
    std::size_t count;
    std::size_t page, highlight;
    std::int32_t delta;
    std::size_t wantPage, wantHighlight;
    bool beep;
  };
  // On a single page a move is clamped to the first or last entry and beeps when it cannot move
  // fully. With more than one page it wraps modulo the count and never beeps.
  const Case cases[] = {
      {5, 0, 4, 1, 0, 4, true},     // last of one page: stays, beeps
      {5, 0, 0, -1, 0, 0, true},    // first of one page
      {5, 0, 1, 2, 0, 3, false},    //
      {5, 0, 1, 100, 0, 4, true},   // clamped to the last
      {18, 1, 8, 1, 0, 0, false},   // last of two pages wraps to the first
      {18, 0, 0, -1, 1, 8, false},  // and back
      {20, 0, 8, 1, 1, 0, false},   // across a page boundary
      {20, 2, 1, 10, 1, 0, false},  // (19 + 10) mod 20 = 9
      {0, 0, 0, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " at " << c.page << "/" << c.highlight << " by " << c.delta);
    s.candidates = numbered(c.count);
    s.pageSize = 9;
    s.page = c.page;
    s.highlight = c.highlight;
    OperationEffects effects = OperationEffects::forOperation();
    moveHighlight(s, c.delta, effects);
    EXPECT_EQ(s.page, c.wantPage);
    EXPECT_EQ(s.highlight, c.wantHighlight);
    EXPECT_EQ(effects.beep, c.beep);
  }
}

// Learning from a table selection is expected only when all of these hold: table_learning is on,
// the chosen text is learnable, the index is past 0, the method's learn_selection is on (Cangjie
// on and Simplex off by default), and the method is a table method.
TEST_F(InputSessionTest, TableSelectionLearnsOnlyWhenEveryConditionHolds) {
  struct Case {
    std::string_view config;
    std::size_t index;
    bool learnable;
    bool learns;
  };
  const Case cases[] = {
      {R"({"method":"cangjie","learning":{"table_learning":true}})", 1, true, true},
      {R"({"method":"cangjie","learning":{"table_learning":true}})", 0, true, false},  // first teaches nothing
      {R"({"method":"cangjie","learning":{"table_learning":true}})", 1, false, false},
      {R"({"method":"cangjie","learning":{"table_learning":false}})", 1, true, false},
      {R"({"method":"cangjie","learning":{"table_learning":true},"cangjie":{"learn_selection":false}})", 1, true,
       false},
      {R"({"method":"simplex","learning":{"table_learning":true}})", 1, true, false},  // Simplex default: off
      {R"({"method":"simplex","learning":{"table_learning":true},"simplex":{"learn_selection":true}})", 1, true, true},
      {R"({"method":"traditional","learning":{"table_learning":true}})", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.config << " index " << c.index);
    InputSession& s = openSession(c.config);
    // Full width is on, yet the expected commit is the bare candidate, since conversion leaves CJK
    // text unchanged.
    s.fullWidth = true;
    s.tableCode = "a";
    s.candidates = {"日", "曰", "A"};
    // Only the first two candidates can ever be learnable; "A" never is.
    if (c.learnable) s.learnableTexts = {"日", "曰"};
    OperationEffects effects = OperationEffects::forOperation();
    ASSERT_TRUE(selectCandidate(s, c.index, effects));
    const std::string chosen = c.index == 0 ? "日" : "曰";
    EXPECT_EQ(effects.commit, chosen);
    EXPECT_TRUE(s.candidates.empty());
    EXPECT_TRUE(s.tableCode.empty());
    std::vector<UserDataChange> expected;
    if (c.learns) {
      // The expected change carries the session's method name, the typed code "a" and the chosen
      // text.
      const std::string method = s.config.method == InputMethod::Simplex ? "simplex" : "cangjie";
      expected.push_back(UserDataChange{UserDataChange::IncrementTableCount{method, "a", chosen}});
    }
    EXPECT_EQ(s.pendingChanges, expected);
  }
}

// Index 2 on a two-entry list fails, and the list is left as it was.
TEST_F(InputSessionTest, SelectionPastTheListFailsAndFullWidthAppliesToCommits) {
  InputSession& s = openSession(R"({"method":"cangjie"})");
  s.candidates = {"日", "A"};
  OperationEffects effects = OperationEffects::forOperation();
  auto out = selectCandidate(s, 2, effects);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), OperationError::plain("candidate index is outside the list"));
  EXPECT_EQ(s.candidates.size(), 2u);
  s.fullWidth = true;
  // The same effects object is reused, and the commit shows the full-width conversion of "A".
  ASSERT_TRUE(selectCandidate(s, 1, effects));
  EXPECT_EQ(effects.commit, "\uFF21");
}

TEST_F(InputSessionTest, CompositionEmptinessClearingAndCommitting) {
  InputSession& s = openSession(R"({"method":"cangjie"})");
  OperationEffects effects = OperationEffects::forOperation();
  EXPECT_TRUE(isCompositionEmpty(s));
  // With nothing composed, flagIfComposing leaves both flags clear. Once an override is shown, it
  // sets handled and beep.
  flagIfComposing(s, effects);
  EXPECT_FALSE(effects.handled);
  EXPECT_FALSE(effects.beep);

  s.displayOverride = "x";
  EXPECT_FALSE(isCompositionEmpty(s));
  flagIfComposing(s, effects);
  EXPECT_TRUE(effects.handled);
  EXPECT_TRUE(effects.beep);

  s.tableCode = "ab";
  s.candidates = {"明"};
  s.learnableTexts = {"明"};
  s.page = 1;
  s.highlight = 2;
  ASSERT_TRUE(refreshDisplay(s));
  EXPECT_EQ(s.visibleText, "x") << "the override wins";
  // resetCandidates clears the list, the learnable texts, the override, the page and the
  // highlight, but keeps the typed table code.
  resetCandidates(s);
  EXPECT_TRUE(s.candidates.empty());
  EXPECT_TRUE(s.learnableTexts.empty());
  EXPECT_FALSE(s.displayOverride);
  EXPECT_EQ(s.page + s.highlight, 0u);
  EXPECT_EQ(s.tableCode, "ab") << "the code stays";
  ASSERT_TRUE(refreshDisplay(s));
  // Without an override, the Cangjie code "ab" is shown by its radical names.
  EXPECT_EQ(s.visibleText, "日月");

  s.fullWidth = true;
  effects = OperationEffects::forOperation();
  // Full width leaves the CJK commit unchanged, and committing empties both the composition and
  // the visible text.
  commitVisibleText(s, effects);
  EXPECT_EQ(effects.commit, "日月");
  EXPECT_TRUE(isCompositionEmpty(s));
  EXPECT_TRUE(s.visibleText.empty());
}

TEST_F(InputSessionTest, DisplayShowsRadicalNamesAndTheTypedSyllable) {
  InputSession& s = openSession(R"({"method":"simplex"})");
  s.tableCode = "ac*";  // no name for c in Simplex, nor for the wildcard
  // Simplex shows a radical name where it has one and leaves other letters and the wildcard as
  // typed.
  ASSERT_TRUE(refreshDisplay(s));
  EXPECT_EQ(s.visibleText, "日c*");

  InputSession& t = openSession(R"({"method":"traditional"})");
  // Keys go straight to the Bopomofo composer, bypassing any dispatch. On the standard layout, s,
  // u and 3 form a syllable with its tone mark.
  for (char c : std::string("su3")) ASSERT_TRUE(t.traditionalComposer.inputKey(static_cast<unsigned char>(c)));
  ASSERT_TRUE(refreshDisplay(t));
  EXPECT_EQ(t.visibleText, "ㄋㄧˇ");
  EXPECT_FALSE(isCompositionEmpty(t));
  clearComposition(t);
  EXPECT_TRUE(isCompositionEmpty(t));
  // Clearing the composition does not change the layout the composer was built with.
  EXPECT_EQ(t.traditionalComposer.layout(), BopomofoLayout::Standard);

  InputSession& p = openSession(R"({"method":"traditional","layout":"hanyu_pinyin"})");
  for (char c : std::string("ni3")) ASSERT_TRUE(p.traditionalComposer.inputKey(static_cast<unsigned char>(c)));
  ASSERT_TRUE(refreshDisplay(p));
  // Under the Hanyu Pinyin layout the display is the typed keys themselves.
  EXPECT_EQ(p.visibleText, "ni3");
}

TEST_F(InputSessionTest, SmartDisplayMirrorsTheOpenListAndKeepsThePageWhileItIsUnchanged) {
  InputSession& s = openSession(R"({"method":"smart"})");
  SqliteConnection& model = s.modelConnection();
  OperationEffects effects = OperationEffects::forOperation();
  for (char c : std::string("jp6")) {  // ㄨㄣˊ
    ASSERT_TRUE(s.smart.inputPunctuation(model, static_cast<unsigned char>(c), {}, s.config.smart, effects));
  }
  ASSERT_EQ(s.smart.readings().size(), 1u) << s.smart.visibleText();
  // The page is set to 5 before the refresh to show that opening a list resets it.
  ASSERT_TRUE(fromPlain(s.smart.openCandidates(std::nullopt, s.config.smart, effects)));
  s.page = 5;
  ASSERT_TRUE(refreshDisplay(s));
  EXPECT_EQ(s.visibleText, "文");
  EXPECT_EQ(s.candidates, (std::vector<std::string>{"文", "聞", "蚊", "紋"}));
  EXPECT_EQ(s.page, 0u) << "a new list starts on its first page";
  // Eight matches the eight default Smart selection keys.
  EXPECT_EQ(s.pageSize, 8u);
  s.highlight = 2;
  ASSERT_TRUE(refreshDisplay(s));
  EXPECT_EQ(s.highlight, 2u) << "the same list keeps its highlight";
  EXPECT_FALSE(isCompositionEmpty(s));

  effects = OperationEffects::forOperation();
  // Index 1 picks 聞 and closes Smart's own list.
  ASSERT_TRUE(selectCandidate(s, 1, effects));
  EXPECT_TRUE(s.smart.candidates().empty());
  ASSERT_TRUE(refreshDisplay(s));
  EXPECT_EQ(s.visibleText, "聞");
  EXPECT_TRUE(effects.commit.empty()) << "Smart pins the choice instead of committing";

  s.fullWidth = true;
  commitVisibleText(s, effects);
  EXPECT_EQ(effects.commit, "聞");
  EXPECT_TRUE(isCompositionEmpty(s));

  // After the commit no list is open, so even index 0 fails.
  auto wrong = selectCandidate(s, 0, effects);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), OperationError::plain("smart candidate index is outside the open list"));
}

TEST_F(InputSessionTest, PhraseExistenceAndNewPhraseScores) {
  InputSession& s = openSession();
  // A user phrase is added under the model key GK so that phraseExists must look in both the model
  // and the user data.
  s.userData.phrases.push_back(Unigram{"GK", "紋", -5.0, 0.0});
  struct Case {
    std::string_view qstring, text;
    bool exists;
  };
  const Case cases[] = {
      {"GK", "文", true},   // a model word
      {"GK", "紋", true},   // a user phrase
      {"GK", "中", false},  // text of another key
      {"9>", "紋", false}, {"zz", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.qstring) + " " + std::string(c.text));
    auto found = phraseExists(s, c.qstring, c.text);
    ASSERT_TRUE(found) << found.error().toString();
    EXPECT_EQ(*found, c.exists);
  }
  // The expected score and backoff for a new phrase on the default test model. The next test shows
  // how the backoff depends on the model's '*' rows.
  auto phrase = newUserPhrase(s, "9>GK", "中聞");
  ASSERT_TRUE(phrase);
  EXPECT_EQ(*phrase, (Unigram{"9>GK", "中聞", -2.8, -99.0}));
}

TEST_F(InputSessionTest, NewPhraseBackoffIsZeroWithoutAFallbackEntryAndTheFirstOfTheMostProbableOtherwise) {
  // With every '*' row deleted, the backoff falls to 0.
  InputSession& s = openSession("{}", "DELETE FROM unigrams WHERE qstring='*';");
  auto none = newUserPhrase(s, "GK", "x");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->backoff, 0.0);
  InputSession& t = openSession(
      "{}", "INSERT INTO unigrams VALUES ('*', 'a', -5, -1.5), ('*', 'b', -2, -2.5), ('*', 'c', -2, -3.5);");
  // The rows b and c tie at the highest score of -2, and the first of them, b, supplies a backoff
  // of -2.5; row a at -5 loses.
  auto ranked = newUserPhrase(t, "GK", "x");
  ASSERT_TRUE(ranked);
  EXPECT_EQ(ranked->backoff, -2.5);
}

// A view compares equal only when highlight, pageSize and the candidate list all match. Each is
// changed in turn and then restored.
TEST_F(InputSessionTest, CandidateViewsCompareEveryField) {
  InputSession& s = openSession();
  s.candidates = {"a", "b"};
  const CandidateView before = captureCandidateView(s);
  EXPECT_TRUE(smartViewsEqual(before, captureCandidateView(s)));
  s.highlight = 1;
  EXPECT_FALSE(smartViewsEqual(before, captureCandidateView(s)));
  s.highlight = 0;
  s.pageSize = 3;
  EXPECT_FALSE(smartViewsEqual(before, captureCandidateView(s)));
  s.pageSize = before.pageSize;
  s.candidates = {"a", "c"};
  EXPECT_FALSE(smartViewsEqual(before, captureCandidateView(s)));
}

}  // namespace
}  // namespace quillmark
