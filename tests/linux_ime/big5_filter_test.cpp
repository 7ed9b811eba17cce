// SPDX-License-Identifier: LGPL-2.1-or-later
#include "linux_ime/big5_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace tinkle::linux_ime {
namespace {

// Concatenates `piece` `times` times, so the cases below can build inputs long enough to go past
// one output buffer of the converter.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Each case judges a whole text. Example: 300 copies of 中 are 900 UTF-8 bytes but 600 BIG5-HKSCS
// bytes, two per character, and an emoji appended after them must still be caught once the
// full-buffer path has continued.
TEST(Big5Filter, JudgesWholeTexts) {
  struct Case {
    std::string text;
    bool encodable;
  };
  const Case cases[] = {
      {"", true},
      {"中文", true},
      {"abc, 123", true},
      {"嘅", true},           // in HKSCS only, not in plain BIG5
      {"\U000210C1", true},   // a HKSCS character outside the BMP
      {"\U0001F600", false},  // emoji
      {"\U0002A700", false},  // CJK extension C
      {"中\U0001F600文", false},
      {"\xff", false},
      {"\xe4\xb8", false},  // cut-off sequence
      {"中\xe4\xb8", false},
      {repeat("中", 300), true},  // 600 output bytes: the full-buffer path continues
      {repeat("中", 300) + "\U0001F600", false},
      {repeat("a", 257) + "\xff", false},
  };
  for (const Case& c : cases) {
    // Texts under 40 bytes are shown whole; longer ones are cut to their first 12 bytes plus "..."
    // so the repeated inputs stay readable in a failure.
    SCOPED_TRACE(c.text.size() < 40 ? c.text : c.text.substr(0, 12) + "...");
    EXPECT_EQ(isBig5HkscsEncodable(c.text), c.encodable);
  }
}

// One converter is used three times in a row: after the cut-off sequence fails, a complete
// character and the empty text must still pass, so nothing pending from the failed call may reach
// the next.
TEST(Big5Filter, ReusedConverterStartsFresh) {
  IconvGuard converter(iconv_open("BIG5-HKSCS", "UTF-8"));
  ASSERT_TRUE(converter.valid());
  EXPECT_FALSE(isBig5HkscsEncodableWith(converter.get(), "\xe4\xb8"));
  EXPECT_TRUE(isBig5HkscsEncodableWith(converter.get(), "文"));
  EXPECT_TRUE(isBig5HkscsEncodableWith(converter.get(), ""));
}

TEST(Big5Filter, FilterKeepsEncodableTextsInOrder) {
  const std::vector<std::string> texts = {"\U0001F600", "中", "\xff", "咗", "中", ""};
  // Invalid bytes and the emoji are dropped while the duplicate 中 and the empty text are kept, in
  // input order.
  EXPECT_EQ(filterBig5HkscsEncodable(texts), (std::vector<std::string>{"中", "咗", "中", ""}));
  EXPECT_TRUE(filterBig5HkscsEncodable({}).empty());
}

// (iconv_t)-1 is what iconv_open returns on failure; the guard must report it invalid, and its
// destructor runs on it when the test ends.
TEST(Big5Filter, FailedOpenIsHeldButNotClosed) {
  const IconvGuard failed(reinterpret_cast<iconv_t>(-1));
  EXPECT_FALSE(failed.valid());
}

}  // namespace
}  // namespace tinkle::linux_ime
