// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/input_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/messages/session_config.h"
#include "tests/support/json_test_util.h"

namespace quillmark {
namespace {

using Op = InputOperation;

constexpr std::string_view kTagList =
    "one of `character`, `direct_text`, `key`, `select`, `page`, `move_highlight`, `set_method`, `set_layout`, "
    "`set_profile`, `set_table_options`, `set_behaviors`, `set_smart_options`, `open_candidates`, "
    "`close_candidates`, `set_learning_options`, `add_user_phrase`, `update_user_phrase`, `remove_user_phrase`, "
    "`replace_user_phrases`, `reset_learning`, `reset_method_learning`, `save_learning`, "
    "`import_legacy_user_data`, `import_user_data`, `set_cursor`, `set_english`, `set_full_width`, "
    "`toggle_full_width`, `toggle_english`, `finish_composition`, `finish`, `reset`";
constexpr std::string_view kKeyNames =
    "one of `enter`, `return`, `space`, `backspace`, `escape`, `delete`, `tab`, `left`, `right`, `up`, `down`, "
    "`home`, `end`, `page_up`, `page_down`";

// "ok" or the message as the apply call reports it.
std::string outcome(std::string_view text) {
  auto operation = Op::fromJson(text);
  // The prefix is prepended here so that every expected message in these tables carries it.
  if (!operation) return "invalid input operation: " + operation.error().toString();
  return "ok";
}

// A failed read is reported as a non-fatal failure and yields a default Op, so the caller's
// comparison fails instead of the code dereferencing an error.
Op read(std::string_view text) {
  auto operation = Op::fromJson(text);
  EXPECT_TRUE(operation) << text << ": " << operation.error().toString();
  return operation ? *operation : Op{};
}

Modifiers shiftOnly() {
  Modifiers m;
  m.shift = true;
  return m;
}

// Every kind, read from its object form and from its array form.
TEST(InputOperation, ReadsEveryKindInBothForms) {
  // Each options value differs from its default in one member, so a comparison shows that the
  // member was actually read.
  TableOptions tableOptions;
  tableOptions.realtime = true;
  SmartOptions smartOptions;
  smartOptions.useBigrams = false;
  UserArchive archive;
  archive.schemaVersion = 1;
  archive.phrases = {Unigram{"ab", "x", -1.5, 0}};
  // The positional order is user_phrases, candidate_overrides, bigrams, table_learning, matching
  // the array form [false,true,true,true].
  LearningOptions learning{false, true, true, true};
  struct Case {
    std::string_view object;
    std::string_view array;
    Op expected;
  };
  // In the object form the tag may sit anywhere, as in select; in the array form the tag comes
  // first and members follow in declared order. Some members take several spellings: set_method a
  // single-key map with null, set_layout "pinyin" or {"HanyuPinyin":{}}. The smallest i32 is
  // written -2147483647 - 1 because 2147483648 does not fit an int. Omitted members take defaults,
  // as in finish_composition and in set_behaviors, where both forms give {true, true}.
  const Case cases[] = {
      {R"({"type":"character","text":"a","modifiers":{"shift":true}})",
       R"(["character","a",{"shift":true}])",
       {Op::Character{"a", shiftOnly()}}},
      {R"({"type":"direct_text","text":""})", R"(["direct_text",""])", {Op::DirectText{""}}},
      {R"({"type":"key","key":"escape"})", R"(["key","escape"])", {Op::Key{Key::Escape, {}}}},
      {R"({"index":2,"type":"select"})", R"(["select",2])", {Op::Select{2}}},
      {R"({"type":"page","delta":-2147483648})", R"(["page",-2147483648])", {Op::Page{-2147483647 - 1}}},
      {R"({"type":"move_highlight","delta":3})", R"(["move_highlight",3])", {Op::MoveHighlight{3}}},
      {R"({"type":"set_method","method":{"smart":null}})",
       R"(["set_method","smart"])",
       {Op::SetMethod{InputMethod::Smart}}},
      {R"({"type":"set_layout","layout":"pinyin"})",
       R"(["set_layout",{"HanyuPinyin":{}}])",
       {Op::SetLayout{BopomofoLayout::HanyuPinyin}}},
      {R"({"type":"set_profile","profile":"touch"})",
       R"(["set_profile","touch"])",
       {Op::SetProfile{BehaviorProfile::Touch}}},
      {R"({"type":"set_table_options","method":"cangjie","options":{"realtime":true}})",
       R"(["set_table_options","cangjie",[true]])",
       {Op::SetTableOptions{InputMethod::Cangjie, tableOptions}}},
      {R"({"type":"set_behaviors","behaviors":{"ignore_caps_lock_in_chinese":true}})",
       R"(["set_behaviors",[true]])",
       {Op::SetBehaviors{{true, true}}}},
      {R"({"type":"set_smart_options","options":{"use_bigrams":false}})",
       R"(["set_smart_options",[false]])",
       {Op::SetSmartOptions{smartOptions}}},
      {R"({"type":"open_candidates","index":0})", R"(["open_candidates",0])", {Op::OpenCandidates{0}}},
      {R"({"type":"close_candidates"})", R"(["close_candidates"])", {Op::CloseCandidates{}}},
      {R"({"type":"set_learning_options","options":{"user_phrases":false,"candidate_overrides":true,)"
       R"("bigrams":true,"table_learning":true}})",
       R"(["set_learning_options",[false,true,true,true]])",
       {Op::SetLearningOptions{learning}}},
      {R"({"type":"add_user_phrase","qstring":"ab","text":"x"})",
       R"(["add_user_phrase","ab","x"])",
       {Op::AddUserPhrase{"ab", "x"}}},
      {R"({"type":"update_user_phrase","new_text":"y","new_qstring":"cd","text":"x","qstring":"ab"})",
       R"(["update_user_phrase","ab","x","cd","y"])",
       {Op::UpdateUserPhrase{"ab", "x", "cd", "y"}}},
      {R"({"type":"remove_user_phrase","qstring":"ab","text":"x"})",
       R"(["remove_user_phrase","ab","x"])",
       {Op::RemoveUserPhrase{"ab", "x"}}},
      {R"({"type":"replace_user_phrases","phrases":[{"qstring":"ab","current":"x","probability":-1.5,"backoff":0}]})",
       R"(["replace_user_phrases",[["ab","x",-1.5,0]]])",
       {Op::ReplaceUserPhrases{archive.phrases}}},
      {R"({"type":"reset_learning"})", R"(["reset_learning"])", {Op::ResetLearning{}}},
      {R"({"type":"reset_method_learning","method":"simplex"})",
       R"(["reset_method_learning","simplex"])",
       {Op::ResetMethodLearning{InputMethod::Simplex}}},
      {R"({"type":"save_learning"})", R"(["save_learning"])", {Op::SaveLearning{}}},
      {R"({"type":"import_legacy_user_data","path":"/tmp/a.db","method":"cangjie"})",
       R"(["import_legacy_user_data","/tmp/a.db","cangjie"])",
       {Op::ImportLegacyUserData{"/tmp/a.db", InputMethod::Cangjie}}},
      {R"({"type":"import_user_data","archive":{"format":"quillmark_user_data","schema_version":1,)"
       R"("phrases":[["ab","x",-1.5,0]]}})",
       R"(["import_user_data",["quillmark_user_data",1,[["ab","x",-1.5,0]],null]])",
       {Op::ImportUserData{archive}}},
      {R"({"type":"set_cursor","index":4})", R"(["set_cursor",4])", {Op::SetCursor{4}}},
      {R"({"type":"set_english","enabled":true})", R"(["set_english",true])", {Op::SetEnglish{true}}},
      {R"({"type":"set_full_width","enabled":false})", R"(["set_full_width",false])", {Op::SetFullWidth{false}}},
      {R"({"type":"toggle_full_width"})", R"(["toggle_full_width"])", {Op::ToggleFullWidth{}}},
      {R"({"type":"toggle_english"})", R"(["toggle_english"])", {Op::ToggleEnglish{}}},
      {R"({"type":"finish_composition","discard_table_code":true})",
       R"(["finish_composition",false,false,true])",
       {Op::FinishComposition{false, false, true}}},
      {R"({"type":"finish"})", R"(["finish"])", {Op::Finish{}}},
      {R"({"type":"reset"})", R"(["reset"])", {Op::Reset{}}},
  };
  // Each alternative of Op::Kind needs exactly one case, so adding a kind fails here until a case
  // is added for it.
  ASSERT_EQ(std::size(cases), std::variant_size_v<Op::Kind>);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.object);
    EXPECT_EQ(c.expected.kind.index(), i);
    EXPECT_EQ(read(c.object), c.expected);
    EXPECT_EQ(read(c.array), c.expected);
    // Checks that the object text's "type" value is the kind's tag(). The 7 is the length of
    // "type":, so for {"index":2,"type":"select"} the key starts at 11 and the tag's quote is
    // expected at 18. find returns the first match, so the tag must not appear earlier in the
    // text.
    EXPECT_EQ(c.object.find("\"" + std::string(c.expected.tag()) + "\""), c.object.find(R"("type":)") + 7);
  }
}

// For each kind with members: a missing member, an unknown one, a wrong type,
// and the array form one element short.
TEST(InputOperation, MemberErrorsOfEveryKind) {
  struct Case {
    std::string_view tag;
    std::string_view missing;    // message for an object holding only the tag ("" when nothing is required)
    std::string_view names;      // the member list of the unknown-field message
    std::string_view badMember;  // one member with a value of the wrong type
    // The expected message for badMember, without the common prefix; member errors carry no
    // position.
    std::string_view badMessage;
    std::string_view variant;  // length text of the array form; "" when every member has a default
  };
  // Rows also pin down range and type messages. -2147483649 is a valid integer outside i32, so it
  // is an invalid value, not an invalid type. 18446744073709551616 is too large for an integer, is
  // read as a float and is printed in floatText's form. finish_composition has only defaulted
  // members, so both its missing and its length checks pass.
  const Case cases[] = {
      {"character", "text", "`text` or `modifiers`", R"("text":1)", "invalid type: integer `1`, expected a string",
       "Character with 2 elements"},
      {"direct_text", "text", "`text`", R"("text":null)", "invalid type: null, expected a string",
       "DirectText with 1 element"},
      {"key", "key", "`key` or `modifiers`", R"("key":7)", "invalid type: integer `7`, expected string or map",
       "Key with 2 elements"},
      {"select", "index", "`index`", R"("index":"1")", "invalid type: string \"1\", expected usize",
       "Select with 1 element"},
      {"page", "delta", "`delta`", R"("delta":1.5)", "invalid type: floating point `1.5`, expected i32",
       "Page with 1 element"},
      {"move_highlight", "delta", "`delta`", R"("delta":-2147483649)",
       "invalid value: integer `-2147483649`, expected i32", "MoveHighlight with 1 element"},
      {"set_method", "method", "`method`", R"("method":"Smart")",
       "unknown variant `Smart`, expected one of `traditional`, `smart`, `cangjie`, `simplex`",
       "SetMethod with 1 element"},
      {"set_layout", "layout", "`layout`", R"("layout":{})", "invalid value: map, expected map with a single key",
       "SetLayout with 1 element"},
      {"set_profile", "profile", "`profile`", R"("profile":1)", "invalid type: integer `1`, expected string or map",
       "SetProfile with 1 element"},
      {"set_table_options", "method", "`method` or `options`", R"("options":null)",
       "invalid type: null, expected struct TableOptions", "SetTableOptions with 2 elements"},
      {"set_behaviors", "behaviors", "`behaviors`", R"("behaviors":[true,true,true])",
       "invalid length 3, expected 2 elements in sequence", "SetBehaviors with 1 element"},
      {"set_smart_options", "options", "`options`", R"("options":true)",
       "invalid type: boolean `true`, expected struct SmartOptions", "SetSmartOptions with 1 element"},
      {"open_candidates", "index", "`index`", R"("index":-1)", "invalid value: integer `-1`, expected usize",
       "OpenCandidates with 1 element"},
      {"set_learning_options", "options", "`options`", R"("options":null)",
       "invalid type: null, expected struct LearningOptions", "SetLearningOptions with 1 element"},
      {"add_user_phrase", "qstring", "`qstring` or `text`", R"("qstring":[])",
       "invalid type: sequence, expected a string", "AddUserPhrase with 2 elements"},
      {"update_user_phrase", "qstring", "one of `qstring`, `text`, `new_qstring`, `new_text`", R"("new_text":{})",
       "invalid type: map, expected a string", "UpdateUserPhrase with 4 elements"},
      {"remove_user_phrase", "qstring", "`qstring` or `text`", R"("text":false)",
       "invalid type: boolean `false`, expected a string", "RemoveUserPhrase with 2 elements"},
      {"replace_user_phrases", "phrases", "`phrases`", R"("phrases":null)", "invalid type: null, expected a sequence",
       "ReplaceUserPhrases with 1 element"},
      {"reset_method_learning", "method", "`method`", R"("method":null)", "invalid type: null, expected string or map",
       "ResetMethodLearning with 1 element"},
      {"import_legacy_user_data", "path", "`path` or `method`", R"("method":"pinyin")",
       "unknown variant `pinyin`, expected one of `traditional`, `smart`, `cangjie`, `simplex`",
       "ImportLegacyUserData with 2 elements"},
      {"import_user_data", "archive", "`archive`", R"("archive":"x")",
       "invalid type: string \"x\", expected struct UserArchive", "ImportUserData with 1 element"},
      {"set_cursor", "index", "`index`", R"("index":18446744073709551616)",
       "invalid type: floating point `1.8446744073709552e+19`, expected usize", "SetCursor with 1 element"},
      {"set_english", "enabled", "`enabled`", R"("enabled":null)", "invalid type: null, expected a boolean",
       "SetEnglish with 1 element"},
      {"set_full_width", "enabled", "`enabled`", R"("enabled":1)", "invalid type: integer `1`, expected a boolean",
       "SetFullWidth with 1 element"},
      {"finish_composition", "", "one of `complete_reading`, `select_highlighted_candidate`, `discard_table_code`",
       R"("complete_reading":"yes")", "invalid type: string \"yes\", expected a boolean", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string tag = "\"type\":\"" + std::string(c.tag) + "\"";
    const std::string prefix = "invalid input operation: ";
    // An object holding only the tag names the first required member.
    EXPECT_EQ(outcome("{" + tag + "}"),
              c.missing.empty() ? "ok" : prefix + "missing field `" + std::string(c.missing) + "`");
    // An unknown member lists the kind's own member names, not the tags.
    EXPECT_EQ(outcome("{" + tag + ",\"x\":0}"), prefix + "unknown field `x`, expected " + std::string(c.names));
    // The bad member is placed before the tag, so the member is still checked when it precedes
    // "type".
    EXPECT_EQ(outcome("{" + std::string(c.badMember) + "," + tag + "}"), prefix + std::string(c.badMessage));
    // An array holding only the tag reports a length of 0 and names the struct variant with its
    // element count.
    EXPECT_EQ(outcome("[\"" + std::string(c.tag) + "\"]"),
              c.variant.empty()
                  ? "ok"
                  : prefix + "invalid length 0, expected struct variant InputOperation::" + std::string(c.variant));
    // With the bad member given twice, the type error of the first copy is reported rather than
    // the duplicate, so values are checked as they are read.
    EXPECT_EQ(outcome("{" + tag + "," + std::string(c.badMember) + "," + std::string(c.badMember) + "}"),
              prefix + std::string(c.badMessage));
  }
}

// The examples and edge cases of the request format, as the apply call reports them.
TEST(InputOperation, RequestExamples) {
  struct Case {
    std::string_view text;
    std::string expected;
  };
  // Column 16 is the closing quote of "Select" in {"type":"Select"}. Tags are case-sensitive.
  const std::string unknownTag =
      "invalid input operation: unknown variant `Select`, expected " + std::string(kTagList) + " at line 1 column 16";
  // Key names are read at member level, so this message has no position.
  const std::string unknownKey =
      "invalid input operation: unknown variant `Return`, expected " + std::string(kKeyNames);
  const Case cases[] = {
      // Outer text and tag: with a position.
      {"", "invalid input operation: EOF while parsing a value at line 1 column 0"},
      {" \n\t", "invalid input operation: EOF while parsing a value at line 2 column 1"},
      {"null",
       "invalid input operation: invalid type: null, expected internally tagged enum InputOperation at line 1 "
       "column 4"},
      {R"("select")",
       "invalid input operation: invalid type: string \"select\", expected internally tagged enum InputOperation at "
       "line 1 column 8"},
      {"12",
       "invalid input operation: invalid type: integer `12`, expected internally tagged enum InputOperation at "
       "line 1 column 2"},
      {"true",
       "invalid input operation: invalid type: boolean `true`, expected internally tagged enum InputOperation "
       "at line 1 column 4"},
      {"x", "invalid input operation: expected value at line 1 column 1"},
      {"{}", "invalid input operation: missing field `type` at line 1 column 2"},
      {"[]", "invalid input operation: missing field `type` at line 1 column 2"},
      {R"({"index":0} )", "invalid input operation: missing field `type` at line 1 column 11"},
      {R"({"type":"select","type":"select"})", "invalid input operation: duplicate field `type` at line 1 column 23"},
      {R"({"type":3})",
       "invalid input operation: invalid type: integer `3`, expected variant identifier at line 1 column 9"},
      {R"({"type":{}})", "invalid input operation: invalid type: map, expected variant identifier at line 1 column 8"},
      {"[3]", "invalid input operation: invalid type: integer `3`, expected variant identifier at line 1 column 2"},
      {R"({"type":"Select"})", unknownTag},
      {"{\n  \"type\": \"nope\"\n}",
       "invalid input operation: unknown variant `nope`, expected " + std::string(kTagList) + " at line 2 column 16"},
      {R"({"type":)", "invalid input operation: EOF while parsing a value at line 1 column 8"},
      {R"({"type":"reset","a":[1,]})", "invalid input operation: trailing comma at line 1 column 24"},
      {R"({"type":"reset" "a":1})", "invalid input operation: expected `,` or `}` at line 1 column 17"},
      // Members: without a position, and before any trailing text.
      {R"({"type":"select"})", "invalid input operation: missing field `index`"},
      {R"({"type":"select"} x)", "invalid input operation: missing field `index`"},
      {R"({"type":"select","index":0} x)", "invalid input operation: trailing characters at line 1 column 29"},
      {R"({"type":"select","index":0} )", "ok"},
      // Columns count bytes: three Chinese characters stand six columns further than three letters.
      {R"({"type":"direct_text","text":"abc"} x)", "invalid input operation: trailing characters at line 1 column 37"},
      {"{\"type\":\"direct_text\",\"text\":\"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\"} x",
       "invalid input operation: trailing characters at line 1 column 43"},
      {R"({"type":"select","idx":0})", "invalid input operation: unknown field `idx`, expected `index`"},
      {R"({"type":"direct_text","text":"a","text":"b"})", "invalid input operation: duplicate field `text`"},
      {R"({"type":"select","index":-1})", "invalid input operation: invalid value: integer `-1`, expected usize"},
      {R"({"type":"select","index":1.0})",
       "invalid input operation: invalid type: floating point `1.0`, expected usize"},
      {R"({"type":"select","index":18446744073709551615})", "ok"},
      {R"({"type":"page","delta":2147483648})",
       "invalid input operation: invalid value: integer `2147483648`, expected i32"},
      {R"({"type":"page","delta":-2147483648})", "ok"},
      {R"(["select"])",
       "invalid input operation: invalid length 0, expected struct variant InputOperation::Select with "
       "1 element"},
      {R"(["add_user_phrase","ab"])",
       "invalid input operation: invalid length 1, expected struct variant "
       "InputOperation::AddUserPhrase with 2 elements"},
      {R"(["select",1,2])", "invalid input operation: invalid length 2, expected 1 element in sequence"},
      {R"(["add_user_phrase","a","b","c"])",
       "invalid input operation: invalid length 3, expected 2 elements in sequence"},
      {R"({"type":"update_user_phrase","x":0})",
       "invalid input operation: unknown field `x`, expected one of "
       "`qstring`, `text`, `new_qstring`, `new_text`"},
      // Kinds without members.
      {R"({"type":"reset","x":[1,{"y":null}],"index":"z"})", "ok"},
      {R"({"x":1,"type":"reset","type":"finish"})",
       "invalid input operation: duplicate field `type` at line 1 column 28"},
      {R"(["reset"])", "ok"},
      {R"(["reset",1])", "invalid input operation: invalid length 1, expected 0 elements in sequence"},
      {R"({"type":"finish_composition"})", "ok"},
      {R"(["finish_composition"])", "ok"},
      {R"(["finish_composition",true,true,true,true])",
       "invalid input operation: invalid length 4, expected 3 elements in sequence"},
      // Keys and modifiers.
      {R"({"type":"key","key":"Return"})", unknownKey},
      {R"({"type":"key","key":{"return":1}})", "invalid input operation: invalid type: integer `1`, expected unit"},
      {R"({"type":"key","key":{"nope":1}})",
       "invalid input operation: unknown variant `nope`, expected " + std::string(kKeyNames)},
      {R"({"type":"key","key":{"return":null,"enter":null}})",
       "invalid input operation: invalid value: map, expected map with a single key"},
      {R"({"type":"key","key":["return"]})", "invalid input operation: invalid type: sequence, expected string or map"},
      {R"({"type":"character","text":"a","modifiers":null})",
       "invalid input operation: invalid type: null, expected struct Modifiers"},
      {R"({"type":"character","text":"a","modifiers":{"ctrl":true}})",
       "invalid input operation: unknown field `ctrl`, expected one of `shift`, `control`, `alt`, `command`, "
       "`caps_lock`, `num_lock`, `keypad`, `repeat`, `release`"},
      {R"({"type":"character","text":"a","modifiers":{"alt":true,"alt":false}})",
       "invalid input operation: duplicate field `alt`"},
      {R"({"type":"character","text":"a","modifiers":{"alt":null}})",
       "invalid input operation: invalid type: null, expected a boolean"},
      {R"({"type":"character","text":"a","modifiers":[true,true,true,true,true,true,true,true,true,true]})",
       "invalid input operation: invalid length 10, expected 9 elements in sequence"},
      {R"({"type":"character","text":"a","modifiers":[true,1]})",
       "invalid input operation: invalid type: integer `1`, expected a boolean"},
      {R"({"type":"import_legacy_user_data","path":"a","method":null})", "ok"},
  };
  // Every expected text includes the prefix added by outcome, including the position suffix where
  // the outer reader gives one.
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.text), c.expected) << c.text;
  }
}

TEST(InputOperation, ReadValues) {
  // enter and return are aliases, and the single-key-map form accepts null or {} as its value.
  EXPECT_EQ(read(R"({"type":"key","key":"enter"})"), read(R"({"type":"key","key":"return"})"));
  EXPECT_EQ(read(R"({"type":"key","key":{"return":null}})"), (Op{Op::Key{Key::Return, {}}}));
  EXPECT_EQ(read(R"({"type":"key","key":{"enter":{}}})"), (Op{Op::Key{Key::Return, {}}}));
  Modifiers control;
  control.control = true;
  // The array form of modifiers is positional, so [false,true] sets only control, the second
  // member.
  EXPECT_EQ(read(R"(["key","page_down",[false,true]])"), (Op{Op::Key{Key::PageDown, control}}));
  // Nine flags in member order: shift, control, alt, command, caps_lock, num_lock, keypad, repeat,
  // release.
  Modifiers all{true, true, true, true, true, true, true, true, true};
  EXPECT_EQ(read(R"({"type":"character","text":"","modifiers":{"shift":true,"control":true,"alt":true,)"
                 R"("command":true,"caps_lock":true,"num_lock":true,"keypad":true,"repeat":true,"release":true}})"),
            (Op{Op::Character{"", all}}));
  EXPECT_EQ(read(R"({"type":"character","text":"a"})"), (Op{Op::Character{"a", {}}}));
  // The largest 64-bit unsigned value is read as an exact integer, unlike 2^64, which becomes a
  // float (see set_cursor above).
  EXPECT_EQ(read(R"({"type":"select","index":18446744073709551615})"), (Op{Op::Select{18446744073709551615u}}));
  // A missing method and a null method both give the default method, in the object form and in the
  // short array form.
  EXPECT_EQ(read(R"({"type":"import_legacy_user_data","path":"p"})"), (Op{Op::ImportLegacyUserData{"p", {}}}));
  EXPECT_EQ(read(R"({"type":"import_legacy_user_data","path":"p","method":null})"),
            (Op{Op::ImportLegacyUserData{"p", {}}}));
  EXPECT_EQ(read(R"(["import_legacy_user_data","p"])"), (Op{Op::ImportLegacyUserData{"p", {}}}));
  EXPECT_EQ(read(R"({"type":"finish_composition"})"), (Op{Op::FinishComposition{}}));
  // Escapes are resolved in tags, keys and texts alike.
  EXPECT_EQ(read(R"({"typ\u0065":"dir\u0065ct_text","te\u0078t":"\u4e2d\"\\"})"),
            (Op{Op::DirectText{"\xE4\xB8\xAD\"\\"}}));
}

// A member's reader gives the same message inside an operation as inside the
// session configuration; only the configuration's message has a position.
TEST(InputOperation, MemberMessagesMatchTheConfigurationReader) {
  struct Case {
    std::string_view operation;
    std::string_view configuration;
    std::string_view message;
    std::string_view position;  // of the configuration's message
  };
  // The configuration nests each options object under its own key (behaviors, learning, smart,
  // cangjie). Its position points at the last character of the offending token: in
  // {"behaviors":{"literal_keypad":1}} the 1 is at column 32.
  const Case cases[] = {
      {R"({"type":"set_behaviors","behaviors":{"literal_keypad":1}})", R"({"behaviors":{"literal_keypad":1}})",
       "invalid type: integer `1`, expected a boolean", " at line 1 column 32"},
      {R"({"type":"set_learning_options","options":{"bigram":true}})", R"({"learning":{"bigram":true}})",
       "unknown field `bigram`, expected one of `user_phrases`, `candidate_overrides`, `bigrams`, `table_learning`",
       " at line 1 column 21"},
      {R"({"type":"set_learning_options","options":{"user_phrases":true,"user_phrases":false}})",
       R"({"learning":{"user_phrases":true,"user_phrases":false}})", "duplicate field `user_phrases`",
       " at line 1 column 47"},
      {R"({"type":"set_smart_options","options":{"candidate_selection_keys":5}})",
       R"({"smart":{"candidate_selection_keys":5}})", "invalid type: integer `5`, expected a string",
       " at line 1 column 38"},
      {R"({"type":"set_table_options","method":"cangjie","options":{"wildcards":{"one":"ab"}}})",
       R"({"cangjie":{"wildcards":{"one":"ab"}}})", "invalid value: string \"ab\", expected a character",
       " at line 1 column 35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(outcome(c.operation), "invalid input operation: " + std::string(c.message));
    // The configuration reader checks the same members but reports its errors with a position.
    auto config = readSessionConfig(c.configuration);
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().toString(), std::string(c.message) + std::string(c.position));
  }
}

// The request object or array is nesting level 1, so 126 inner brackets give 127 levels and pass,
// while 127 give 128 and fail. The error column is that of the 127th '['. In the array form,
// ["reset", is 9 bytes, so the 127th bracket is at column 136.
TEST(InputOperation, NestingCountsTheRequestAsTheFirstLevel) {
  // reset ignores its members' values, but they are still parsed, so their depth counts toward the
  // limit.
  auto nested = [](int depth) {
    return R"({"type":"reset","a":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  EXPECT_EQ(outcome(nested(126)), "ok");
  const std::string tooDeep = nested(127);
  EXPECT_EQ(outcome(tooDeep), "invalid input operation: recursion limit exceeded at line 1 column " +
                                  std::to_string(tooDeep.find('[') + 127));
  EXPECT_EQ(outcome("[\"reset\"," + std::string(127, '[') + std::string(127, ']') + "]"),
            "invalid input operation: recursion limit exceeded at line 1 column 136");
}

}  // namespace
}  // namespace quillmark
