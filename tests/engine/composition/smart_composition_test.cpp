// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/smart_composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composition/bopomofo_layout.h"
#include "engine/composition/candidate_filter.h"
#include "shared/utf8.h"
#include "tests/support/script_tokens.h"
#include "tests/support/walker_test.h"

namespace quillmark {
namespace {

// Special readings of the test: punctuation with one candidate per layout or
// for every layout, a list with several, and Control chords.
constexpr std::string_view kSpecialRows = R"sql(
INSERT INTO unigrams (qstring, current, probability, backoff) VALUES
  ('_punctuation_Standard_!', '！', -1.0, -1.0),
  ('_punctuation_Hsu_!', '﹗', -1.0, -1.0),
  ('_punctuation_「', '「', -1.0, -1.0),
  ('_punctuation_[', '「', -1.0, -1.0),
  ('_punctuation_[', '『', -1.5, -1.0),
  ('_punctuation_list', '，', -1.0, -1.0),
  ('_punctuation_list', '、', -1.2, -1.0),
  ('_ctrl_x', '※', -1.0, -1.0),
  ('_ctrl_opt_x', '→', -1.0, -1.0),
  ('_ctrl_opt_x', '←', -1.1, -1.0);
)sql";

// One scripted action. The kind picks the SmartComposition entry point run() calls, and that entry
// point reads only its own fields. Char uses c and modifiers, Key uses key and modifiers, Open and
// Select use number, and Text uses text. A default Step types character 0.
struct Step {
  enum class Kind { Char, Key, Open, Select, Text, Complete, CommitAll, Clear, TakeMarked };
  Kind kind = Kind::Char;
  char32_t c = 0;
  Key key = Key::Return;
  Modifiers modifiers;
  // A bare #open leaves this empty, and run() passes it on as no target. #select always sets it,
  // which run() relies on when it dereferences it.
  std::optional<std::size_t> number;
  std::string text;
};

// The lookup is linear over fourteen names. An unknown name throws invalid_argument, so a typo in
// a script fails the test instead of falling back to Return.
Key keyNamed(std::string_view name) {
  static const std::pair<std::string_view, Key> kKeys[] = {
      {"return", Key::Return}, {"space", Key::Space},  {"bs", Key::Backspace}, {"esc", Key::Escape},
      {"del", Key::Delete},    {"tab", Key::Tab},      {"left", Key::Left},    {"right", Key::Right},
      {"up", Key::Up},         {"down", Key::Down},    {"home", Key::Home},    {"end", Key::End},
      {"pgup", Key::PageUp},   {"pgdn", Key::PageDown}};
  for (const auto& [n, key] : kKeys) {
    if (n == name) return key;
  }
  throw std::invalid_argument("unknown key " + std::string(name));
}

// Steps written as space-separated tokens:
//   su3        types s, u, 3 (␣ types a space character)
//   <left>     a named key (return space bs esc del tab left right up down home end pgup pgdn)
//   S-<left>   modifiers before a key or one character: S shift, C control, A alt,
//   C-A-x      M command, K keypad, L caps lock, R release
//   #open #open=2 #select=1 #text=abc #complete #all #clear #take
std::vector<Step> parseSteps(std::string_view script) {
  std::vector<Step> steps;
  for (std::string_view token : tinkle::test_support::scriptTokens(script)) {
    if (token[0] == '#') {
      Step step;
      // The name runs from after '#' to before the first '='. For "#open=2", eq is 5, so the name
      // is substr(1, 4), "open", and the argument is "2".
      const std::size_t eq = token.find('=');
      const std::string_view name = token.substr(1, eq == std::string_view::npos ? token.npos : eq - 1);
      const std::string_view arg = eq == std::string_view::npos ? std::string_view() : token.substr(eq + 1);
      if (name == "open") {
        step.kind = Step::Kind::Open;
        // std::stoul throws invalid_argument on a non-numeric or empty argument. A #select written
        // without "=n" therefore throws rather than picking index 0.
        if (!arg.empty()) step.number = std::stoul(std::string(arg));
      } else if (name == "select") {
        step.kind = Step::Kind::Select;
        step.number = std::stoul(std::string(arg));
      } else if (name == "text") {
        step.kind = Step::Kind::Text;
        // Only an argument that is exactly "␣" becomes a space, since a real space would split the
        // token; "a␣b" stays literal.
        step.text = arg == "␣" ? " " : std::string(arg);
      } else if (name == "complete") {
        step.kind = Step::Kind::Complete;
      } else if (name == "all") {
        step.kind = Step::Kind::CommitAll;
      } else if (name == "clear") {
        step.kind = Step::Kind::Clear;
      } else if (name == "take") {
        step.kind = Step::Kind::TakeMarked;
      } else {
        throw std::invalid_argument("unknown command " + std::string(token));
      }
      steps.push_back(step);
      continue;
    }

    Modifiers modifiers;
    bool modified = false;
    // The length check keeps short tokens literal: "S-" is the two characters S and -, and "A"
    // alone is an upper-case A, not Alt. "C-A-x" strips C, then A, and stops at "x" because that
    // is one byte long.
    while (token.size() > 2 && token[1] == '-' && std::string_view("SCAMKLR").find(token[0]) != token.npos) {
      switch (token[0]) {
        case 'S': modifiers.shift = true; break;
        case 'C': modifiers.control = true; break;
        case 'A': modifiers.alt = true; break;
        case 'M': modifiers.command = true; break;
        case 'K': modifiers.keypad = true; break;
        case 'L': modifiers.capsLock = true; break;
        case 'R': modifiers.release = true; break;
      }
      modified = true;
      token.remove_prefix(2);
    }
    // After the prefixes, only "<" + name + ">" with a non-empty name is a key, so "<>" types '<'
    // and '>'.
    if (token.front() == '<' && token.back() == '>' && token.size() > 2) {
      Step step;
      step.kind = Step::Kind::Key;
      step.key = keyNamed(token.substr(1, token.size() - 2));
      step.modifiers = modifiers;
      steps.push_back(step);
      continue;
    }
    // Any other token types each of its scalars as one Char step with the same modifiers; "su3"
    // becomes three steps.
    Utf8Cursor cursor(token);
    while (!cursor.atEnd()) {
      Step step;
      step.c = cursor.next();
      // U+2423 stands in for a typed space, which the tokenizer would otherwise split on.
      if (step.c == U'␣') step.c = U' ';
      step.modifiers = modifiers;
      steps.push_back(step);
    }
    // The check runs after the steps are pushed, but the throw discards the whole vector, so
    // "S-ab" fails the test rather than shifting both letters.
    if (modified && countScalars(token) != 1) throw std::invalid_argument("modifiers apply to one character");
  }
  return steps;
}

// A separator goes only between a non-empty accumulation and the next part. {"a", "", "b"} gives
// "a||b", but {"", "b"} gives "b", because a leading empty part leaves out empty.
std::string joined(const std::vector<std::string>& parts, std::string_view separator = "|") {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// SetUp loads the special rows into the model WalkerTest provides and keeps its connection. Each
// test then drives composition_ with options_ through run(). Table tests call reset() per row,
// because the fixture is shared across the rows of one test.
class SmartCompositionTest : public tinkle::test_support::WalkerTest {
 protected:
  // Commits are accumulated across steps, but only the last step's effects are kept. The handled
  // and beep columns in the tables therefore describe the final token.
  struct Outcome {
    std::string commit;                 // every step's commit, joined
    OperationEffects last;              // the last step's effects
    std::string error;                  // the first failure, which ends the run
    std::optional<MarkedPhrase> taken;  // what #take found
  };

  void SetUp() override { db_ = &model(kSpecialRows); }

  // Only the composer's layout changes; composed readings and the open list stay as they are.
  void use(BopomofoLayout layout) { composition_.composer().setLayout(layout); }

  // A new composition on `layout` with the default options changed by `edit`.
  void reset(BopomofoLayout layout, void (*edit)(SmartOptions&)) {
    // The composition and options are rebuilt so nothing from the previous table row carries over;
    // a null edit keeps every default.
    composition_ = SmartComposition(CandidateFilter::acceptAll(), layout);
    options_ = SmartOptions();
    if (edit != nullptr) edit(options_);
  }

  // Each step gets fresh effects from forOperation. Two lambdas turn the two Result error types
  // into one string. A failing step still contributes its commit and effects before the loop
  // stops, so later steps never run on a broken state.
  Outcome run(std::string_view script) {
    Outcome outcome;
    for (const Step& step : parseSteps(script)) {
      OperationEffects effects = OperationEffects::forOperation();
      std::string error;
      auto engine = [&](Result<void> r) {
        if (!r) error = r.error().toString();
      };
      auto plain = [&](Result<void, std::string> r) {
        if (!r) error = r.error();
      };
      switch (step.kind) {
        case Step::Kind::Char:
          engine(composition_.inputPunctuation(*db_, step.c, step.modifiers, options_, effects));
          break;
        case Step::Kind::Key: engine(composition_.handleKey(*db_, step.key, step.modifiers, options_, effects)); break;
        case Step::Kind::Open: plain(composition_.openCandidates(step.number, options_, effects)); break;
        case Step::Kind::Select: plain(composition_.selectCandidate(*step.number, options_)); break;
        case Step::Kind::Text: engine(composition_.insertPassthrough(*db_, step.text, options_, effects)); break;
        case Step::Kind::Complete: engine(composition_.completeSyllable(*db_, options_, effects)); break;
        // CommitAll writes straight into this step's commit string, which the loop then appends
        // like any other commit.
        case Step::Kind::CommitAll: composition_.commitAll(effects.commit); break;
        case Step::Kind::Clear: composition_.clear(); break;
        case Step::Kind::TakeMarked: outcome.taken = composition_.takePendingMarkedPhrase(); break;
      }
      // The commit is appended before the error check, so text a failing step already committed
      // still shows in the outcome.
      outcome.commit += effects.commit;
      outcome.last = effects;
      if (!error.empty()) {
        outcome.error = error;
        break;
      }
    }
    return outcome;
  }

  // Returns the texts of the open list in order, and an empty vector when no list is open.
  std::vector<std::string> candidateTexts() const {
    std::vector<std::string> texts;
    for (const SmartCandidate& candidate : composition_.candidates()) texts.push_back(candidate.text);
    return texts;
  }

  SqliteConnection* db_ = nullptr;
  SmartOptions options_;
  // Tests that never call reset() use this composition and its default layout.
  SmartComposition composition_{CandidateFilter::acceptAll()};
};

using OptionsEdit = void (*)(SmartOptions&);

// Each edit flips one option away from its default and matches OptionsEdit, so a table row can
// name it.
void spaceStaysText(SmartOptions& o) { o.spaceOpensCandidates = false; }
void cursorAtEnd(SmartOptions& o) { o.candidateCursorAtEnd = true; }
void returnsToEnd(SmartOptions& o) { o.selectionReturnsToEnd = true; }
void escapeClears(SmartOptions& o) { o.clearComposingWithEscape = true; }
void alwaysUppercase(SmartOptions& o) { o.shiftAlwaysUppercase = true; }
void shiftAtLimit(SmartOptions& o) { o.shiftAtLimit = true; }

constexpr BopomofoLayout kStd = BopomofoLayout::Standard;
constexpr BopomofoLayout kHsu = BopomofoLayout::Hsu;
constexpr BopomofoLayout kEten = BopomofoLayout::Eten;
constexpr BopomofoLayout kPinyin = BopomofoLayout::HanyuPinyin;

// On the Standard layout: su3 你, cl3 好, 5j/␣ 中, jp6 文, a8␣ 媽; cl␣ (ㄏㄠ) has no candidate.
struct KeyCase {
  // cursor counts readings, while textCursor counts characters of the visible text before the
  // caret. In "你ㄓㄨ好" with the cursor after 你, cursor is 1 but textCursor is 3. readings and
  // candidates are joined with '|', and an empty candidates string means no list is open.
  const char* name;
  BopomofoLayout layout;
  OptionsEdit edit;
  const char* script;
  const char* visible;
  std::size_t cursor;
  std::size_t textCursor;
  const char* readings;
  const char* commit;  // of every step
  bool handled;        // of the last step
  bool beep;           // of the last step
  const char* candidates = "";
};

// The rows whose last key is not handled are those with nothing composed, or a key release, or a
// Control key with nothing to insert. In each, the key is left to the host instead of producing a
// beep. "cl␣" shows a refused syllable staying typed, so the visible ㄏㄠ has textCursor 2 while
// there are 0 readings.
const KeyCase kKeyCases[] = {
    // Syllables, the cursor and the typed syllable.
    {"syllables convert", kStd, nullptr, "su3 cl3", "你好", 2, 2, R"(\O|:W)", "", true, false},
    {"typed syllable inside a word", kStd, nullptr, "su3 cl3 <left> 5j", "你ㄓㄨ好", 1, 3, R"(\O|:W)", "", true, false},
    {"completed at the cursor", kStd, nullptr, "su3 cl3 <left> 5j/␣", "你中好", 2, 2, R"(\O|9>|:W)", "", true, false},
    {"selection returns to end inserts at the end", kStd, returnsToEnd, "su3 cl3 <home> 5j/␣", "你好中", 3, 3,
     R"(\O|:W|9>)", "", true, false},
    {"refused syllable beeps and stays typed", kStd, nullptr, "cl␣", "ㄏㄠ", 0, 2, "", "", true, true},
    {"Return completes a typed syllable", kStd, nullptr, "a8 <return>", "媽", 1, 1, "<1", "", true, false},
    {"Down completes a typed syllable", kStd, nullptr, "a8 <down>", "媽", 1, 1, "<1", "", true, false},
    // Deleting.
    {"Escape drops the typed syllable", kStd, nullptr, "su3 cl <esc>", "你", 1, 1, R"(\O)", "", true, false},
    {"Backspace inside a syllable", kStd, nullptr, "su3 cl <bs>", "你ㄏ", 1, 2, R"(\O)", "", true, false},
    {"Backspace removes the reading before the cursor", kStd, nullptr, "su3 cl3 <left> <bs>", "好", 0, 0, ":W", "",
     true, false},
    {"Backspace at 0 beeps", kStd, nullptr, "su3 <home> <bs>", "你", 0, 0, R"(\O)", "", true, true},
    {"Backspace with nothing composed", kStd, nullptr, "<bs>", "", 0, 0, "", "", false, false},
    {"Delete removes the reading at the cursor", kStd, nullptr, "su3 cl3 <home> <del>", "好", 0, 0, ":W", "", true,
     false},
    {"Delete at the end beeps", kStd, nullptr, "su3 <del>", "你", 1, 1, R"(\O)", "", true, true},
    {"Delete while typing beeps", kStd, nullptr, "su <del>", "ㄋㄧ", 0, 2, "", "", true, true},
    {"Delete with nothing composed", kStd, nullptr, "<del>", "", 0, 0, "", "", false, false},
    {"Escape with readings beeps", kStd, nullptr, "su3 <esc>", "你", 1, 1, R"(\O)", "", true, true},
    {"Escape clears when asked", kStd, escapeClears, "su3 cl <esc> <esc>", "", 0, 0, "", "", true, false},
    {"Escape with nothing composed", kStd, nullptr, "<esc>", "", 0, 0, "", "", false, false},
    // Moving.
    {"Left at 0 beeps", kStd, nullptr, "su3 <home> <left>", "你", 0, 0, R"(\O)", "", true, true},
    {"Right at the end beeps", kStd, nullptr, "su3 <right>", "你", 1, 1, R"(\O)", "", true, true},
    {"Home at 0 beeps", kStd, nullptr, "su3 <home> <home>", "你", 0, 0, R"(\O)", "", true, true},
    {"End at the end beeps", kStd, nullptr, "su3 <end>", "你", 1, 1, R"(\O)", "", true, true},
    {"Right moves", kStd, nullptr, "su3 cl3 <home> <right>", "你好", 1, 1, R"(\O|:W)", "", true, false},
    {"arrows while typing beep", kStd, nullptr, "su3 cl <left>", "你ㄏㄠ", 1, 3, R"(\O)", "", true, true},
    {"arrows with nothing composed", kStd, nullptr, "<left>", "", 0, 0, "", "", false, false},
    {"Tab while composing beeps", kStd, nullptr, "su <tab>", "ㄋㄧ", 0, 2, "", "", true, true},
    {"Page Down with nothing composed", kStd, nullptr, "<pgdn>", "", 0, 0, "", "", false, false},
    {"Control key while composing beeps", kStd, nullptr, "su3 C-<left>", "你", 1, 1, R"(\O)", "", true, true},
    {"Control key with nothing composed", kStd, nullptr, "C-<left>", "", 0, 0, "", "", false, false},
    {"key release", kStd, nullptr, "su3 R-<bs>", "你", 1, 1, R"(\O)", "", false, false},
    {"Shift with another key is ignored", kStd, nullptr, "su3 cl3 S-<bs>", "你", 1, 1, R"(\O)", "", true, false},
    // Return and Space.
    {"Return commits everything", kStd, nullptr, "su3 cl3 <return>", "", 0, 0, "", "你好", true, false},
    {"commit all puts the typed syllable at the cursor", kStd, nullptr, "su3 cl3 <left> 5j #all", "", 0, 0, "",
     "你ㄓㄨ好", true, false},
    {"Return with nothing composed", kStd, nullptr, "<return>", "", 0, 0, "", "", false, false},
    {"Down with nothing composed", kStd, nullptr, "<down>", "", 0, 0, "", "", false, false},
    {"Space with nothing composed", kStd, nullptr, "<space>", "", 0, 0, "", "", false, false},
    {"Space with Caps Lock commits a space", kStd, nullptr, "L-<space>", "", 0, 0, "", " ", true, false},
    {"Space that opens nothing commits a space", kStd, spaceStaysText, "<space>", "", 0, 0, "", " ", true, false},
    {"Space that opens nothing passes through", kStd, spaceStaysText, "su3 <space>", "你 ", 2, 2,
     R"(\O|_passthru_space )", "", true, false},
    {"a typed space is the Space key", kStd, spaceStaysText, "su3 ␣", "你 ", 2, 2, R"(\O|_passthru_space )", "", true,
     false},
    // Shift, Caps Lock and pass-through.
    {"Shift letter passes through", kStd, nullptr, "su3 S-A", "你A", 2, 2, R"(\O|_passthru_A )", "", true, false},
    {"Shift letter with nothing composed", kStd, nullptr, "S-A", "", 0, 0, "", "A", true, false},
    {"Shift keeps a lower-case letter", kStd, nullptr, "su3 S-a", "你a", 2, 2, R"(\O|_passthru_a )", "", true, false},
    {"Shift always upper case", kStd, alwaysUppercase, "su3 S-a", "你A", 2, 2, R"(\O|_passthru_A )", "", true, false},
    {"Caps Lock passes characters", kStd, nullptr, "su3 L-a L-1", "你a1", 3, 3, R"(\O|_passthru_a |_passthru_1 )", "",
     true, false},
    {"Caps Lock with nothing composed", kStd, nullptr, "L-1", "", 0, 0, "", "1", true, false},
    {"Shift with a layout key composes", kStd, nullptr, "S-1", "ㄅ", 0, 1, "", "", true, false},
    {"keypad digit composes", kStd, nullptr, "K-1", "ㄅ", 0, 1, "", "", true, false},
    {"keypad with Control", kStd, nullptr, "su3 K-C-1", "你", 1, 1, R"(\O)", "", false, false},
    {"upper case without Shift passes through", kStd, nullptr, "su3 A", "你A", 2, 2, R"(\O|_passthru_A )", "", true,
     false},
    {"upper case with nothing composed", kStd, nullptr, "A", "", 0, 0, "", "A", true, false},
    {"Command while composing beeps", kStd, nullptr, "su3 M-a", "你", 1, 1, R"(\O)", "", true, true},
    {"Command with nothing composed", kStd, nullptr, "M-a", "", 0, 0, "", "", false, false},
    {"Alt while composing beeps", kStd, nullptr, "su3 A-a", "你", 1, 1, R"(\O)", "", true, true},
    {"Alt with nothing composed", kStd, nullptr, "A-a", "", 0, 0, "", "", false, false},
    {"character release", kStd, nullptr, "su3 R-a", "你", 1, 1, R"(\O)", "", false, false},
    // Control chords.
    {"Control chord inserts its reading", kStd, nullptr, "su3 C-x", "你※", 2, 2, R"(\O|_ctrl_x)", "", true, false},
    {"Control chord with nothing composed", kStd, nullptr, "C-x", "※", 1, 1, "_ctrl_x", "", true, false},
    {"Control chord without candidates beeps", kStd, nullptr, "su3 C-y", "你", 1, 1, R"(\O)", "", true, true},
    {"Control chord without candidates", kStd, nullptr, "C-y", "", 0, 0, "", "", false, false},
    {"Control while typing beeps", kStd, nullptr, "su C-x", "ㄋㄧ", 0, 2, "", "", true, true},
    {"Control with Caps Lock", kStd, nullptr, "L-C-x", "", 0, 0, "", "", false, false},
    {"Control 1 opens the punctuation list", kStd, nullptr, "C-1", "，", 1, 1, "_punctuation_list", "", true, false,
     "，|、"},
    {"Control Alt chord opens its list", kStd, nullptr, "su3 C-A-x", "你→", 2, 2, R"(\O|_ctrl_opt_x)", "", true, false,
     "→|←"},
    {"a chord inside the composition opens its own list", kStd, nullptr, "su3 cl3 <left> C-1", "你，好", 2, 2,
     R"(\O|_punctuation_list|:W)", "", true, false, "，|、"},
    {"a chord inside opens its own list ending at the cursor", kStd, cursorAtEnd, "su3 cl3 <left> C-1", "你，好", 2, 2,
     R"(\O|_punctuation_list|:W)", "", true, false, "，|、"},
    // Punctuation.
    {"punctuation of the layout", kStd, nullptr, "su3 !", "你！", 2, 2, R"(\O|_punctuation_Standard_!)", "", true,
     false},
    {"punctuation of another layout", kHsu, nullptr, "!", "﹗", 1, 1, "_punctuation_Hsu_!", "", true, false},
    {"punctuation of every layout", kEten, nullptr, "「", "「", 1, 1, "_punctuation_「", "", true, false},
    {"punctuation without candidates passes", kEten, nullptr, "!", "", 0, 0, "", "!", true, false},
    {"several candidates open no list", kStd, nullptr, "su3 [", "你「", 2, 2, R"(\O|_punctuation_[)", "", true, false},
    {"non-ASCII punctuation drops the typed syllable", kStd, nullptr, "su3 cl 「", "你「", 2, 2,
     R"(\O|_punctuation_「)", "", true, false},
    {"ASCII non-key while typing beeps", kStd, nullptr, "su3 cl [", "你ㄏㄠ", 1, 3, R"(\O)", "", true, true},
    {"q on Hsu with nothing composed", kHsu, nullptr, "q", "", 0, 0, "", "q", true, false},
    // Hanyu Pinyin.
    {"pinyin converts", kPinyin, nullptr, "ni3 hao3", "你好", 2, 2, R"(\O|:W)", "", true, false},
    {"pinyin spelling at the cursor", kPinyin, nullptr, "ni3 ma", "你ma", 1, 3, R"(\O)", "", true, false},
    {"lone tone digit is swallowed", kPinyin, nullptr, "3", "", 0, 0, "", "", true, false},
    {"pinyin commit all", kPinyin, nullptr, "ni3 ma #all", "", 0, 0, "", "你ma", true, false},
    // Direct text.
    {"direct text with nothing composed", kStd, nullptr, "#text=abc", "", 0, 0, "", "abc", true, false},
    {"direct text is one reading", kStd, nullptr, "su3 #text=abc", "你abc", 2, 4, R"(\O|_passthru_abc )", "", true,
     false},
    {"direct space", kStd, nullptr, "su3 #text=␣", "你 ", 2, 2, R"(\O|_passthru_space )", "", true, false},
    {"direct text drops the typed syllable", kStd, nullptr, "su3 cl #text=x", "你x", 2, 2, R"(\O|_passthru_x )", "",
     true, false},
    // Candidates.
    {"Down opens the list after the cursor", kStd, nullptr, "5j/␣ jp6 <down>", "中文", 2, 2, "9>|GK", "", true, false,
     "中文|文|聞|蚊|紋"},
    {"Down opens when Space does not", kStd, spaceStaysText, "5j/␣ jp6 <down>", "中文", 2, 2, "9>|GK", "", true, false,
     "中文|文|聞|蚊|紋"},
    {"Space opens the list", kStd, nullptr, "5j/␣ jp6 <space>", "中文", 2, 2, "9>|GK", "", true, false,
     "中文|文|聞|蚊|紋"},
    {"a single candidate beeps", kStd, nullptr, "a8␣ <down>", "媽", 1, 1, "<1", "", true, true},
    {"list ending at the cursor", kStd, cursorAtEnd, "5j/␣ jp6 <home> <down>", "中文", 0, 0, "9>|GK", "", true, false,
     "中|忠|鐘"},
    {"target reading", kStd, nullptr, "5j/␣ jp6 #open=0", "中文", 0, 0, "9>|GK", "", true, false, "中文|中|忠|鐘"},
    {"target with the cursor at the end", kStd, cursorAtEnd, "5j/␣ jp6 #open=0", "中文", 1, 1, "9>|GK", "", true, false,
     "中|忠|鐘"},
    {"open while typing beeps", kStd, nullptr, "5j/␣ jp #open", "中ㄨㄣ", 1, 3, "9>", "", true, true},
    {"open with nothing composed", kStd, nullptr, "#open", "", 0, 0, "", "", false, false},
    {"selection moves after its node", kStd, nullptr, "5j/␣ jp6 #open=0 #select=2", "忠文", 1, 1, "9>|GK", "", true,
     false},
    {"selection keeps the cursor at the end", kStd, cursorAtEnd, "5j/␣ jp6 #open=0 #select=1", "忠文", 1, 1, "9>|GK",
     "", true, false},
    {"selection returns to the end", kStd, returnsToEnd, "5j/␣ jp6 #open=0 #select=2", "忠文", 2, 2, "9>|GK", "", true,
     false},
    {"a key closes the list", kStd, nullptr, "5j/␣ jp6 <down> <left>", "中文", 1, 1, "9>|GK", "", true, false},
};

// The final check requires that no row ever asks to delete backward, send Return, discard the
// composition or show phrase feedback.
TEST_F(SmartCompositionTest, KeysAndCharacters) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    reset(c.layout, c.edit);
    const Outcome outcome = run(c.script);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(composition_.visibleText(), c.visible);
    EXPECT_EQ(composition_.cursor(), c.cursor);
    EXPECT_EQ(composition_.cursorTextOffset(), c.textCursor);
    EXPECT_EQ(joined(composition_.readings()), c.readings);
    EXPECT_EQ(outcome.commit, c.commit);
    EXPECT_EQ(outcome.last.handled, c.handled);
    EXPECT_EQ(outcome.last.beep, c.beep);
    EXPECT_EQ(joined(candidateTexts()), c.candidates);
    EXPECT_FALSE(outcome.last.deleteBackward || outcome.last.sendReturn || outcome.last.discardComposition ||
                 outcome.last.phraseFeedback);
  }
}
// anchor is where a Shift-extended marking started, and nullopt when no marking is active. marked
// is what markedPhrase() reports at the end.
struct MarkCase {
  const char* name;
  const char* script;
  std::size_t cursor;
  std::optional<std::size_t> anchor;
  const char* readings;
  bool handled;
  bool beep;
  std::optional<MarkedPhrase> marked;
};

// su3 cl3 5j/␣ gives 你好中 over \O :W 9>, 你好 being one word.
const MarkCase kMarkCases[] = {
    {"Shift Left twice marks two readings", "su3 cl3 5j/␣ S-<left> S-<left>", 1, 3, R"(\O|:W|9>)", true, false,
     MarkedPhrase{1, 2, 1, 2, ":W9>", "好中"}},
    {"back onto the anchor ends the marking", "su3 cl3 5j/␣ S-<left> S-<left> S-<right> S-<right>", 3, std::nullopt,
     R"(\O|:W|9>)", true, true, std::nullopt},
    {"a marking inside a word", "su3 cl3 S-<left>", 1, 2, R"(\O|:W)", true, false,
     MarkedPhrase{1, 1, 1, 1, ":W", "好"}},
    {"Shift Home from the end", "su3 cl3 5j/␣ S-<home>", 0, 3, R"(\O|:W|9>)", true, false,
     MarkedPhrase{0, 3, 0, 3, R"(\O:W9>)", "你好中"}},
    {"Left only ends the marking", "su3 cl3 5j/␣ S-<left> S-<left> <left>", 1, std::nullopt, R"(\O|:W|9>)", true, false,
     std::nullopt},
    {"Right only ends the marking", "su3 cl3 5j/␣ S-<left> S-<left> <right>", 1, std::nullopt, R"(\O|:W|9>)", true,
     false, std::nullopt},
    {"Escape only ends the marking", "su3 cl3 5j/␣ S-<left> <esc>", 2, std::nullopt, R"(\O|:W|9>)", true, false,
     std::nullopt},
    {"Backspace goes back to the anchor first", "su3 cl3 5j/␣ S-<left> S-<left> <bs>", 2, std::nullopt, R"(\O|:W)",
     true, true, std::nullopt},
    {"Shift arrows with nothing composed", "S-<left>", 0, std::nullopt, "", false, false, std::nullopt},
    {"Shift arrows while typing", "su3 cl S-<left>", 1, std::nullopt, R"(\O)", true, true, std::nullopt},
    {"typing keeps the marking", "su3 cl3 S-<left> 5j", 1, 2, R"(\O|:W)", true, false,
     MarkedPhrase{1, 1, 1, 1, ":W", "好"}},
    {"punctuation ends the marking at the anchor", "su3 cl3 S-<left> !", 3, std::nullopt,
     R"(\O|:W|_punctuation_Standard_!)", true, true, std::nullopt},
    {"direct text ends the marking", "su3 cl3 S-<left> #text=x", 3, std::nullopt, R"(\O|:W|_passthru_x )", true, true,
     std::nullopt},
    {"opening candidates ends the marking quietly", "su3 cl3 S-<left> #open", 1, std::nullopt, R"(\O|:W)", true, false,
     std::nullopt},
};

// Every row starts fresh on Standard and must commit nothing, since marking only selects readings.
TEST_F(SmartCompositionTest, Marking) {
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(c.name);
    reset(kStd, nullptr);
    const Outcome outcome = run(c.script);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(composition_.cursor(), c.cursor);
    EXPECT_EQ(composition_.markingAnchor(), c.anchor);
    EXPECT_EQ(joined(composition_.readings()), c.readings);
    EXPECT_EQ(outcome.last.handled, c.handled);
    EXPECT_EQ(outcome.last.beep, c.beep);
    EXPECT_EQ(composition_.markedPhrase(), c.marked);
    EXPECT_EQ(outcome.commit, "");
  }
}

// Starting at cursor 3, two Shift-Lefts mark readings 1 and 2. Return then ends the marking
// without committing and keeps the phrase pending until #take removes it.
TEST_F(SmartCompositionTest, ReturnLeavesTheMarkedPhrasePending) {
  Outcome outcome = run("su3 cl3 5j/␣ S-<left> S-<left> <return>");
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.commit, "");
  EXPECT_TRUE(outcome.last.handled);
  EXPECT_FALSE(outcome.last.beep);
  EXPECT_EQ(composition_.markingAnchor(), std::nullopt);
  EXPECT_EQ(composition_.visibleText(), "你好中");
  const MarkedPhrase expected{1, 2, 1, 2, ":W9>", "好中"};
  EXPECT_EQ(composition_.pendingMarkedPhrase(), expected);

  outcome = run("#take");
  EXPECT_EQ(outcome.taken, expected);
  EXPECT_EQ(composition_.pendingMarkedPhrase(), std::nullopt);

  // Clearing drops a pending phrase the session has not taken.
  ASSERT_EQ(run("S-<left> <return> #clear #take").error, "");
  EXPECT_EQ(composition_.pendingMarkedPhrase(), std::nullopt);
  EXPECT_EQ(composition_.visibleText(), "");
}

TEST_F(SmartCompositionTest, MarkingReachesSixReadingsEachWay) {
  // The limit is raised from its default, under which an eleventh reading commits the first
  // segment. Without this, twenty readings could not stay composed.
  options_.maxCompletedSyllables = 20;
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "su3 ";
  ASSERT_EQ(run(twenty + "<home>").error, "");
  for (int i = 0; i < 10; ++i) ASSERT_EQ(run("<right>").error, "");
  ASSERT_EQ(composition_.readings().size(), 20u);

  ASSERT_EQ(run("S-<home>").error, "");
  // Shift-Home from reading 10 stops six readings back at 4 rather than at 0.
  EXPECT_EQ(composition_.markingAnchor(), 10u);
  EXPECT_EQ(composition_.cursor(), 4u);
  ASSERT_EQ(run("S-<end>").error, "");
  // Shift-End replaces the leftward marking and stops six readings past the anchor, at 16 of 20. A
  // further Shift-Right stays there.
  EXPECT_EQ(composition_.cursor(), 16u);
  ASSERT_EQ(run("S-<right>").error, "");
  EXPECT_EQ(composition_.cursor(), 16u);
  const std::optional<MarkedPhrase> marked = composition_.markedPhrase();
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->readingStart, 10u);
  EXPECT_EQ(marked->readingSpan, 6u);
  EXPECT_EQ(marked->text, "你你你你你你");
}

// By default ten readings fit. An eleventh commits the leading segment, and with shiftAtLimit that
// happens at the tenth. A leading word such as 你好 leaves whole, and a pass-through space leaves
// together with the segment before it.
TEST_F(SmartCompositionTest, CompositionLimit) {
  struct Case {
    const char* name;
    OptionsEdit edit;
    const char* script;
    const char* commit;
    std::size_t count;
    const char* visible;
  };
  const std::string nine = "su3 su3 su3 su3 su3 su3 su3 su3 su3";
  const Case cases[] = {
      {"ten readings fit", nullptr, "su3 su3 su3 su3 su3 su3 su3 su3 su3 cl3", "", 10, "你你你你你你你你你好"},
      {"the eleventh commits the first segment", nullptr, "su3 su3 su3 su3 su3 su3 su3 su3 su3 su3 cl3", "你", 10,
       "你你你你你你你你你好"},
      {"shifting at the limit commits at the tenth", shiftAtLimit, "su3 su3 su3 su3 su3 su3 su3 su3 su3 cl3", "你", 9,
       "你你你你你你你你好"},
      {"a whole word leaves", nullptr, "su3 cl3 su3 su3 su3 su3 su3 su3 su3 su3 su3", "你好", 9, "你你你你你你你你你"},
      {"a space follows the committed segment", spaceStaysText, "su3 <space> su3 su3 su3 su3 su3 su3 su3 su3 su3",
       "你 ", 9, "你你你你你你你你你"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(kStd, c.edit);
    const Outcome outcome = run(c.script);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.commit, c.commit);
    EXPECT_EQ(composition_.readings().size(), c.count);
    // Every script types at the end, so the cursor must equal the reading count.
    EXPECT_EQ(composition_.cursor(), c.count);
    EXPECT_EQ(composition_.visibleText(), c.visible);
  }
}

TEST_F(SmartCompositionTest, CommittedSegmentsMoveCursorAndAnchorBack) {
  // Ten readings, a marking from 5 to 7, then a syllable typed at 7.
  ASSERT_EQ(run("su3 su3 su3 su3 su3 su3 su3 su3 su3 su3 <home> <right> <right> <right> <right> <right> "
                "S-<right> S-<right> cl3")
                .error,
            "");
  EXPECT_EQ(composition_.readings().size(), 10u);
  // Five Rights put the cursor at 5, and two Shift-Rights set the anchor to 5 and the cursor to 7.
  // Typing cl3 makes eleven readings with the cursor at 8, and committing the first reading moves
  // both back one, to 7 and 4.
  EXPECT_EQ(composition_.cursor(), 7u);
  EXPECT_EQ(composition_.markingAnchor(), 4u);
}

TEST_F(SmartCompositionTest, EditingInsideAChosenPhraseUndoesTheChoice) {
  // su3 cl3 ji3 ap7 are 你 好 我 們; the whole phrase is a rare candidate at the start.
  alterModel("INSERT INTO unigrams VALUES ('\\O:W}Q\\y', '你好我們', -9.0, -0.3);");
  struct Case {
    const char* name;
    const char* edit;  // after the choice, from the start of the composition
    const char* commit;
  };
  const Case cases[] = {
      {"Backspace inside the phrase", "<right> <right> <right> <bs>", "你好們"},
      {"Delete inside the phrase", "<right> <right> <del>", "你好們"},
      {"a syllable typed inside the phrase", "<right> <right> 5j/␣", "你好中我們"},
      {"Backspace at the phrase's end", "<end> <bs>", "你好我"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(kStd, nullptr);
    // All four readings are typed, and the list opens at the start so the four-reading phrase can
    // be among its candidates.
    ASSERT_EQ(run("su3 cl3 ji3 ap7 <home> #open").error, "");
    const std::vector<std::string> texts = candidateTexts();
    const auto phrase = std::find(texts.begin(), texts.end(), "你好我們");
    ASSERT_NE(phrase, texts.end()) << joined(texts);
    // The phrase's index is searched for rather than hard-coded, since the order of the list
    // follows the model's scores.
    const std::string choose = "#select=" + std::to_string(phrase - texts.begin());
    ASSERT_EQ(run(choose + " <home>").error, "");
    ASSERT_EQ(composition_.visibleText(), "你好我們");
    // Return commits everything, so the commit shows which words stand after the edit.
    const Outcome outcome = run(std::string(c.edit) + " <return>");
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.commit, c.commit);
  }
}

// Every script leaves two readings with the cursor at 2. A failed #open leaves no list. #select
// without a list fails, and an index of 5 in a five-item list fails but keeps the list open.
TEST_F(SmartCompositionTest, CandidateErrors) {
  struct Case {
    const char* name;
    const char* script;
    const char* error;
    const char* candidates;  // the list after the failure
  };
  const Case cases[] = {
      {"target past the readings", "5j/␣ jp6 <down> #open=2", "smart candidate target is outside completed readings",
       ""},
      {"no open list", "5j/␣ jp6 #select=0", "smart candidate index is outside the open list", ""},
      {"index past the list", "5j/␣ jp6 <down> #select=5", "smart candidate index is outside the open list",
       "中文|文|聞|蚊|紋"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(kStd, nullptr);
    EXPECT_EQ(run(c.script).error, c.error);
    EXPECT_EQ(joined(candidateTexts()), c.candidates);
    EXPECT_EQ(composition_.cursor(), 2u);
  }
}

TEST_F(SmartCompositionTest, SelectingACandidateTheWalkerLost) {
  ASSERT_EQ(run("5j/␣ jp6 <down>").error, "");
  // The walker is cleared without telling the composition, so the cached list still holds five
  // entries while the selected candidate's node is gone.
  composition_.walker().clear();
  EXPECT_EQ(run("#select=1").error, "smart candidate no longer belongs to the graph");
  EXPECT_EQ(composition_.candidates().size(), 5u);
}

// After switching to Hsu mid-composition, q opens the list at the start instead of composing. The
// two readings stay unchanged, with the candidates 你好 and 好.
TEST_F(SmartCompositionTest, QOnHsuOpensTheCandidates) {
  ASSERT_EQ(run("su3 cl3").error, "");
  use(kHsu);
  const Outcome outcome = run("q");
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(joined(candidateTexts()), "你好|好");
  EXPECT_EQ(joined(composition_.readings()), R"(\O|:W)");
  EXPECT_FALSE(outcome.last.beep);
}

TEST_F(SmartCompositionTest, RefusedDirectTextBeeps) {
  // A pass-through reading with an inner blank has no candidate.
  ASSERT_EQ(run("su3").error, "");
  OperationEffects effects = OperationEffects::forOperation();
  // Called directly so the step's own effects can be inspected. The call succeeds but beeps,
  // commits nothing and adds no reading, unlike "#text=abc", which becomes one reading.
  ASSERT_TRUE(composition_.insertPassthrough(*db_, "a b", options_, effects));
  EXPECT_TRUE(effects.beep);
  EXPECT_TRUE(effects.handled);
  EXPECT_EQ(effects.commit, "");
  EXPECT_EQ(joined(composition_.readings()), R"(\O)");
  EXPECT_EQ(composition_.cursor(), 1u);
}

// Every entry point copies options_.useBigrams into the walker before doing anything else. The
// scripts' own results are ignored, since some fail with nothing composed.
TEST_F(SmartCompositionTest, EntryPointsFollowTheBigramOption) {
  const char* scripts[] = {"<left>", "a", "!", "#open", "#select=0", "#text=x"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    reset(kStd, nullptr);
    ASSERT_TRUE(composition_.walker().useBigrams());
    options_.useBigrams = false;
    (void)run(script);
    EXPECT_FALSE(composition_.walker().useBigrams());
  }
  reset(kStd, nullptr);
  ASSERT_EQ(run("5j/␣ jp6 <down>").error, "");
  options_.useBigrams = false;
  // applySmartOptions alone also applies the setting and drops the open list.
  composition_.applySmartOptions(options_);
  EXPECT_FALSE(composition_.walker().useBigrams());
  EXPECT_TRUE(composition_.candidates().empty());
}

// Renaming the table makes every model query fail. Each script uses a key no earlier step looked
// up, so the query really reaches the database. The table is renamed back because the next row's
// "su3" runs on the same model.
TEST_F(SmartCompositionTest, ModelErrorsStopTheOperation) {
  struct Case {
    const char* name;
    const char* script;
  };
  // Each script needs a key the candidate cache has not seen.
  const Case cases[] = {
      {"completing a syllable", "cl3"},
      {"punctuation", "@"},
      {"a Control chord", "C-z"},
      {"direct text", "#text=xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(kStd, nullptr);
    ASSERT_EQ(run("su3").error, "");
    alterModel("ALTER TABLE unigrams RENAME TO hidden;");
    EXPECT_EQ(run(c.script).error, "model query failed: no such table: unigrams");
    alterModel("ALTER TABLE hidden RENAME TO unigrams;");
  }
}

}  // namespace
}  // namespace quillmark
