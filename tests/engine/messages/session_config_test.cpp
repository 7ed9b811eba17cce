// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/session_config.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillmark {
namespace {

// The member list quoted by the unknown-field error; its order matches the indexes fieldFromKey
// returns, so user_database at position 6 and simplex at position 10 counting from zero.
constexpr std::string_view kConfigKeys =
    "one of `method`, `profile`, `layout`, `behaviors`, `smart`, `learning`, `user_database`, "
    "`traditional_selection_keys`, `table_selection_keys`, `cangjie`, `simplex`";

// A short rendering of what a test looks at, or the whole error text.
std::string outcome(std::string_view text) {
  // On failure the whole error text, with its line and column, becomes the outcome, so refused
  // cases compare against that string alone.
  auto config = readSessionConfig(text);
  if (!config) return config.error().toString();
  // jsonName gives the written form, so an accepted alias such as "pinyin" shows up as
  // hanyu_pinyin.
  std::string out = std::string(jsonName(config->method)) + " " + std::string(jsonName(config->profile)) + " " +
                    std::string(jsonName(config->layout));
  // A present string is quoted so an empty one shows as "" and stays distinct from an absent one,
  // shown as none.
  auto optionalText = [](const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : std::string("none"); };
  out += " db=" + optionalText(config->userDatabase);
  out += " trad=" + optionalText(config->traditionalSelectionKeys);
  out += " table=" + optionalText(config->tableSelectionKeys);
  // The table option groups are reported only as present or absent; their contents are compared
  // separately in the tests.
  out += std::string(" cangjie=") + (config->cangjie ? "set" : "none");
  out += std::string(" simplex=") + (config->simplex ? "set" : "none");
  return out;
}

constexpr std::string_view kDefaults =
    "traditional desktop standard db=none trad=none table=none cangjie=none simplex=none";

TEST(SessionConfig, DefaultsWhereverNothingIsGiven) {
  // Empty text, an empty object, an empty array, surrounding whitespace and explicit nulls on
  // optional members all read as the defaults; a null cangjie or user_database counts as absent.
  for (std::string_view text : {"", "{}", "[]", " \n{ }\t", R"({"cangjie":null,"user_database":null})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(outcome(text), kDefaults);
    const SessionConfig config = *readSessionConfig(text);
    EXPECT_EQ(config.behaviors, BehaviorOptions());
    EXPECT_EQ(config.smart, SmartOptions());
    EXPECT_EQ(config.learning, LearningOptions());
  }
  EXPECT_EQ(*SessionConfig::fieldFromKey("simplex"), 10u);
  EXPECT_EQ(*SessionConfig::fieldFromKey("user_database"), 6u);
}

TEST(SessionConfig, EveryMemberInBothForms) {
  constexpr std::string_view kObject =
      R"({"simplex":{"realtime":true},"cangjie":{},"table_selection_keys":"asdf","traditional_selection_keys":"",)"
      R"("user_database":"/tmp/u.db","learning":[false,true],"smart":{"use_bigrams":false},"behaviors":[true],)"
      R"("layout":"pinyin","profile":{"touch":null},"method":"\u0073mart"})";
  // The array form gives members by position in the order of kConfigKeys, so both inputs must read
  // the same.
  constexpr std::string_view kArray =
      R"(["smart","touch","pinyin",[true],{"use_bigrams":false},[false,true],"/tmp/u.db","","asdf",{},)"
      R"({"realtime":true}])";
  for (std::string_view text : {kObject, kArray}) {
    SCOPED_TRACE(text);
    // trad="" shows an empty selection-key string is kept as present rather than treated as
    // absent.
    EXPECT_EQ(outcome(text), R"(smart touch hanyu_pinyin db="/tmp/u.db" trad="" table="asdf" cangjie=set simplex=set)");
    const SessionConfig config = *readSessionConfig(text);
    // The one-element behaviors array sets only ignore_caps_lock_in_chinese; literal_keypad keeps
    // its default of true, giving {true, true}.
    EXPECT_EQ(config.behaviors, (BehaviorOptions{true, true}));
    EXPECT_FALSE(config.smart.useBigrams);
    // [false,true] sets user_phrases to false and candidate_overrides to true; the last two fields
    // keep their default false.
    EXPECT_EQ(config.learning, (LearningOptions{false, true, false, false}));
    EXPECT_EQ(config.cangjie, TableOptions());
    TableOptions realtime;
    realtime.realtime = true;
    EXPECT_EQ(config.simplex, realtime);
  }
  // The map form of method with a null value selects smart just as the plain string does.
  EXPECT_EQ(outcome(R"({"method":{"smart":null}})"),
            "smart desktop standard db=none trad=none table=none cangjie=none simplex=none");
}

TEST(SessionConfig, RefusedConfigurations) {
  struct Case {
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {" ", "EOF while parsing a value at line 1 column 1"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"null", "invalid type: null, expected struct SessionConfig at line 1 column 4"},
      {R"("smart")", "invalid type: string \"smart\", expected struct SessionConfig at line 1 column 7"},
      {R"({"methods":"smart"})",
       "unknown field `methods`, expected " + std::string(kConfigKeys) + " at line 1 column 10"},
      {R"({"method":"smart","method":"smart"})", "duplicate field `method` at line 1 column 26"},
      {R"({"method":{"smart":1}})", "invalid type: integer `1`, expected unit at line 1 column 20"},
      {R"({"method":{}})", "expected value at line 1 column 12"},
      {R"({"method":null})", "expected value at line 1 column 11"},
      {R"({"method":{"smart":{}}})", "invalid type: map, expected unit at line 1 column 19"},
      {"{\n \"method\": \"Smart\"\n}",
       "unknown variant `Smart`, expected one of `traditional`, `smart`, `cangjie`, `simplex` at line 2 column 18"},
      {R"({"profile":1})", "expected value at line 1 column 12"},
      {R"({"layout":"Pinyin"})",
       "unknown variant `Pinyin`, expected one of `Standard`, `standard`, `Hsu`, `hsu`, `ETen`, `eten`, `ETen26`, "
       "`eten26`, `HanyuPinyin`, `hanyu_pinyin`, `hanyupinyin`, `pinyin` at line 1 column 18"},
      {R"({"behaviors":[true,false,true]})", "trailing characters at line 1 column 26"},
      {R"({"learning":null})", "invalid type: null, expected struct LearningOptions at line 1 column 16"},
      {R"({"smart":null})", "invalid type: null, expected struct SmartOptions at line 1 column 13"},
      {R"({"smart":"default"})", "invalid type: string \"default\", expected struct SmartOptions at line 1 column 18"},
      {R"({"smart":{"use_bigrams":1}})", "invalid type: integer `1`, expected a boolean at line 1 column 25"},
      {R"({"user_database":5})", "invalid type: integer `5`, expected a string at line 1 column 18"},
      {R"({"cangjie":{"punctuation":null}})", "expected value at line 1 column 27"},
      {R"({"simplex":{"wildcards":{"one":"ab"}}})",
       "invalid value: string \"ab\", expected a character at line 1 column 35"},
      {R"({"cangjie":{"wildcards":[]},"simplex":{"maximum_radical_length":-5}})",
       "invalid value: integer `-5`, expected usize at line 1 column 66"},
      {R"(["smart","touch","hsu",[],{},{},null,null,null,null,null,null])", "trailing characters at line 1 column 58"},
  };
  // The last case has twelve array elements against eleven members, so the twelfth null at column
  // 58 is reported as trailing characters.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quillmark
