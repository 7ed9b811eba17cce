// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/json/json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace quillmark {
namespace {

// Parses the whole text and returns "ok" or the error with its position.
std::string parseOutcome(std::string_view text) {
  auto value = parseJson(text);
  return value ? "ok" : value.error().toString();
}

// End-of-input errors give the column of the last byte present: "   " gives 3 and "[1,2" gives 4.
// Other errors give the column of the byte that ended the read: the x in "nulx" is column 4 and
// the second digit of "01" is column 2. In the last two error rows, the line restarts after the
// newline. There the three-byte character in quotes puts x at column 6 where a single letter puts
// it at 4.
TEST(JsonReader, SyntaxErrorsCarryMessageAndPosition) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"fals3", "expected ident at line 1 column 5"},
      {"}", "expected value at line 1 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e3", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"[]\n\n  ]", "trailing characters at line 3 column 3"},
      {"[\n\"\xe4\xb8\xad\"x]", "expected `,` or `]` at line 2 column 6"},
      {"[\n\"a\"x]", "expected `,` or `]` at line 2 column 4"},
      {" {\"a\":[true,false,null,-0,1.5e3,\"\\u4e2d\\ud83d\\ude00\\/\"]} \r\n\t", "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseOutcome(c.text), c.outcome) << c.text;
  }
}

// 127 nested brackets parse. The 128th opener fails at its own column, 128. An object counts as a
// level exactly like an array.
TEST(JsonReader, AcceptsAtMost127NestedLevels) {
  const std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parseOutcome(ok), "ok");
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parseOutcome(deep), "recursion limit exceeded at line 1 column 128");
  const std::string objects = std::string(127, '[') + "{}" + std::string(127, ']');
  EXPECT_EQ(parseOutcome(objects), "recursion limit exceeded at line 1 column 128");
}

// Objects keep every member in order, duplicate keys included. Integers from 0 to the largest
// unsigned 64-bit value stay unsigned. Negative ones down to INT64_MIN stay negative integers. -0,
// anything past those ranges and anything too small to represent become floats, and 1e-400 becomes
// 0.0.
TEST(JsonReader, BuildsTreeWithNumberKindsAndDuplicateKeys) {
  auto value = parseJson(R"({"a":1,"a":-2,"b":-0,"c":18446744073709551615,"d":18446744073709551616,)"
                         R"("e":-9223372036854775808,"f":-9223372036854775809,"g":1e-400,"h":"\u0071"})");
  ASSERT_TRUE(value) << value.error().toString();
  const JsonObject& members = value->asObject();
  ASSERT_EQ(members.size(), 9u);
  EXPECT_EQ(members[0].key, "a");
  EXPECT_EQ(members[0].value, JsonValue::unsignedInteger(1));
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[1].value, JsonValue::negativeInteger(-2));
  ASSERT_EQ(members[2].value.kind(), JsonValue::Kind::Float);
  EXPECT_TRUE(std::signbit(members[2].value.asFloat()));
  EXPECT_EQ(members[3].value, JsonValue::unsignedInteger(18446744073709551615ull));
  EXPECT_EQ(members[4].value, JsonValue::number(18446744073709551616.0));
  EXPECT_EQ(members[5].value, JsonValue::negativeInteger(INT64_MIN));
  EXPECT_EQ(members[6].value, JsonValue::number(-9223372036854775809.0));
  EXPECT_EQ(members[7].value, JsonValue::number(0.0));
  EXPECT_EQ(members[8].value, JsonValue::string("q"));
}

// Numbers round to the nearest double; one too small reads as zero with its
// sign, one too large is refused.
TEST(JsonReader, ReadsNumbersWithCorrectRounding) {
  struct Case {
    std::string text;
    double value;
  };
  // Each row must parse as a float and match bit for bit. Comparing bits tells -0.0 from 0.0,
  // which == would not.
  const Case cases[] = {
      {"5e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},  // just above half the smallest subnormal
      {"2.4703282292062327e-324", 0.0},     // just below it
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.001e-322", 0.0},
      {"1.7976931348623158e308", 1.7976931348623157e308},
      {"0.1", 0.1},
      {"9007199254740993.0", 9007199254740992.0},  // a tie rounds to even
      {"1" + std::string(400, '0') + "e-400", 1.0},
  };
  for (const Case& c : cases) {
    auto value = parseJson(c.text);
    ASSERT_TRUE(value) << c.text;
    ASSERT_EQ(value->kind(), JsonValue::Kind::Float) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value->asFloat()), std::bit_cast<std::uint64_t>(c.value)) << c.text;
  }
  // Just above the largest finite double is refused at its last digit, column 22. 1000e306 is
  // refused inside brackets at column 9. A 1 with 400 zeros overflows and is refused, though the
  // same digits followed by e-400 read exactly 1.0.
  EXPECT_EQ(parseOutcome("1.7976931348623159e308"), "number out of range at line 1 column 22");
  EXPECT_EQ(parseOutcome("[1000e306]"), "number out of range at line 1 column 9");
  EXPECT_EQ(parseOutcome("1" + std::string(400, '0')), "number out of range at line 1 column 401");
}

// The surrogate pair escape combines into one four-byte UTF-8 sequence, and the following escape
// becomes two bytes.
TEST(JsonReader, DecodesSurrogatePairsToUtf8) {
  auto value = parseJson(R"("\ud83d\ude00\u00e9")");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->asString(), "\xF0\x9F\x98\x80\xC3\xA9");
}

}  // namespace
}  // namespace quillmark
