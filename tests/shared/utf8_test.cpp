// SPDX-License-Identifier: LGPL-2.1-or-later
#include "shared/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillmark {
namespace {

// Each bad byte becomes its own U+FFFD: a two-byte cut-off sequence gives two, and a three-byte
// surrogate gives three. The result must always pass isValidUtf8.
TEST(Utf8, RepairReplacesEachMalformedByte) {
  struct Case {
    std::string_view text;
    std::string_view repaired;
  };
  const Case cases[] = {
      {"", ""},
      {"ok 我們", "ok 我們"},
      {"x\xFF", "x\uFFFD"},
      {"\xE6\x88", "\uFFFD\uFFFD"},            // cut off
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"a\x80"
       "b",
       "a\uFFFD"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const std::string repaired = toValidUtf8(c.text);
    EXPECT_EQ(repaired, c.repaired);
    EXPECT_TRUE(isValidUtf8(repaired));
  }
}

// Returns the byte length of the sequence and writes `out` only on success. A result of 0 means
// invalid input, the end of the text, or empty text, and leaves `out` as '!'.
TEST(Utf8, DecodeAtGivesLengthAndValueOrZero) {
  struct Case {
    std::string_view text;
    std::size_t pos;
    std::size_t length;
    char32_t value;  // what `out` holds afterwards; it starts as U+0021
  };
  const Case cases[] = {
      {"a", 0, 1, U'a'},
      {"a我", 1, 3, U'我'},
      {"\xF0\x9F\x98\x80", 0, 4, U'😀'},
      {"\xF4\x90\x80\x80", 0, 0, U'!'},  // above U+10FFFF
      {"\xC0\xAF", 0, 0, U'!'},          // overlong
      {"\xED\xA0\x80", 0, 0, U'!'},      // surrogate
      {"\xE6\x88", 0, 0, U'!'},          // cut off
      {"\x80", 0, 0, U'!'},              // continuation byte
      {"a", 1, 0, U'!'},                 // at the end
      {"", 0, 0, U'!'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " at " + std::to_string(c.pos));
    char32_t out = U'!';
    EXPECT_EQ(decodeUtf8At(c.text, c.pos, out), c.length);
    EXPECT_EQ(out, c.value);
  }
}

}  // namespace
}  // namespace quillmark
