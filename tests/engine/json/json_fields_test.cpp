// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/json/json_fields.h"

#include <gtest/gtest.h>

#include "engine/messages/session_enums.h"
#include "tests/support/json_test_util.h"

namespace quillmark {
namespace {

using testing::outcomeOfText;
using testing::outcomeOfValue;

// A two-key record with both keys required, shaped like a learned override.
struct Pair {
  std::string qstring;
  std::string current;
};
// The order of these fields is the element order of the array form. It is also the order in which
// the unknown-field message lists the accepted names: "expected `qstring` or `current`".
constexpr JsonField<Pair> kPairFields[] = {
    jsonField<&Pair::qstring>("qstring", FieldPresence::Required),
    jsonField<&Pair::current>("current", FieldPresence::Required),
};
// The first string names the record in type errors ("expected struct CandidateOverride"). The
// second names it in length errors ("expected struct CandidateOverride with 2 elements"). The
// cases below check both.
constexpr JsonRecord<Pair> kPair{{"struct CandidateOverride", "struct CandidateOverride with 2 elements"}, kPairFields};

// One field of each kind the readers know.
struct Mixed {
  std::uint64_t count = 7;
  std::optional<std::string> note;
  std::vector<std::string> tags;
};
// Defaulted fields may be left out of the object form, so {"tags":[]} passes. Null is still
// refused for count ("expected usize"), while the optional note accepts it.
constexpr JsonField<Mixed> kMixedFields[] = {
    jsonField<&Mixed::count>("count", FieldPresence::Defaulted),
    jsonField<&Mixed::note>("note", FieldPresence::Defaulted),
    jsonField<&Mixed::tags>("tags", FieldPresence::Required),
};
constexpr JsonRecord<Mixed> kMixed{{"struct Mixed", "struct Mixed with 3 elements"}, kMixedFields};

// Text cases parse characters and report "at line L column C". Value cases read an already-parsed
// JsonValue and report no position. Both runs one expectation through each reader, so it only fits
// rows whose message needs no position.
enum class Path { Text, Value, Both };

// outcome is "ok" when the read succeeds, otherwise the full error text.
struct Case {
  Path path;
  std::string_view input;
  std::string_view outcome;
};

// readText and readValue are any callables taking a JsonReader& or a JsonValue&&. Both are handed
// to the test helpers, which produce the string compared with outcome.
template <typename ReadText, typename ReadValue>
void runCases(std::span<const Case> cases, ReadText readText, ReadValue readValue) {
  for (const Case& c : cases) {
    // Tags every failure with its input, so a failing row among many can be found.
    SCOPED_TRACE(c.input);
    if (c.path != Path::Value) {
      EXPECT_EQ(outcomeOfText(c.input, readText), c.outcome);
    }
    if (c.path != Path::Text) {
      EXPECT_EQ(outcomeOfValue(c.input, readValue), c.outcome);
    }
  }
}

// Both readers accept the object form, the array form and a key spelled with an escape. Their
// messages match word for word, except that the text reader appends a position. They differ where
// the text reader stops early. With three elements, it fails at the extra one with "trailing
// characters". The value reader instead counts "invalid length 3". With a null before a duplicate
// key, the text reader rejects the null as it reads it, at column 15. It never reaches the
// duplicate.
TEST(JsonFields, RecordFormsAndMessages) {
  // Columns count bytes. After {"qstring":"abc","x" the unknown key ends at byte 20. Replacing abc
  // with three characters of three UTF-8 bytes each adds six, giving 26. A space before the colon
  // moves 32 to 33, because the reader has also consumed that space.
  const Case cases[] = {
      {Path::Both, R"({"qstring":"a","current":"b"})", "ok"},
      {Path::Both, R"(["a","b"])", "ok"},
      {Path::Both, R"({"\u0071string":"a","current":"b"})", "ok"},
      {Path::Text, R"({"qstring":"a"})", "missing field `current` at line 1 column 15"},
      {Path::Value, R"({"qstring":"a"})", "missing field `current`"},
      {Path::Text, R"({"qstring":"a","qstring":"b"})", "duplicate field `qstring` at line 1 column 24"},
      {Path::Value, R"({"qstring":"a","qstring":"b"})", "duplicate field `qstring`"},
      {Path::Text, R"({"qstring":null,"qstring":"b"})", "invalid type: null, expected a string at line 1 column 15"},
      {Path::Text, R"({"qstring":"a","current":"b","x":1})",
       "unknown field `x`, expected `qstring` or `current` at line 1 column 32"},
      {Path::Text, R"({"qstring":"a","current":"b","x" :1})",
       "unknown field `x`, expected `qstring` or `current` at line 1 column 33"},
      {Path::Value, R"({"qstring":"a","current":"b","x":1})", "unknown field `x`, expected `qstring` or `current`"},
      {Path::Text, R"(["a"])",
       "invalid length 1, expected struct CandidateOverride with 2 elements at line 1 column 5"},
      {Path::Value, R"(["a"])", "invalid length 1, expected struct CandidateOverride with 2 elements"},
      {Path::Text, R"(["a","b","c"])", "trailing characters at line 1 column 10"},
      {Path::Text, R"(["a","b",])", "trailing comma at line 1 column 10"},
      {Path::Value, R"(["a","b","c"])", "invalid length 3, expected 2 elements in sequence"},
      {Path::Text, R"({"qstring":1,"current":"b"})",
       "invalid type: integer `1`, expected a string at line 1 column 12"},
      {Path::Text, R"({"qstring":[],"current":"b"})", "invalid type: sequence, expected a string at line 1 column 11"},
      {Path::Value, R"({"qstring":true,"current":"b"})", "invalid type: boolean `true`, expected a string"},
      {Path::Text, R"({"qstring":"中文中","x":1})",
       "unknown field `x`, expected `qstring` or `current` at line 1 column 26"},
      {Path::Text, R"({"qstring":"abc","x":1})",
       "unknown field `x`, expected `qstring` or `current` at line 1 column 20"},
      {Path::Text, "5", "invalid type: integer `5`, expected struct CandidateOverride at line 1 column 1"},
      {Path::Text, "null", "invalid type: null, expected struct CandidateOverride at line 1 column 4"},
      {Path::Value, "\"x\"", "invalid type: string \"x\", expected struct CandidateOverride"},
      {Path::Text, "", "EOF while parsing a value at line 1 column 0"},
      {Path::Text, R"({"qstring":"a",)", "EOF while parsing a value at line 1 column 15"},
  };
  // The lambdas adapt the record's member functions to the two callable shapes runCases passes on.
  // The value reader takes its JsonValue by rvalue.
  runCases(
      cases, [](JsonReader& r) { return kPair.fromJson(r); },
      [](JsonValue&& v) { return kPair.fromJsonValue(std::move(v)); });
}

// One row per place the text path can leave the reader when it reports an
// error, with whitespace and line breaks around the spot that matters.
TEST(JsonFields, ErrorPositionsFollowWhereTheReaderStands) {
  // read is a plain function pointer. Each capture-less lambda below converts to it, so one table
  // can mix record, list, integer, character and enumeration readers.
  struct PositionCase {
    std::string_view input;
    std::string (*read)(std::string_view);
    std::string_view outcome;
  };
  auto pair = [](std::string_view t) { return outcomeOfText(t, [](JsonReader& r) { return kPair.fromJson(r); }); };
  auto mixed = [](std::string_view t) { return outcomeOfText(t, [](JsonReader& r) { return kMixed.fromJson(r); }); };
  auto strings = [](std::string_view t) { return outcomeOfText(t, listFromJson<std::string>); };
  auto i32 = [](std::string_view t) { return outcomeOfText(t, JsonCodec<std::int32_t>::fromJson); };
  auto character = [](std::string_view t) { return outcomeOfText(t, JsonCodec<char32_t>::fromJson); };
  auto method = [](std::string_view t) { return outcomeOfText(t, enumFromJson<InputMethod>); };
  // Shared message bodies. The position suffix is appended per row.
  constexpr std::string_view kUnknownX = "unknown field `x`, expected `qstring` or `current`";
  constexpr std::string_view kBogus =
      "unknown variant `bogus`, expected one of `traditional`, `smart`, `cangjie`, `simplex`";
  const std::string unknownAt4 = std::string(kUnknownX) + " at line 1 column 4";
  const std::string unknownAt6 = std::string(kUnknownX) + " at line 1 column 6";
  const std::string unknownOnLine2 = std::string(kUnknownX) + " at line 2 column 1";
  const std::string bogusAt7 = std::string(kBogus) + " at line 1 column 7";
  const std::string bogusAt9 = std::string(kBogus) + " at line 1 column 9";
  const PositionCase cases[] = {
      // An unknown or repeated key: after the key and the whitespace after it.
      {R"({"x"  :1})", pair, unknownAt6},
      {"{\"x\"\n :1}", pair, unknownOnLine2},
      {R"({"x"})", pair, unknownAt4},
      {R"({"qstring":"a","qstring" })", pair, "duplicate field `qstring` at line 1 column 25"},
      {R"({"qstring":"a","qstring"})", pair, "duplicate field `qstring` at line 1 column 24"},
      // A missing key: after the closing brace, not the whitespace after it.
      {R"({ "qstring":"a" } )", pair, "missing field `current` at line 1 column 17"},
      // Too few elements: after the closing bracket.
      {R"([ "a" ] )", pair, "invalid length 1, expected struct CandidateOverride with 2 elements at line 1 column 7"},
      {"[\n]", mixed, "invalid length 0, expected struct Mixed with 3 elements at line 2 column 1"},
      // Too many elements: at the first byte of the extra one, counted.
      {R"(["a","b",  "c"])", pair, "trailing characters at line 1 column 12"},
      {"[\"a\",\"b\",\n\"c\"]", pair, "trailing characters at line 2 column 1"},
      // Anything but a comma after the last field: the separator is missing.
      {R"(["a","b" "c"])", pair, "expected `,` or `]` at line 1 column 10"},
      // A scalar of the wrong kind: after the value, not the whitespace after it.
      {R"({"qstring": true ,"current":"b"})", pair,
       "invalid type: boolean `true`, expected a string at line 1 column 16"},
      {R"({"qstring":"中","current":-2.50})", pair,
       "invalid type: floating point `-2.5`, expected a string at line 1 column 32"},
      {R"({"tags":[],"note":7})", mixed, "invalid type: integer `7`, expected a string at line 1 column 19"},
      // An array or object of the wrong kind: before its opening bracket or brace.
      {R"({"qstring": {"a":1},"current":"b"})", pair, "invalid type: map, expected a string at line 1 column 12"},
      {"\n  {}", strings, "invalid type: map, expected a sequence at line 2 column 2"},
      {R"(["a", ["b"]])", strings, "invalid type: sequence, expected a string at line 1 column 6"},
      {"  [1]", pair, "invalid type: integer `1`, expected a string at line 1 column 4"},
      {" 5 ", pair, "invalid type: integer `5`, expected struct CandidateOverride at line 1 column 2"},
      {" [] ", i32, "invalid type: sequence, expected i32 at line 1 column 1"},
      // Out of range, or not one character: after the value.
      {" 2147483648 ", i32, "invalid value: integer `2147483648`, expected i32 at line 1 column 11"},
      {"\n -2147483649", i32, "invalid value: integer `-2147483649`, expected i32 at line 2 column 12"},
      {R"("中文" )", character, "invalid value: string \"中文\", expected a character at line 1 column 8"},
      // An unknown enumeration name: just after its closing quotation mark.
      {R"("bogus" )", method, bogusAt7},
      {R"({ "bogus" : null })", method, bogusAt9},
      // A duplicate whose first value was null still counts as given.
      {R"({"tags":[],"note":null,"note":"n"})", mixed, "duplicate field `note` at line 1 column 29"},
  };
  // Streaming c.input adds the input to the failure output.
  for (const PositionCase& c : cases) {
    EXPECT_EQ(c.read(c.input), c.outcome) << c.input;
  }
}

// A negative count is out of range ("invalid value"). Any number written with a fraction or
// exponent is a floating point and is refused by type, even 1e3, which prints as `1000.0`. The
// value reader sees -0 as a float, and sees a number one past the largest unsigned 64-bit integer
// as a float too. So both get type errors, not range errors.
TEST(JsonFields, DefaultsOptionalsAndLists) {
  const Case cases[] = {
      {Path::Both, R"({"tags":[]})", "ok"},
      {Path::Both, R"({"tags":[],"note":null})", "ok"},
      {Path::Both, R"([7,null,["a"]])", "ok"},
      {Path::Text, R"({"count":null,"tags":[]})", "invalid type: null, expected usize at line 1 column 13"},
      {Path::Text, R"([])", "invalid length 0, expected struct Mixed with 3 elements at line 1 column 2"},
      {Path::Value, R"([1])", "invalid length 1, expected struct Mixed with 3 elements"},
      {Path::Text, R"({"tags":"a"})", "invalid type: string \"a\", expected a sequence at line 1 column 11"},
      {Path::Text, R"({"tags":["a",2]})", "invalid type: integer `2`, expected a string at line 1 column 14"},
      {Path::Value, R"({"tags":null})", "invalid type: null, expected a sequence"},
      {Path::Text, R"({"tags":[],"count":-1})", "invalid value: integer `-1`, expected usize at line 1 column 21"},
      {Path::Text, R"({"tags":[],"count":1.5})",
       "invalid type: floating point `1.5`, expected usize at line 1 column 22"},
      {Path::Text, R"({"tags":[],"count":1e3})",
       "invalid type: floating point `1000.0`, expected usize at line 1 column 22"},
      {Path::Value, R"({"tags":[],"count":-0})", "invalid type: floating point `-0.0`, expected usize"},
      {Path::Value, R"({"tags":[],"count":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e+19`, expected usize"},
  };
  // Same adapters as for kPair, bound to kMixed.
  runCases(
      cases, [](JsonReader& r) { return kMixed.fromJson(r); },
      [](JsonValue&& v) { return kMixed.fromJsonValue(std::move(v)); });

  // The array form fills fields by position: 7 goes to count, "n" to note and the list to tags.
  // The input is a literal known to parse, so the parse result is dereferenced without a check.
  auto mixed = kMixed.fromJsonValue(*parseJson(R"([7,"n",["a","b"]])"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->count, 7u);
  EXPECT_EQ(mixed->note, "n");
  EXPECT_EQ(mixed->tags, (std::vector<std::string>{"a", "b"}));
}

// Integer readers accept their exact bounds and refuse one past them with "invalid value". u64
// refuses a float by type, even 1.0, and f64 accepts an integer. A char32_t needs exactly one code
// point. A single three-byte character passes, while "ab" and "" are refused just after the
// closing quote, at columns 4 and 2.
TEST(JsonFields, ScalarMessages) {
  struct ScalarCase {
    std::string_view input;
    std::string (*read)(std::string_view);
    std::string_view outcome;
  };
  auto u32 = [](std::string_view t) { return outcomeOfValue(t, JsonCodec<std::uint32_t>::fromJsonValue); };
  auto i32 = [](std::string_view t) { return outcomeOfValue(t, JsonCodec<std::int32_t>::fromJsonValue); };
  auto i64 = [](std::string_view t) { return outcomeOfValue(t, JsonCodec<std::int64_t>::fromJsonValue); };
  auto f64 = [](std::string_view t) { return outcomeOfValue(t, JsonCodec<double>::fromJsonValue); };
  auto boolean = [](std::string_view t) { return outcomeOfValue(t, JsonCodec<bool>::fromJsonValue); };
  auto character = [](std::string_view t) { return outcomeOfText(t, JsonCodec<char32_t>::fromJson); };
  // The upper bound and the type name are passed in. The name is what appears after "expected".
  auto u64 = [](std::string_view t) {
    return outcomeOfValue(t, [](JsonValue&& v) { return unsignedFromValue(v, UINT64_MAX, "u64"); });
  };
  const ScalarCase cases[] = {
      {"4294967295", u32, "ok"},
      {"4294967296", u32, "invalid value: integer `4294967296`, expected u32"},
      {"2147483648", i32, "invalid value: integer `2147483648`, expected i32"},
      {"-2147483649", i32, "invalid value: integer `-2147483649`, expected i32"},
      {"-9223372036854775808", i64, "ok"},
      {"9223372036854775808", i64, "invalid value: integer `9223372036854775808`, expected i64"},
      {"1.0", u64, "invalid type: floating point `1.0`, expected u64"},
      {"-1", u64, "invalid value: integer `-1`, expected u64"},
      {"3", f64, "ok"},
      {"\"3\"", f64, "invalid type: string \"3\", expected f64"},
      {"1", boolean, "invalid type: integer `1`, expected a boolean"},
      {"\"yes\"", boolean, "invalid type: string \"yes\", expected a boolean"},
      {"\"中\"", character, "ok"},
      {"\"ab\"", character, "invalid value: string \"ab\", expected a character at line 1 column 4"},
      {"\"\"", character, "invalid value: string \"\", expected a character at line 1 column 2"},
      {"1", character, "invalid type: integer `1`, expected a character at line 1 column 1"},
  };
  for (const ScalarCase& c : cases) {
    EXPECT_EQ(c.read(c.input), c.outcome) << c.input;
  }
  // An integer-kind JsonValue converts to double, so f64 fields accept whole numbers.
  auto three = JsonCodec<double>::fromJsonValue(JsonValue::unsignedInteger(3));
  ASSERT_TRUE(three);
  EXPECT_EQ(*three, 3.0);
}

TEST(JsonFields, DescribesStringsWithEscapes) {
  // The explicit length 10 keeps the embedded NUL, which constructing from the literal alone would
  // cut off at. Quote, backslash, tab, newline, carriage return and NUL get short backslash
  // escapes.
  EXPECT_EQ(describeString(std::string("a\"b\\c\t\n\r\0d", 10)), "string \"a\\\"b\\\\c\\t\\n\\r\\0d\"");
  EXPECT_EQ(describeString("\x01\x7f\xe4\xb8\xad\xe2\x80\xa8"), "string \"\\u{1}\\u{7f}中\\u{2028}\"");
}

// An enumeration is a bare string or a one-key object whose value is null. The readers disagree at
// the edges. For 5 the text reader says "expected value" and the value reader says "expected
// string or map". The value reader accepts {"smart":{}}, while the text reader wants a unit. With
// a second key, the text reader fails at that key and the value reader reports "map with a single
// key".
TEST(JsonFields, EnumerationsOnBothPaths) {
  // For {"bogus":5} the error is at column 8, just after the key's closing quote. The name is
  // checked before its value is read, so the 5 never matters.
  const Case cases[] = {
      {Path::Both, R"("smart")", "ok"},
      {Path::Both, R"({"smart":null})", "ok"},
      {Path::Both, R"( { "smart" : null } )", "ok"},
      {Path::Text, R"("Smart")",
       "unknown variant `Smart`, expected one of `traditional`, `smart`, `cangjie`, `simplex` at line 1 column 7"},
      {Path::Text, "5", "expected value at line 1 column 1"},
      {Path::Value, "5", "invalid type: integer `5`, expected string or map"},
      {Path::Value, "null", "invalid type: null, expected string or map"},
      {Path::Text, R"({"smart":1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
      {Path::Text, R"({"smart":{}})", "invalid type: map, expected unit at line 1 column 9"},
      {Path::Value, R"({"smart":1})", "invalid type: integer `1`, expected unit"},
      {Path::Value, R"({"smart":{}})", "ok"},
      {Path::Text, R"({"smart":null,"x":1})", "expected value at line 1 column 13"},
      {Path::Value, R"({"smart":null,"x":1})", "invalid value: map, expected map with a single key"},
      {Path::Value, "{}", "invalid value: map, expected map with a single key"},
      {Path::Text, "{}", "expected value at line 1 column 2"},
      {Path::Text, R"({"bogus":5})",
       "unknown variant `bogus`, expected one of `traditional`, `smart`, `cangjie`, `simplex` at line 1 column 8"},
      {Path::Value, R"({"bogus":5})",
       "unknown variant `bogus`, expected one of `traditional`, `smart`, `cangjie`, `simplex`"},
      {Path::Text, R"({5:null})", "key must be a string at line 1 column 2"},
      {Path::Text, R"({"smart" null})", "expected `:` at line 1 column 10"},
      {Path::Text, R"({"smart":nul})", "expected ident at line 1 column 13"},
      {Path::Text, R"({"smart")", "EOF while parsing an object at line 1 column 8"},
      {Path::Text, R"({)", "EOF while parsing an object at line 1 column 1"},
      {Path::Text, R"({"smart":null)", "EOF while parsing an object at line 1 column 13"},
      {Path::Text, "", "EOF while parsing a value at line 1 column 0"},
  };
  // The function templates are passed directly as the two readers.
  runCases(cases, enumFromJson<InputMethod>, enumFromJsonValue<InputMethod>);

  // The object form is a nesting level of its own: it fits at level 127, not 128.
  for (int open : {126, 127}) {
    // Each pass uses a fresh reader, so the depth starts at zero.
    JsonReader reader(R"({"smart":null})");
    // enterNested raises the depth without reading input, as if inside that many containers. After
    // 126 levels the object adds the 127th and fits. After 127 it would be the 128th and fails at
    // column 1, just after its brace.
    for (int i = 0; i < open; ++i) ASSERT_TRUE(reader.enterNested());
    auto method = enumFromJson<InputMethod>(reader);
    EXPECT_EQ(method ? "ok" : method.error().toString(),
              open == 126 ? "ok" : "recursion limit exceeded at line 1 column 1");
  }
}

}  // namespace
}  // namespace quillmark
