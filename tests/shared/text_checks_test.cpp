// SPDX-License-Identifier: LGPL-2.1-or-later
#include "shared/text_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark {
namespace {

// Only ASCII digits are accepted, and leading zeros are allowed. UINT64_MAX fits but one more
// overflows. On any failure the output stays untouched, still 7.
TEST(TextChecks, ParseCountTakesPlainDigitsThatFit) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"0042", 42},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a full-width digit
  };
  for (const Case& c : cases) {
    std::uint64_t value = 7;
    EXPECT_EQ(parseCount(c.text, value), c.value.has_value()) << c.text;
    EXPECT_EQ(value, c.value.value_or(7)) << c.text;
  }
}

TEST(TextChecks, ContainsNulAnywhere) {
  using namespace std::string_literals;
  EXPECT_FALSE(containsNul(""));
  EXPECT_FALSE(containsNul("中文"));
  // The s suffix keeps the NUL inside the string; a plain literal would stop at it.
  EXPECT_TRUE(containsNul("\0"s));
  EXPECT_TRUE(containsNul("a\0b"s));
  EXPECT_TRUE(containsNul("ab\0"s));
}

}  // namespace
}  // namespace quillmark
