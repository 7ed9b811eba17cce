#include "shared/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillmark {
namespace {

TEST(Utf8, RepairReplacesEachMalformedByte) {
  struct Case {
    std::string_view text;
    std::string_view repaired;
  };
  const Case cases[] = {
      {"", ""},
      {"ok 我們", "ok 我們"},
      {"x\xFF", "x\uFFFD"},
      {"\xE6\x88", "\uFFFD\uFFFD"},       // cut off
      {"\xC0\xAF", "\uFFFD\uFFFD"},       // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"a\x80" "b", "a\uFFFD" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const std::string repaired = toValidUtf8(c.text);
    EXPECT_EQ(repaired, c.repaired);
    EXPECT_TRUE(isValidUtf8(repaired));
  }
}

}  // namespace
}  // namespace quillmark
