// SPDX-License-Identifier: LGPL-2.1-or-later
// Key lookups of the option groups (behaviours, learning, modifiers) and of the
// "character" and "finish_composition" operation bodies, on every path that
// reads them.
#include "engine/messages/session_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "engine/messages/input_operation.h"
#include "engine/messages/session_config.h"
#include "tests/support/json_test_util.h"

namespace quillmark {
namespace {

using testing::outcomeOfValue;

// Two-key groups list their keys with "or", larger ones with "one of".
constexpr std::string_view kBehaviorKeys = "`ignore_caps_lock_in_chinese` or `literal_keypad`";
constexpr std::string_view kLearningKeys = "one of `user_phrases`, `candidate_overrides`, `bigrams`, `table_learning`";
constexpr std::string_view kModifierKeys =
    "one of `shift`, `control`, `alt`, `command`, `caps_lock`, `num_lock`, `keypad`, `repeat`, `release`";
constexpr std::string_view kCharacterKeys = "`text` or `modifiers`";
constexpr std::string_view kFinishKeys =
    "one of `complete_reading`, `select_highlighted_candidate`, `discard_table_code`";

std::string unknown(std::string_view key, std::string_view keys) {
  return "unknown field `" + std::string(key) + "`, expected " + std::string(keys);
}

// Each lookup returns the zero-based position of a key in its listed order, or an unknown-field
// error; matching is exact, so case, singular forms, hyphens and abbreviations are refused.
TEST(OptionKeys, EveryLookup) {
  using Lookup = JsonResult<std::size_t> (*)(std::string_view);
  struct Row {
    Lookup lookup;
    std::string_view key;
    std::string expected;  // the field index, or the error text
  };
  const Lookup behaviors = BehaviorOptions::fieldFromKey;
  const Lookup learning = LearningOptions::fieldFromKey;
  const Lookup modifiers = Modifiers::fieldFromKey;
  const Lookup character = InputOperation::characterFieldFromKey;
  const Lookup finish = InputOperation::finishCompositionFieldFromKey;
  const Row rows[] = {
      {behaviors, "ignore_caps_lock_in_chinese", "0"},
      {behaviors, "literal_keypad", "1"},
      {behaviors, "literal-keypad", unknown("literal-keypad", kBehaviorKeys)},
      {learning, "user_phrases", "0"},
      {learning, "candidate_overrides", "1"},
      {learning, "bigrams", "2"},
      {learning, "table_learning", "3"},
      {learning, "user_phrase", unknown("user_phrase", kLearningKeys)},
      {modifiers, "shift", "0"},
      {modifiers, "control", "1"},
      {modifiers, "alt", "2"},
      {modifiers, "command", "3"},
      {modifiers, "caps_lock", "4"},
      {modifiers, "num_lock", "5"},
      {modifiers, "keypad", "6"},
      {modifiers, "repeat", "7"},
      {modifiers, "release", "8"},
      {modifiers, "Shift", unknown("Shift", kModifierKeys)},
      {modifiers, "ctrl", unknown("ctrl", kModifierKeys)},
      {character, "text", "0"},
      {character, "modifiers", "1"},
      {character, "modifier", unknown("modifier", kCharacterKeys)},
      {character, "type", unknown("type", kCharacterKeys)},
      {finish, "complete_reading", "0"},
      {finish, "select_highlighted_candidate", "1"},
      {finish, "discard_table_code", "2"},
      {finish, "complete", unknown("complete", kFinishKeys)},
  };
  for (const Row& row : rows) {
    auto index = row.lookup(row.key);
    // Both outcomes become one string so a single expected column can hold either an index or an
    // error.
    EXPECT_EQ(index ? std::to_string(*index) : index.error().toString(), row.expected) << row.key;
  }
}

// Reduces a parsed operation to a short string: finish_composition as its three flags in order,
// key as its shift flag, anything else as ok.
std::string operationOutcome(std::string_view text) {
  auto operation = InputOperation::fromJson(text);
  if (!operation) return operation.error().toString();
  if (const auto* finish = std::get_if<InputOperation::FinishComposition>(&operation->kind)) {
    return std::string("finish ") + (finish->completeReading ? "1" : "0") +
           (finish->selectHighlightedCandidate ? "1" : "0") + (finish->discardTableCode ? "1" : "0");
  }
  if (const auto* key = std::get_if<InputOperation::Key>(&operation->kind)) {
    return std::string("key shift=") + (key->modifiers.shift ? "1" : "0");
  }
  return "ok";
}

TEST(OptionKeys, ExamplesThroughTheirReaders) {
  struct Case {
    std::string_view text;
    std::string expected;
  };
  const Case operations[] = {
      {R"({"type":"key","key":"space","modifiers":{"Shift":true}})", unknown("Shift", kModifierKeys)},
      {R"({"type":"key","key":"space","modifiers":{"ctrl":true}})", unknown("ctrl", kModifierKeys)},
      {R"({"type":"key","key":"space","modifiers":{"bogus":null}})", unknown("bogus", kModifierKeys)},
      {R"({"type":"key","key":"space","modifiers":{"\u0073hift":true}})", "key shift=1"},
      {R"({"type":"character","text":"a","modifier":{}})", unknown("modifier", kCharacterKeys)},
      {R"({"type":"finish_composition","complete":true})", unknown("complete", kFinishKeys)},
      {R"({"type":"finish_composition"})", "finish 000"},
  };
  for (const Case& c : operations) EXPECT_EQ(operationOutcome(c.text), c.expected) << c.text;

  // The option groups are read from an operation's value and from the
  // configuration text, where the error stands after the key.
  struct GroupCase {
    std::string_view group;  // "behaviors" or "learning"
    std::string_view input;
    std::string value;
    std::string config;  // {"<group>":<input>} as a session configuration
  };
  // The column is just past the unknown key in the wrapped text; for example {"behaviors": is 13
  // characters and {"literal-keypad" is 17 more, giving column 30, and {"learning": plus
  // {"user_phrase" gives 12 + 14 = 26.
  const GroupCase groups[] = {
      {"behaviors", R"({"literal-keypad":false})", unknown("literal-keypad", kBehaviorKeys),
       unknown("literal-keypad", kBehaviorKeys) + " at line 1 column 30"},
      {"learning", R"({"user_phrase":true})", unknown("user_phrase", kLearningKeys),
       unknown("user_phrase", kLearningKeys) + " at line 1 column 26"},
      {"learning", R"({"bogus":null})", unknown("bogus", kLearningKeys),
       unknown("bogus", kLearningKeys) + " at line 1 column 20"},
      {"behaviors", R"({"literal_\u006beypad":false})", "ok", "ok"},
      {"learning", R"({"\u0062igrams":true,"user_phrases":false})", "ok", "ok"},
  };
  for (const GroupCase& c : groups) {
    SCOPED_TRACE(c.input);
    const bool behaviors = c.group == "behaviors";
    EXPECT_EQ(behaviors ? outcomeOfValue(c.input, BehaviorOptions::fromJsonValue)
                        : outcomeOfValue(c.input, LearningOptions::fromJsonValue),
              c.value);
    // Wraps the input as the only member of a configuration, so the group is read through the
    // configuration text path.
    auto config = readSessionConfig("{\"" + std::string(c.group) + "\":" + std::string(c.input) + "}");
    EXPECT_EQ(config ? "ok" : config.error().toString(), c.config);
  }
  // Escaped keys set the named fields through the configuration path as well, turning
  // literal_keypad off and bigrams on.
  auto config = readSessionConfig(R"({"behaviors":{"literal_\u006beypad":false},"learning":{"\u0062igrams":true}})");
  EXPECT_FALSE(config->behaviors.literalKeypad);
  EXPECT_TRUE(config->learning.bigrams);
}

}  // namespace
}  // namespace quillmark
