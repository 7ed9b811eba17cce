// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/reading_codec_request.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "tests/support/json_test_util.h"

namespace quillmark {
namespace {

using testing::outcomeOfValue;

// Expected-key list that encode-options errors quote for an unknown field, in the same order as
// the field indices checked in DefaultsTable.
constexpr std::string_view kEncodeKeys = "one of `separator`, `components`, `empty`, `require_phonetic`";
// The decode counterpart of kEncodeKeys; its keys share index positions with the encode keys but
// differ in name, so `components` is unknown here.
constexpr std::string_view kDecodeKeys = "one of `separator`, `query`, `odd_tail`, `omit_leading_empty`";

// Looks up a name by casting the enumerator to an index, so this works only while each enum's
// values start at 0 and follow the order of its JsonEnumNames table; for example, DecodeOptions'
// default query has value 1 and renders as "printable_modulo".
template <typename E>
std::string nameOf(E value) {
  return std::string(JsonEnumNames<E>::names[static_cast<std::size_t>(value)]);
}

// Joins the four fields in field-index order, separated by spaces, with the boolean spelled as
// true or false; for defaults this gives "comma replace_known skip false".
std::string render(const EncodeOptions& o) {
  return nameOf(o.separator) + " " + nameOf(o.components) + " " + nameOf(o.empty) + " " +
         (o.requirePhonetic ? "true" : "false");
}

std::string render(const DecodeOptions& o) {
  return nameOf(o.separator) + " " + nameOf(o.query) + " " + nameOf(o.oddTail) + " " +
         (o.omitLeadingEmpty ? "true" : "false");
}

// "encode|reading|options" or "decode|qstring|options", the options "absent"
// when the request leaves them out; or the whole error text.
std::string outcome(std::string_view request) {
  // Any parse or validation failure ends the request here, and the outcome is the error text
  // alone, with no "encode|" or "decode|" prefix.
  auto operation = ReadingCodecOperation::fromJson(request);
  if (!operation) return operation.error().toString();
  // Only Encode is tested for; anything else is taken as Decode, and std::get throws if the
  // variant holds some other alternative.
  if (auto* encode = std::get_if<ReadingCodecOperation::Encode>(&operation->request)) {
    // Options stay empty when the request leaves them out, which prints "absent"; an explicit {}
    // instead yields a full set of defaults.
    return "encode|" + encode->reading + "|" + (encode->options ? render(*encode->options) : "absent");
  }
  const auto& decode = std::get<ReadingCodecOperation::Decode>(operation->request);
  return "decode|" + decode.qstring + "|" + (decode.options ? render(*decode.options) : "absent");
}

// Splices the options text in raw, so cases can supply null, strings, arrays or objects exactly as
// written; the reading is fixed to "ㄅ".
std::string encodeWith(std::string_view options) {
  return R"({"operation":"encode","reading":"ㄅ","options":)" + std::string(options) + "}";
}
// The qstring is empty, so every successful decode outcome from this helper starts with
// "decode||".
std::string decodeWith(std::string_view options) {
  return R"({"operation":"decode","qstring":"","options":)" + std::string(options) + "}";
}

// One field of an options record.
struct FieldRow {
  // Position returned by fieldFromKey, and the slot the field takes in the array form of the
  // options.
  std::size_t index;
  std::string_view key;
  std::string_view names;  // an enumeration's two names in index order; empty for a boolean
};

// Each field's position, and what null and an unknown name give for it on the value path.
template <typename Options>
void expectFieldRows(std::span<const FieldRow> rows) {
  for (const FieldRow& row : rows) {
    SCOPED_TRACE(row.key);
    // Dereferences the lookup result without checking it, so every row's key must be a known
    // field.
    EXPECT_EQ(*Options::fieldFromKey(row.key), row.index);
    const std::string withNull = "{\"" + std::string(row.key) + "\":null}";
    // "x" is not a name in any of these enumerations, so the expected error lists the row's two
    // names.
    const std::string refused = "{\"" + std::string(row.key) + "\":\"x\"}";
    // An empty names value marks the boolean field, which rejects null as "a boolean"; enum fields
    // accept a string or a single-key map, so null's error mentions both forms.
    if (row.names.empty()) {
      EXPECT_EQ(outcomeOfValue(withNull, Options::fromJsonValue), "invalid type: null, expected a boolean");
    } else {
      EXPECT_EQ(outcomeOfValue(withNull, Options::fromJsonValue), "invalid type: null, expected string or map");
      EXPECT_EQ(outcomeOfValue(refused, Options::fromJsonValue),
                "unknown variant `x`, expected " + std::string(row.names));
    }
  }
}

// An empty object and an empty array both decode to the same options as a default-constructed
// value, which means any field left out takes its default.
TEST(ReadingCodecOptions, DefaultsTable) {
  const EncodeOptions encodeDefaults = *EncodeOptions::fromJsonValue(*parseJson("{}"));
  // A sequence may be shorter than four elements, and any missing trailing fields take their
  // defaults; five elements are refused in ExamplesInRequests.
  EXPECT_EQ(encodeDefaults, *EncodeOptions::fromJsonValue(*parseJson("[]")));
  EXPECT_EQ(encodeDefaults, EncodeOptions());
  EXPECT_EQ(render(encodeDefaults), "comma replace_known skip false");
  const DecodeOptions decodeDefaults = *DecodeOptions::fromJsonValue(*parseJson("{}"));
  EXPECT_EQ(decodeDefaults, *DecodeOptions::fromJsonValue(*parseJson("[]")));
  EXPECT_EQ(decodeDefaults, DecodeOptions());
  EXPECT_EQ(render(decodeDefaults), "comma printable_modulo reject false");

  // Index, key and the two allowed names for each field, in declaration order; the last row of
  // each table is the boolean.
  const FieldRow encodeRows[] = {{0, "separator", "`comma` or `whitespace`"},
                                 {1, "components", "`replace_known` or `unique_known`"},
                                 {2, "empty", "`skip` or `reject`"},
                                 {3, "require_phonetic", ""}};
  const FieldRow decodeRows[] = {{0, "separator", "`comma` or `space`"},
                                 {1, "query", "`canonical` or `printable_modulo`"},
                                 {2, "odd_tail", "`reject` or `ignore`"},
                                 {3, "omit_leading_empty", ""}};
  // Each row is run under SCOPED_TRACE, so a failure names the key at fault.
  expectFieldRows<EncodeOptions>(encodeRows);
  expectFieldRows<DecodeOptions>(decodeRows);
  // The one default that is not the first value.
  EXPECT_EQ(static_cast<std::size_t>(decodeDefaults.query), 1u);
}

TEST(ReadingCodecOptions, ExamplesInRequests) {
  struct Case {
    std::string request;
    std::string expected;
  };
  // With five array elements where the third is 7, the type error is reported rather than the
  // length error, so each element is checked in order before the count is.
  const Case cases[] = {
      {R"({"operation":"encode","reading":"ㄅ"})", "encode|ㄅ|absent"},
      {encodeWith("{}"), "encode|ㄅ|comma replace_known skip false"},
      {encodeWith("[]"), "encode|ㄅ|comma replace_known skip false"},
      {R"({"operation":"decode","qstring":"ab"})", "decode|ab|absent"},
      {decodeWith("{}"), "decode||comma printable_modulo reject false"},
      {decodeWith("[]"), "decode||comma printable_modulo reject false"},
      {decodeWith(R"({"separator":"space"})"), "decode||space printable_modulo reject false"},
      {decodeWith(R"(["space"])"), "decode||space printable_modulo reject false"},
      {encodeWith(R"(["whitespace"])"), "encode|ㄅ|whitespace replace_known skip false"},
      {encodeWith("null"), "invalid type: null, expected struct EncodeOptions"},
      {decodeWith("null"), "invalid type: null, expected struct DecodeOptions"},
      {encodeWith(R"("comma")"), "invalid type: string \"comma\", expected struct EncodeOptions"},
      {encodeWith(R"({"separator":"space"})"), "unknown variant `space`, expected `comma` or `whitespace`"},
      {decodeWith(R"({"separator":"whitespace"})"), "unknown variant `whitespace`, expected `comma` or `space`"},
      {encodeWith(R"({"separator":null})"), "invalid type: null, expected string or map"},
      {encodeWith(R"({"separator":{}})"), "invalid value: map, expected map with a single key"},
      {decodeWith(R"({"separator":{"comma":null,"space":null}})"),
       "invalid value: map, expected map with a single key"},
      {decodeWith(R"({"separator":{"comma":null}})"), "decode||comma printable_modulo reject false"},
      {decodeWith(R"({"separator":{"space":{}}})"), "decode||space printable_modulo reject false"},
      {decodeWith(R"({"separator":{"comma":1}})"), "invalid type: integer `1`, expected unit"},
      {decodeWith(R"({"separator":{"Comma":1}})"), "unknown variant `Comma`, expected `comma` or `space`"},
      {encodeWith(R"({"s\u0065parator":"white\u0073pace"})"), "encode|ㄅ|whitespace replace_known skip false"},
      {encodeWith(R"({"require_phonetic":1})"), "invalid type: integer `1`, expected a boolean"},
      {decodeWith(R"({"omit_leading_empty":null})"), "invalid type: null, expected a boolean"},
      {encodeWith(R"({"empty":"skip","empty":"skip"})"), "duplicate field `empty`"},
      {encodeWith(R"({"sep":"comma"})"), "unknown field `sep`, expected " + std::string(kEncodeKeys)},
      {decodeWith(R"({"components":"skip"})"), "unknown field `components`, expected " + std::string(kDecodeKeys)},
      {encodeWith(R"(["comma","replace_known","skip",false,"comma"])"),
       "invalid length 5, expected 4 elements in sequence"},
      {encodeWith(R"(["comma","replace_known",7,false,"comma"])"), "invalid type: integer `7`, expected string or map"},
      {decodeWith(R"(["space","canonical","ignore",true])"), "decode||space canonical ignore true"},
      {decodeWith(R"({"omit_leading_empty":true,"odd_tail":"ignore","query":"canonical","separator":"space"})"),
       "decode||space canonical ignore true"},
      {decodeWith(R"({"odd_tail":"reject"})"), "decode||comma printable_modulo reject false"},
      {encodeWith(R"({"empty":"reject","components":"unique_known","require_phonetic":true})"),
       "encode|ㄅ|comma unique_known reject true"},
      {R"({"operation":"encode","reading":"ㄅ","option":{}})",
       "unknown field `option`, expected `reading` or `options`"},
  };
  // Streams the request text into the failure message so a mismatch shows which case failed.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.request), c.expected) << c.request;

  // "reject" is index 0 as odd_tail (its default) but index 1 as empty.
  const DecodeOptions decode = *DecodeOptions::fromJsonValue(*parseJson(R"({"odd_tail":"reject"})"));
  // In odd_tail, `reject` comes first, so its value is 0 and it is the default.
  EXPECT_EQ(static_cast<int>(decode.oddTail), 0);
  const EncodeOptions encode = *EncodeOptions::fromJsonValue(*parseJson(R"({"empty":"reject"})"));
  // In empty, `reject` is the second name, so the same word has value 1 there.
  EXPECT_EQ(static_cast<int>(encode.empty), 1);
}

// Request-level parsing: the tag may follow the body fields or lead an array; syntax and tag
// errors carry a line and column, while body errors do not.
TEST(ReadingCodecRequest, TagAndBodyErrors) {
  struct Case {
    std::string_view request;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"({"reading":"ㄅㄚ","operation":"encode"})", "encode|ㄅㄚ|absent"},
      {R"(["encode","ㄅ"])", "encode|ㄅ|absent"},
      {R"( ["decode","1a",{"query":"canonical"}] )", "decode|1a|comma canonical reject false"},
      {R"({"operation":"decode","qstring":"\u0000"})", std::string_view("decode|\0|absent", 15)},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  ", "EOF while parsing a value at line 1 column 2"},
      {"x", "expected value at line 1 column 1"},
      {"null", "invalid type: null, expected internally tagged enum ReadingCodecOperation at line 1 column 4"},
      {"5", "invalid type: integer `5`, expected internally tagged enum ReadingCodecOperation at line 1 column 1"},
      {"{}", "missing field `operation` at line 1 column 2"},
      {"[]", "missing field `operation` at line 1 column 2"},
      {R"({"reading":"ㄅ"})", "missing field `operation` at line 1 column 17"},
      {R"({"operation":"encode","operation":"decode"})", "duplicate field `operation` at line 1 column 33"},
      {R"(  {"operation" :"encode"  ,  "operation" :"decode"})", "duplicate field `operation` at line 1 column 41"},
      {R"({"operation":"Encode"})", "unknown variant `Encode`, expected `encode` or `decode` at line 1 column 21"},
      {R"(["decode "])", "unknown variant `decode `, expected `encode` or `decode` at line 1 column 10"},
      {R"({"operation":3})", "invalid type: integer `3`, expected variant identifier at line 1 column 14"},
      {R"({"operation":["encode"]})", "invalid type: sequence, expected variant identifier at line 1 column 13"},
      {R"({"operation":null})", "invalid type: null, expected variant identifier at line 1 column 17"},
      {R"({"operation":"encode","reading":"a",})", "trailing comma at line 1 column 37"},
      {R"({"operation":"encode","reading":"a")", "EOF while parsing an object at line 1 column 35"},
      {R"({"operation":"encode"})", "missing field `reading`"},
      {R"({"operation":"decode","reading":"a"})", "unknown field `reading`, expected `qstring` or `options`"},
      {R"({"operation":"decode","qstring":"a","qstring":"b"})", "duplicate field `qstring`"},
      {R"({"operation":"decode","qstring":1})", "invalid type: integer `1`, expected a string"},
      {R"(["encode"])", "invalid length 0, expected struct variant ReadingCodecOperation::Encode with 2 elements"},
      {R"(["decode","",{},1])", "invalid length 3, expected 2 elements in sequence"},
      {R"(["decode","",null])", "invalid type: null, expected struct DecodeOptions"},
      // The body is read before anything after the request is looked at.
      {R"({"operation":"encode"} x)", "missing field `reading`"},
      {R"({"operation":"encode","reading":"a"} x)", "trailing characters at line 1 column 38"},
      {R"({"operation":"encode","reading":"a"})"
       "\n\t ",
       "encode|a|absent"},
  };
  // Each outcome string is compared in full, error position included.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.request), c.expected) << c.request;

  // Encode body fields are reading at 0 and options at 1; for decode, qstring takes index 0.
  EXPECT_EQ(*ReadingCodecOperation::encodeFieldFromKey("options"), 1u);
  EXPECT_EQ(*ReadingCodecOperation::decodeFieldFromKey("qstring"), 0u);
  // Key lookup is case-sensitive, and "operation" is not a body field, so both lookups fail with
  // the body's own list of expected keys.
  EXPECT_EQ(ReadingCodecOperation::decodeFieldFromKey("Qstring").error().toString(),
            "unknown field `Qstring`, expected `qstring` or `options`");
  EXPECT_EQ(ReadingCodecOperation::encodeFieldFromKey("operation").error().toString(),
            "unknown field `operation`, expected `reading` or `options`");
}

// The request's own object counts as one nesting level. For example, 1 object plus 126 arrays
// makes 127 levels, which is allowed, while 127 arrays goes one level past the limit.
TEST(ReadingCodecRequest, NestingCountsTheRequestItself) {
  // 126 arrays inside the request's own object reach the limit of 127 levels.
  const std::string deep =
      R"({"operation":"encode","reading":"a","x":)" + std::string(126, '[') + std::string(126, ']') + "}";
  // The deep value is read in full without error, and the request fails only afterwards, on the
  // unknown key x.
  EXPECT_EQ(outcome(deep), "unknown field `x`, expected `reading` or `options`");
  const std::string tooDeep =
      R"({"operation":"encode","reading":"a","x":)" + std::string(127, '[') + std::string(127, ']') + "}";
  // The prefix up to the colon after "x" takes 40 columns, so the 127th '[' lands at column 40 +
  // 127 = 167, which is where the limit trips.
  EXPECT_EQ(outcome(tooDeep), "recursion limit exceeded at line 1 column 167");
}

// Members are always written in a fixed order, with schema_version and kind ahead of the three
// result fields.
TEST(ReadingCodecResult, DocumentMembersInOrder) {
  EXPECT_EQ(readingCodecResultToJson({"1a", "ㄅㄚ", 1}),
            R"({"schema_version":1,"kind":"reading_codec","qstring":"1a","reading":"ㄅㄚ","syllable_count":1})");
  EXPECT_EQ(readingCodecResultToJson({"", "", 0}),
            R"({"schema_version":1,"kind":"reading_codec","qstring":"","reading":"","syllable_count":0})");
  EXPECT_EQ(readingCodecResultToJson({"\"\\/", "a\tb\x01", 18446744073709551615u}),
            R"({"schema_version":1,"kind":"reading_codec","qstring":"\"\\/","reading":"a\tb\u0001",)"
            R"("syllable_count":18446744073709551615})");
}

}  // namespace
}  // namespace quillmark
