/*
 * Checks how the behavior and learning option groups map JSON keys to fields, and how they refuse
 * unknown keys. Key matching is exact, and the error lists the accepted keys. An unknown key is
 * refused the same way from a parsed JSON value and from the session configuration text. Only the
 * configuration path adds the position of the key. Keys written with JSON unicode escapes match
 * once the escapes are read, and they set the intended fields.
 */
#include "engine/session_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/session_config.h"
#include "tests/support/json_test_util.h"

namespace quillmark {
namespace {

using testing::outcomeOfValue;

constexpr std::string_view kBehaviorKeys = "`ignore_caps_lock_in_chinese` or `literal_keypad`";
constexpr std::string_view kLearningKeys = "one of `user_phrases`, `candidate_overrides`, `bigrams`, `table_learning`";

// Each key maps to its field index in the order the keys are listed in the error text. A change of
// case or a trailing blank is refused.
TEST(SessionOptions, KeysOfTheOptionGroups) {
  struct Row {
    JsonResult<std::size_t> (*lookup)(std::string_view);
    std::string_view key;
    std::size_t index;
  };
  const Row rows[] = {
      {BehaviorOptions::fieldFromKey, "ignore_caps_lock_in_chinese", 0},
      {BehaviorOptions::fieldFromKey, "literal_keypad", 1},
      {LearningOptions::fieldFromKey, "user_phrases", 0},
      {LearningOptions::fieldFromKey, "candidate_overrides", 1},
      {LearningOptions::fieldFromKey, "bigrams", 2},
      {LearningOptions::fieldFromKey, "table_learning", 3},
  };
  for (const Row& row : rows) EXPECT_EQ(*row.lookup(row.key), row.index) << row.key;

  EXPECT_EQ(BehaviorOptions::fieldFromKey("Literal_keypad").error().toString(),
            "unknown field `Literal_keypad`, expected " + std::string(kBehaviorKeys));
  EXPECT_EQ(LearningOptions::fieldFromKey("bigrams ").error().toString(),
            "unknown field `bigrams `, expected " + std::string(kLearningKeys));
}

// The same key refused on both paths: from the configuration text (with the
// position of the key) and from an operation's parsed value (without).
TEST(SessionOptions, UnknownKeysOnBothPaths) {
  struct Case {
    std::string_view group;  // "behaviors" or "learning"
    std::string_view input;
    std::string value;   // outcome on the value path
    std::string config;  // outcome of {"<group>":<input>} as a session configuration
  };
  // The column points at the closing quote of the unknown key inside the wrapped text. For
  // example, {"behaviors": is 13 characters and {"literal-keypad" is 17 more, which gives column
  // 30.
  const Case cases[] = {
      {"behaviors", R"({"literal-keypad":false})",
       "unknown field `literal-keypad`, expected " + std::string(kBehaviorKeys),
       "unknown field `literal-keypad`, expected " + std::string(kBehaviorKeys) + " at line 1 column 30"},
      {"learning", R"({"user_phrase":true})", "unknown field `user_phrase`, expected " + std::string(kLearningKeys),
       "unknown field `user_phrase`, expected " + std::string(kLearningKeys) + " at line 1 column 26"},
      // The key is refused before its value is looked at.
      {"learning", R"({"bogus":null})", "unknown field `bogus`, expected " + std::string(kLearningKeys),
       "unknown field `bogus`, expected " + std::string(kLearningKeys) + " at line 1 column 20"},
      {"behaviors", R"({"literal_\u006beypad":false})", "ok", "ok"},
      {"learning", R"({"\u0062igrams":true,"user_phrases":false})", "ok", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const bool behaviors = c.group == "behaviors";
    EXPECT_EQ(behaviors ? outcomeOfValue(c.input, BehaviorOptions::fromJsonValue)
                        : outcomeOfValue(c.input, LearningOptions::fromJsonValue),
              c.value);
    // Wraps the input as the value of its group so it goes through the full configuration reader.
    auto config = readSessionConfig("{\"" + std::string(c.group) + "\":" + std::string(c.input) + "}");
    EXPECT_EQ(config ? "ok" : config.error().toString(), c.config);
  }
  // Escaped keys must also reach their fields: literal_keypad is read as false and bigrams as
  // true.
  auto config = readSessionConfig(R"({"behaviors":{"literal_\u006beypad":false},"learning":{"\u0062igrams":true}})");
  EXPECT_FALSE(config->behaviors.literalKeypad);
  EXPECT_TRUE(config->learning.bigrams);
}

}  // namespace
}  // namespace quillmark
