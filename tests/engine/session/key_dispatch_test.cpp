// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/key_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/session_driver.h"

namespace quillmark {
namespace {

using tinkle::test_support::flagsOf;
using tinkle::test_support::joined;

// Symbol lists of the Bopomofo table: Control chords, punctuation per layout
// and for every layout, and a 23-entry list behind Control+0 for paging.
constexpr std::string_view kSymbolRows = R"sql(
INSERT INTO "Mandarin-bpmf-cin" (key, value) VALUES
  ('_ctrl_a', '①'), ('_ctrl_a', '②'),
  ('_ctrl_b', '★'),
  ('_ctrl_opt_a', '→'), ('_ctrl_opt_a', '←'),
  ('_punctuation_Standard_[', '「'), ('_punctuation_Standard_[', '『'),
  ('_punctuation_[', '［'), ('_punctuation_[', '〔'),
  ('_punctuation_]', '」');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23)
INSERT INTO "Mandarin-bpmf-cin" (key, value) SELECT '_punctuation_list', 'L' || i FROM n;
)sql";

// These are JSON fragments spliced into a session config. The empty one means the default
// Traditional method on the standard layout.
constexpr std::string_view kTraditional = "";
constexpr std::string_view kTraditionalTouch = R"("profile":"touch")";
constexpr std::string_view kHsu = R"("layout":"hsu")";
// This fragment sets both behaviors together: Caps Lock ignored in Chinese mode and literal keypad
// input.
constexpr std::string_view kIgnoreCaps = R"("behaviors":{"ignore_caps_lock_in_chinese":true,"literal_keypad":true})";
constexpr std::string_view kCangjie = R"("method":"cangjie")";
constexpr std::string_view kCangjieTouch = R"("method":"cangjie","profile":"touch")";
constexpr std::string_view kSimplex = R"("method":"simplex")";
constexpr std::string_view kSmart = R"("method":"smart")";
// An operation that opens Smart's candidate list; the Smart scripts insert it between keys.
constexpr std::string_view kOpen = R"({"type":"open_candidates","index":0})";

class KeyDispatch : public tinkle::test_support::SessionDriverTest {};

// A script is a space-separated sequence of tokens. Bare characters are typed, <name> is a named
// key, and C-, A-, S-, L-, K- and R- add control, alt, shift, Caps Lock, keypad and release. A
// JSON token is applied as an operation.
struct ScriptCase {
  std::string_view name;
  std::string_view config;
  // This is a std::string rather than a view because the Smart cases build it by concatenation
  // with kOpen.
  std::string script;
  std::string_view visible;
  std::string_view candidates;
  std::string_view committed;
  // Flags are compared as a blank-separated list, and an empty list means the key was passed on to
  // the application.
  std::string_view flags;  // of the last step
};

// In these cases Traditional swallows modifier keys with a beep while a syllable is typed, but
// passes them on with nothing composed. Cangjie passes chords on even while radicals are typed.
// Smart beeps on any key that is not a selection key while its list is open.
TEST_F(KeyDispatch, KeysAndCharactersByMethod) {
  const std::string open(kOpen);
  const ScriptCase cases[] = {
      // Traditional: modifiers.
      {"control letter while a syllable is typed", kTraditional, "s C-a", "ㄋ", "", "", "handled beep"},
      {"control letter with nothing typed shows its list", kTraditional, "C-a", "①", "① ②", "", "handled"},
      {"control letter with one symbol commits it", kTraditional, "C-b", "", "", "★", "handled"},
      {"control letter without symbols passes on", kTraditional, "C-c", "", "", "", ""},
      {"control alt letter shows the option list", kTraditional, "C-A-a", "→", "→ ←", "", "handled"},
      {"control with keypad passes on", kTraditional, "C-K-a", "", "", "", ""},
      {"alt letter passes on", kTraditional, "A-a", "", "", "", ""},
      {"alt letter while composing is swallowed", kTraditional, "s A-a", "ㄋ", "", "", "handled beep"},
      {"control key while composing is swallowed", kTraditional, "s C-<left>", "ㄋ", "", "", "handled beep"},
      {"release passes on", kTraditional, "R-a", "", "", "", ""},
      {"released key passes on", kTraditional, "s R-<enter>", "ㄋ", "", "", ""},
      // Traditional: syllables and their lists.
      {"tone key with one character commits it", kTraditional, "cl3", "", "", "好", "handled"},
      {"tone key with several shows the first", kTraditional, "su3", "你", "你 妳 擬", "", "handled"},
      {"space looks a first-tone syllable up", kTraditional, "5j/ <space>", "中", "中 忠 鐘", "", "handled"},
      {"desktop selection key picks from the page", kTraditional, "su3 2", "", "", "妳", "handled"},
      {"selection key past the list beeps", kTraditional, "su3 5", "你", "你 妳 擬", "", "handled beep"},
      {"touch takes the digit as a layout key", kTraditionalTouch, "su3 1", "ㄅ", "", "你", "handled"},
      {"layout key commits the highlight first", kTraditional, "su3 <down> c", "ㄏ", "", "妳", "handled"},
      {"enter selects the highlighted candidate", kTraditional, "su3 <down> <down> <enter>", "", "", "擬", "handled"},
      {"backspace edits the syllable", kTraditional, "su <backspace>", "ㄋ", "", "", "handled"},
      {"backspace of the last key discards", kTraditional, "s <backspace>", "", "", "", "handled discard_composition"},
      {"backspace closes the list and keeps the syllable", kTraditional, "su3 <backspace>", "ㄋㄧ", "", "", "handled"},
      {"escape drops the syllable", kTraditional, "su <escape>", "", "", "", "handled"},
      {"delete while composing is swallowed", kTraditional, "s <delete>", "ㄋ", "", "", "handled beep"},
      {"tab with nothing composed passes on", kTraditional, "<tab>", "", "", "", ""},
      {"arrow while composing without a list", kTraditional, "s <left>", "ㄋ", "", "", "handled beep"},
      {"arrow with nothing composed passes on", kTraditional, "<left>", "", "", "", ""},
      // Traditional: punctuation.
      {"layout punctuation comes first", kTraditional, "[", "「", "「 『", "", "handled"},
      {"other layouts use the common entry", kHsu, "[", "［", "［ 〔", "", "handled"},
      {"punctuation with one value commits it", kTraditional, "]", "", "", "」", "handled"},
      {"key without punctuation types itself", kTraditional, "!", "", "", "!", "handled"},
      {"punctuation while a syllable is typed", kTraditional, "s !", "ㄋ", "", "", "handled beep"},
      {"punctuation takes the highlight first", kTraditional, "su3 [", "「", "「 『", "你", "handled"},
      {"no punctuation while a list is shown", kTraditional, "su3 !", "你", "你 妳 擬", "", "handled beep"},
      // Traditional: Caps Lock, Shift, keypad, English.
      {"caps lock drops the syllable and types", kTraditional, "su L-A", "", "", "A", "handled"},
      {"shift letter drops the syllable and types", kTraditional, "su S-A", "", "", "A", "handled"},
      {"ignored caps lock folds into the layout", kIgnoreCaps, "L-S L-U", "ㄋㄧ", "", "", "handled"},
      {"ignored caps lock keeps shift letters", kIgnoreCaps, "su S-A", "", "", "A", "handled"},
      {"literal keypad commits and types", kTraditional, "su K-1", "", "", "ㄋㄧ1", "handled"},
      {"english mode types as typed", kTraditional, R"({"type":"set_english","enabled":true} a)", "", "", "a",
       "handled"},
      {"english mode in full width", kTraditional,
       R"({"type":"set_english","enabled":true} {"type":"set_full_width","enabled":true} a)", "", "", "ａ", "handled"},
      // Cangjie and Simplex.
      {"control letter passes on while radicals are typed", kCangjie, "a C-a", "日", "", "", ""},
      {"control key passes on while composing", kCangjie, "a C-<left>", "日", "", "", ""},
      {"escape drops the radicals", kCangjie, "ab <escape>", "", "", "", "handled"},
      {"escape with nothing typed passes on", kCangjie, "<escape>", "", "", "", ""},
      {"backspace removes the last radical", kCangjie, "ab <backspace>", "日", "", "", "handled"},
      {"backspace of the last radical discards", kCangjie, "a <backspace>", "", "", "", "handled discard_composition"},
      {"space on a single page selects the first", kCangjie, "a <space> <space>", "", "", "日", "handled"},
      {"enter selects the highlighted", kCangjie, "a <space> <down> <enter>", "", "", "曰", "handled"},
      {"selection key picks", kCangjie, "a <space> 2", "", "", "曰", "handled"},
      {"selection key past the list beeps", kCangjie, "a <space> 3", "日", "日 曰", "", "handled beep"},
      {"simplex space pages a single page", kSimplex, "a <space> <space>", "日", "日 曰", "", "handled beep"},
      // Smart.
      {"smart letter that is no selection key", kSmart, "su3 " + open + " q", "你", "你 妳 擬", "", "handled beep"},
      {"smart selection key", kSmart, "su3 " + open + " 2", "妳", "", "", "handled"},
      {"smart shift selection key", kSmart, "su3 " + open + " S-2", "你", "你 妳 擬", "", "handled beep"},
      {"smart enter selects the highlight", kSmart, "su3 " + open + " <down> <enter>", "妳", "", "", "handled"},
      {"smart shift enter", kSmart, "su3 " + open + " S-<enter>", "你", "你 妳 擬", "", "handled beep"},
      {"smart escape closes the list", kSmart, "su3 " + open + " <escape>", "你", "", "", "handled"},
      {"smart backspace with a list", kSmart, "su3 " + open + " <backspace>", "你", "你 妳 擬", "", "handled beep"},
      {"smart chord with a list", kSmart, "su3 " + open + " C-x", "你", "你 妳 擬", "", "handled beep"},
      {"smart chord in english mode", kSmart, R"({"type":"set_english","enabled":true} C-x)", "", "", "", ""},
      {"smart english mode types as typed", kSmart, R"({"type":"set_english","enabled":true} a)", "", "", "a",
       "handled"},
      {"smart literal keypad commits and types", kSmart, "su3 K-1", "", "", "你1", "handled"},
  };
  // committed_ is cleared by hand because it accumulates commits across runs. start reopens the
  // session with the case config and the symbol rows.
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    committed_.clear();
    start(c.config, kSymbolRows);
    const InputSnapshot snapshot = run(c.script);
    EXPECT_EQ(snapshot.visibleText, c.visible);
    EXPECT_EQ(joined(snapshot.candidates), c.candidates);
    EXPECT_EQ(committed_, c.committed);
    EXPECT_EQ(flagsOf(lastEffects_), c.flags);
  }
}

// Keys with nothing composed: the desktop leaves Backspace and Enter to the
// application, the touch profile answers them itself; space types a blank.
TEST_F(KeyDispatch, IdleKeysByProfile) {
  struct Case {
    std::string_view config;
    std::string_view key;
    std::string_view committed;
    std::string_view flags;
  };
  // With nothing composed, the desktop profile passes Backspace and Enter on, while the touch
  // profile handles them itself with delete_backward or send_return. Space commits a blank under
  // every method and profile listed.
  const Case cases[] = {
      {"", "<backspace>", "", ""},
      {R"("profile":"touch")", "<backspace>", "", "handled delete_backward"},
      {"", "<enter>", "", ""},
      {R"("profile":"touch")", "<enter>", "", "handled send_return"},
      {"", "<space>", " ", "handled"},
      {R"("method":"cangjie")", "<space>", " ", "handled"},
      {R"("method":"simplex","profile":"touch")", "<backspace>", "", "handled delete_backward"},
      {R"("method":"smart")", "<backspace>", "", ""},
      {R"("method":"smart","profile":"touch")", "<backspace>", "", "handled delete_backward"},
      {R"("method":"smart","profile":"touch")", "<space>", " ", "handled"},
      {R"("method":"smart","profile":"touch")", "<enter>", "", "handled send_return"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " " + std::string(c.key));
    committed_.clear();
    start(c.config);
    run(c.key);
    EXPECT_EQ(committed_, c.committed);
    EXPECT_EQ(flagsOf(lastEffects_), c.flags);
  }

  start();
  // In full width a space commits U+3000, and a character operation carrying a blank must behave
  // the same.
  run(R"({"type":"set_full_width","enabled":true} <space>)");
  EXPECT_EQ(lastEffects_.commit, "\u3000");
  ASSERT_TRUE(apply(R"({"type":"character","text":" "})"));  // a typed blank is the key space
  EXPECT_EQ(lastEffects_.commit, "\u3000");
}

// The 23 entries behind Control+0 fill three pages of nine.
TEST_F(KeyDispatch, NavigationKeysOnAListOfThreePages) {
  struct Case {
    std::string_view keys;
    std::size_t page;
    std::size_t highlight;
    std::string_view flags;
  };
  // Twenty-three entries on pages of nine give pages 0, 1 and 2 holding 9, 9 and 5 entries, so the
  // last entry is page 2, highlight 4. Up from the first entry wraps there. Three page-downs wrap
  // back to 0, and page-up from page 0 lands on page 2 with the highlight reset. Space pages
  // forward, and shifted navigation keys beep without moving.
  const Case cases[] = {
      {"<down>", 0, 1, "handled"},
      {"S-<down>", 0, 0, "handled beep"},
      {"S-<page_down>", 0, 0, "handled beep"},
      {"<up>", 2, 4, "handled"},
      {"<end>", 2, 4, "handled"},
      {"<end> <home>", 0, 0, "handled"},
      {"<right>", 1, 0, "handled"},
      {"<page_down> <page_down> <page_down>", 0, 0, "handled"},
      {"<left>", 2, 0, "handled"},
      {"<down> <page_up>", 2, 0, "handled"},
      {"<space>", 1, 0, "handled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start({}, kSymbolRows);
    // Control+0 opens the 23-entry list from kSymbolRows before the keys under test run.
    run("C-0");
    const InputSnapshot snapshot = run(c.keys);
    EXPECT_EQ(snapshot.candidates.size(), 23u);
    EXPECT_EQ(snapshot.page, c.page);
    EXPECT_EQ(snapshot.highlight, c.highlight);
    EXPECT_EQ(flagsOf(lastEffects_), c.flags);
  }
}

TEST(KeyDispatchTone, ToneKeysByLayout) {
  struct Case {
    BopomofoLayout layout;
    char32_t key;
    bool tone;
  };
  // The standard layout takes 3 and 6 as tones but not 1. Hsu takes d in either case, and Hanyu
  // Pinyin takes 2 and 5 but not 1. The tone-mark character ˇ itself is not a tone key.
  const Case cases[] = {
      {BopomofoLayout::Standard, U'3', true},     {BopomofoLayout::Standard, U'6', true},
      {BopomofoLayout::Standard, U'a', false},    {BopomofoLayout::Standard, U'1', false},
      {BopomofoLayout::Hsu, U'd', true},          {BopomofoLayout::Hsu, U'D', true},
      {BopomofoLayout::Hsu, U'b', false},         {BopomofoLayout::HanyuPinyin, U'2', true},
      {BopomofoLayout::HanyuPinyin, U'5', true},  {BopomofoLayout::HanyuPinyin, U'1', false},
      {BopomofoLayout::HanyuPinyin, U'a', false}, {BopomofoLayout::Standard, U'ˇ', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.key));
    EXPECT_EQ(isToneKey(c.layout, c.key), c.tone);
  }
}

}  // namespace
}  // namespace quillmark
