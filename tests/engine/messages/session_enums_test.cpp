// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/session_enums.h"

#include <gtest/gtest.h>

#include "engine/messages/session_options.h"
#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::outcomeOfValue;
using testing::PathsCase;
using testing::tableReader;

// The names a BopomofoLayout is read from, in the order the unknown-variant error lists them; each
// layout has a capitalised spelling and a lowercase one, and HanyuPinyin has four.
constexpr std::string_view kLayoutNames =
    "one of `Standard`, `standard`, `Hsu`, `hsu`, `ETen`, `eten`, `ETen26`, `eten26`, `HanyuPinyin`, "
    "`hanyu_pinyin`, `hanyupinyin`, `pinyin`";
// "enter" and "return" both read as Key::Return, as the first test checks.
constexpr std::string_view kKeyNames =
    "one of `enter`, `return`, `space`, `backspace`, `escape`, `delete`, `tab`, `left`, `right`, `up`, `down`, "
    "`home`, `end`, `page_up`, `page_down`";
constexpr std::string_view kMethodNames = "one of `traditional`, `smart`, `cangjie`, `simplex`";

// Reading a name and writing it back with jsonName normalises aliases, for example "ETen26" reads
// as Eten26 and is written "eten26".
TEST(SessionEnums, AcceptedNamesReadAsTheirValues) {
  struct LayoutCase {
    std::string_view name;
    BopomofoLayout value;
    std::string_view written;
  };
  const LayoutCase layouts[] = {
      {"Standard", BopomofoLayout::Standard, "standard"},
      {"standard", BopomofoLayout::Standard, "standard"},
      {"Hsu", BopomofoLayout::Hsu, "hsu"},
      {"hsu", BopomofoLayout::Hsu, "hsu"},
      {"ETen", BopomofoLayout::Eten, "eten"},
      {"eten", BopomofoLayout::Eten, "eten"},
      {"ETen26", BopomofoLayout::Eten26, "eten26"},
      {"eten26", BopomofoLayout::Eten26, "eten26"},
      {"HanyuPinyin", BopomofoLayout::HanyuPinyin, "hanyu_pinyin"},
      {"hanyu_pinyin", BopomofoLayout::HanyuPinyin, "hanyu_pinyin"},
      {"hanyupinyin", BopomofoLayout::HanyuPinyin, "hanyu_pinyin"},
      {"pinyin", BopomofoLayout::HanyuPinyin, "hanyu_pinyin"},
  };
  for (const LayoutCase& c : layouts) {
    auto value = enumFromName<BopomofoLayout>(c.name);
    ASSERT_TRUE(value) << c.name;
    EXPECT_EQ(*value, c.value);
    EXPECT_EQ(jsonName(*value), c.written);
  }
  // "enter" is accepted as an alias and reads as the same value as "return".
  EXPECT_EQ(*enumFromName<Key>("enter"), Key::Return);
  EXPECT_EQ(*enumFromName<Key>("return"), Key::Return);
  EXPECT_EQ(*enumFromName<Key>("page_down"), Key::PageDown);
  EXPECT_EQ(jsonName(InputMethod::Simplex), "simplex");
  EXPECT_EQ(jsonName(BehaviorProfile::Touch), "touch");
}

// Matching is exact: a change of case, a leading space or a hyphen for an underscore is refused,
// and so is a name valid only for another enum, such as "touch" for a method or "smart" for a
// layout.
TEST(SessionEnums, RefusedNamesListEveryAcceptedName) {
  struct Case {
    std::string_view name;
    std::string (*lookup)(std::string_view);
    std::string_view names;
  };
  // Each lambda reads the error without checking for success, so every listed name must be one
  // that is refused.
  auto method = [](std::string_view n) { return enumFromName<InputMethod>(n).error().toString(); };
  auto profile = [](std::string_view n) { return enumFromName<BehaviorProfile>(n).error().toString(); };
  auto layout = [](std::string_view n) { return enumFromName<BopomofoLayout>(n).error().toString(); };
  auto key = [](std::string_view n) { return enumFromName<Key>(n).error().toString(); };
  const Case cases[] = {
      {"Traditional", method, kMethodNames},
      {"Smart", method, kMethodNames},
      {"touch", method, kMethodNames},
      {"Desktop", profile, "`desktop` or `touch`"},
      {"mobile", profile, "`desktop` or `touch`"},
      {"STANDARD", layout, kLayoutNames},
      {"Eten", layout, kLayoutNames},
      {"Hanyu_Pinyin", layout, kLayoutNames},
      {"Pinyin", layout, kLayoutNames},
      {"smart", layout, kLayoutNames},
      {" pinyin", layout, kLayoutNames},
      {"hanyu-pinyin", layout, kLayoutNames},
      {"Return", key, kKeyNames},
      {"PageUp", key, kKeyNames},
  };
  for (const Case& c : cases) {
    // Errors from a bare name lookup carry no line or column.
    EXPECT_EQ(c.lookup(c.name), "unknown variant `" + std::string(c.name) + "`, expected " + std::string(c.names));
  }
}

// Compared with the value path, the text path adds positions, insists on a null payload inside the
// map form, and reports a bare integer, an empty map or an array as "expected value" instead of a
// specific type error.
TEST(SessionEnums, ConfigurationTextAndOperationValueDiffer) {
  // The text path reads a member of the session configuration, the value path
  // the field of an operation.
  const PathsCase cases[] = {
      {R"("mobile")", "unknown variant `mobile`, expected `desktop` or `touch` at line 1 column 8",
       "unknown variant `mobile`, expected `desktop` or `touch`"},
      {R"({"touch":null})", "ok", "ok"},
      {R"({"touch":{}})", "invalid type: map, expected unit at line 1 column 9", "ok"},
      {"1", "expected value at line 1 column 1", "invalid type: integer `1`, expected string or map"},
      {"{}", "expected value at line 1 column 2", "invalid value: map, expected map with a single key"},
      {"[\"touch\"]", "expected value at line 1 column 1", "invalid type: sequence, expected string or map"},
  };
  // tableReader is given the text reader and the value reader as template arguments, and the
  // member name "profile".
  testing::runPathsCases(tableReader<&enumFromJson<BehaviorProfile>, &enumFromJsonValue<BehaviorProfile>>("profile"),
                         cases);
  EXPECT_EQ(outcomeOfValue("1", enumFromJsonValue<InputMethod>), "invalid type: integer `1`, expected string or map");
  EXPECT_EQ(outcomeOfValue("2", enumFromJsonValue<Key>), "invalid type: integer `2`, expected string or map");
  // A known variant key with a non-null payload is refused as not a unit.
  EXPECT_EQ(outcomeOfValue(R"({"smart":1})", enumFromJsonValue<InputMethod>),
            "invalid type: integer `1`, expected unit");
  // On the value path an empty map is accepted as a variant's payload, unlike on the text path
  // where {"touch":{}} is refused.
  EXPECT_EQ(outcomeOfValue(R"({"pinyin":{}})", enumFromJsonValue<BopomofoLayout>), "ok");
}

// Behaviors read from an object or an array of at most two booleans; three elements fail as
// trailing characters at column 13 on the text path, where ] was due, and as an invalid length on
// the value path.
TEST(SessionOptions, BehaviorAndLearningRecords) {
  const PathsCase behaviors[] = {
      {"{}", "ok", "ok"},
      {"[]", "ok", "ok"},
      {"[true]", "ok", "ok"},
      {"[true,false,true]", "trailing characters at line 1 column 13",
       "invalid length 3, expected 2 elements in sequence"},
      {"[true,false true]", "expected `,` or `]` at line 1 column 13", ""},
      {R"({"literal_keypad":1})", "invalid type: integer `1`, expected a boolean at line 1 column 19",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"literal_keypad":"no"})", "invalid type: string \"no\", expected a boolean at line 1 column 22",
       "invalid type: string \"no\", expected a boolean"},
      {R"({"capslock":true})",
       "unknown field `capslock`, expected `ignore_caps_lock_in_chinese` or `literal_keypad` at line 1 column 11",
       "unknown field `capslock`, expected `ignore_caps_lock_in_chinese` or `literal_keypad`"},
      {"null", "invalid type: null, expected struct BehaviorOptions at line 1 column 4",
       "invalid type: null, expected struct BehaviorOptions"},
  };
  testing::runPathsCases(tableReader<&BehaviorOptions::fromJson, &BehaviorOptions::fromJsonValue>("behaviors"),
                         behaviors);
  const PathsCase learning[] = {
      {"{}", "ok", "ok"},
      {"null", "invalid type: null, expected struct LearningOptions at line 1 column 4",
       "invalid type: null, expected struct LearningOptions"},
      {R"({"user_phrases":true,"user_phrases":false})", "duplicate field `user_phrases` at line 1 column 35",
       "duplicate field `user_phrases`"},
      {R"({"bigram":true})",
       "unknown field `bigram`, expected one of `user_phrases`, `candidate_overrides`, `bigrams`, `table_learning` at "
       "line 1 column 9",
       "unknown field `bigram`, expected one of `user_phrases`, `candidate_overrides`, `bigrams`, `table_learning`"},
  };
  testing::runPathsCases(tableReader<&LearningOptions::fromJson, &LearningOptions::fromJsonValue>("learning"),
                         learning);

  // A parsed value is moved into fromJsonValue; the single element fills the first field and
  // literal_keypad keeps its default true.
  auto one = *parseJson("[true]");
  EXPECT_EQ(*BehaviorOptions::fromJsonValue(std::move(one)), (BehaviorOptions{true, true}));
  JsonReader empty("{}");
  // An empty object gives the defaults, where only user_phrases is true.
  EXPECT_EQ(*LearningOptions::fromJson(empty), (LearningOptions{true, false, false, false}));

  std::string out;
  JsonWriter writer(out);
  // Both writers append to the same string, so the output is two objects back to back with no
  // separator; every field is written even at its default, in key order.
  BehaviorOptions{}.toJson(writer);
  LearningOptions{}.toJson(writer);
  EXPECT_EQ(out, R"({"ignore_caps_lock_in_chinese":false,"literal_keypad":true})"
                 R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":false})");
}

}  // namespace
}  // namespace quillmark
