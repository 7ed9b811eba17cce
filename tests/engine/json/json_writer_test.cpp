// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/json/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "engine/json/json_reader.h"

namespace quillmark {
namespace {

// floatText keeps integral values such as 3 and 1e15 in plain form with a trailing ".0", so they
// read back as floats rather than integers. Per this table, magnitudes of 1e16 and up, or 1.5e-6
// and below, switch to exponent form with no leading zeros in the exponent and a "+" only on
// positive exponents. The digits are the fewest that still identify the double, so 2^64 prints as
// 1.8446744073709552e+19.
TEST(JsonWriter, WritesNumbersInTheSystemTextForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {3, "3.0"},
      {100, "100.0"},
      {123.456, "123.456"},
      {0.5, "0.5"},
      {0.00001, "0.00001"},
      {0.000025, "0.000025"},
      {1e15, "1000000000000000.0"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1.5e-6, "1.5e-6"},
      {1e16, "1e+16"},
      {1e23, "1e+23"},
      {18446744073709551616.0, "1.8446744073709552e+19"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-2.5, "-2.5"},
      {-1e-7, "-1e-7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(floatText(c.value), c.text) << c.text;
  }
  // NaN and both infinities have no JSON number form, so each becomes null; appending three into
  // one string shows that no separator is added between them.
  std::string out;
  appendJsonNumber(out, std::numeric_limits<double>::quiet_NaN());
  appendJsonNumber(out, std::numeric_limits<double>::infinity());
  appendJsonNumber(out, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(out, "nullnullnull");
}

// Every finite sample must parse back to a Float with the identical bit pattern. The fixed list
// covers the smallest subnormal, the largest subnormal against the smallest normal, 2^53+1 (which
// rounds to 2^53), and values on either side of the plain/exponent switch.
TEST(JsonWriter, NumbersReadBackBitForBit) {
  std::vector<double> samples = {0.0,
                                 -0.0,
                                 5e-324,
                                 -5e-324,
                                 2.2250738585072014e-308,
                                 2.225073858507201e-308,
                                 9007199254740993.0,
                                 18446744073709549568.0,
                                 1e-5,
                                 9.999999999999999e-6,
                                 1e15,
                                 999999999999999.9,
                                 1e16,
                                 1.7976931348623157e308,
                                 0.1,
                                 1.0 / 3};
  // A fixed seed keeps the 40000 generated samples the same on every run.
  std::mt19937_64 random(42);
  for (int i = 0; i < 20000; ++i) {
    samples.push_back(std::bit_cast<double>(random()));  // every exponent, subnormals included
    // random() >> 11 leaves a 53-bit integer, which the power of two scales down by 0 to 79. Each
    // result is exactly representable and has many fractional digits.
    samples.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
  }
  for (double x : samples) {
    if (!std::isfinite(x)) continue;
    const std::string text = floatText(x);
    auto value = parseJson(text);
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(value->kind(), JsonValue::Kind::Float) << text;
    // Comparing bits rather than values makes -0.0 and 0.0 count as different.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value->asFloat()), std::bit_cast<std::uint64_t>(x)) << text;
  }
}

TEST(JsonWriter, EscapesOnlyQuoteBackslashAndControls) {
  std::string out;
  appendJsonString(out, std::string("a\"b\\c\b\f\n\r\t\x01\x1f\x7f/\xe4\xb8\xad", 17));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f\x7f/\xe4\xb8\xad\"");
}

// The chained writer puts commas between array elements and object members, and a colon after each
// key. writeSchemaVersion emits the "schema_version" member, and an empty nested object comes out
// as {}.
TEST(JsonWriter, PlacesCommasAndKeys) {
  std::string out;
  JsonWriter writer(out);
  writer.beginObject().writeSchemaVersion(1).key("kind").string("x");
  writer.key("rows").beginArray().integer(-1).unsignedInteger(2).number(0.5).boolean(true).null();
  writer.beginObject().endObject().endArray().endObject();
  EXPECT_EQ(out, R"({"schema_version":1,"kind":"x","rows":[-1,2,0.5,true,null,{}]})");
}

}  // namespace
}  // namespace quillmark
