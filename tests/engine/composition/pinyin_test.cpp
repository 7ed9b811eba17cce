// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/pinyin.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Each row parses one spelling and compares the Zhuyin it renders. The rows cover the retroflex
// and sibilant initials alone, j/q/x with u rendered as ㄩ, and the y- and w- spellings. They also
// cover the tone digits: 1 and 6 add no mark, and "ma34" renders like "ma3". Finally come the
// empty string, the lone nasals and an upper-case spelling that renders as nothing.
TEST(PinyinSyllable, ParsesSpellings) {
  struct Case {
    std::string_view spelling;
    std::string_view zhuyin;
  };
  // clang-format off
  const Case cases[] = {
      {"zhi", "ㄓ"}, {"chi", "ㄔ"}, {"shi", "ㄕ"}, {"ri", "ㄖ"}, {"zi", "ㄗ"}, {"ci", "ㄘ"}, {"si", "ㄙ"},
      {"ju", "ㄐㄩ"}, {"qu", "ㄑㄩ"}, {"xu", "ㄒㄩ"}, {"jun", "ㄐㄩㄣ"}, {"dun", "ㄉㄨㄣ"}, {"quan", "ㄑㄩㄢ"},
      {"jue", "ㄐㄩㄝ"}, {"xue", "ㄒㄩㄝ"}, {"lue", "ㄌㄩㄝ"}, {"nue", "ㄋㄩㄝ"}, {"lv", "ㄌㄩ"},
      {"feng", "ㄈㄥ"}, {"fong", "ㄈㄥ"}, {"bong", "ㄅㄨㄥ"}, {"cong", "ㄘㄨㄥ"}, {"song", "ㄙㄨㄥ"},
      {"zong", "ㄗㄨㄥ"}, {"xiong", "ㄒㄩㄥ"}, {"jiong", "ㄐㄩㄥ"},
      {"yuan", "ㄩㄢ"}, {"yue", "ㄩㄝ"}, {"yun", "ㄩㄣ"}, {"you", "ㄧㄡ"}, {"yu", "ㄩ"}, {"yu3", "ㄩˇ"},
      {"ye", "ㄧㄝ"}, {"yi", "ㄧ"}, {"yan", "ㄧㄢ"}, {"yin", "ㄧㄣ"}, {"yang", "ㄧㄤ"}, {"yao", "ㄧㄠ"},
      {"ying", "ㄧㄥ"}, {"yong", "ㄩㄥ"}, {"yung", "ㄩㄥ"},
      {"wu", "ㄨ"}, {"wo", "ㄨㄛ"}, {"wei", "ㄨㄟ"}, {"wen", "ㄨㄣ"}, {"weng", "ㄨㄥ"},
      {"gui", "ㄍㄨㄟ"}, {"shui", "ㄕㄨㄟ"}, {"rui", "ㄖㄨㄟ"}, {"guang", "ㄍㄨㄤ"}, {"zhuang", "ㄓㄨㄤ"},
      {"niu", "ㄋㄧㄡ"}, {"bie", "ㄅㄧㄝ"}, {"bian", "ㄅㄧㄢ"}, {"liang", "ㄌㄧㄤ"},
      {"e", "ㄜ"}, {"o", "ㄛ"}, {"er", "ㄦ"}, {"err", "ㄦ"}, {"ai", "ㄞ"}, {"ei", "ㄟ"}, {"ao", "ㄠ"},
      {"ou", "ㄡ"}, {"an", "ㄢ"}, {"en", "ㄣ"}, {"ang", "ㄤ"}, {"eng", "ㄥ"},
      {"ma", "ㄇㄚ"}, {"ma1", "ㄇㄚ"}, {"ma2", "ㄇㄚˊ"}, {"ma3", "ㄇㄚˇ"}, {"ma4", "ㄇㄚˋ"}, {"ma5", "ㄇㄚ˙"},
      {"ma6", "ㄇㄚ"}, {"ma34", "ㄇㄚˇ"},
      {"", ""}, {"n", "ㄋ"}, {"ng", "ㄋ"},
      // Less common forms the tables still cover.
      {"zhe", "ㄓㄜ"}, {"nü", "ㄋㄩ"}, {"lüe", "ㄌㄩㄝ"}, {"jiu3", "ㄐㄧㄡˇ"}, {"xin1", "ㄒㄧㄣ"},
      {"MA", ""},  // matching is case-sensitive
  };
  // clang-format on
  for (const Case& c : cases) {
    // Streaming the spelling into the message names the failing row, since EXPECT_EQ alone prints
    // only the two Zhuyin strings.
    EXPECT_EQ(parsePinyinSyllable(c.spelling).toZhuyin(), c.zhuyin) << c.spelling;
  }
}

}  // namespace
}  // namespace quillmark
