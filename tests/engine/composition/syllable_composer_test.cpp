// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/syllable_composer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quillmark {
namespace {

// Types `keys` one by one and returns the display; every key must be accepted.
std::string typeKeys(BopomofoLayout layout, std::string_view keys) {
  // A fresh composer per call, so no state carries over between cases.
  SyllableComposer composer(layout);
  // Going through unsigned char keeps the key non-negative before it widens to the composer's
  // character type, and the streamed key names the refused one in a failure.
  for (char key : keys) EXPECT_TRUE(composer.inputKey(static_cast<unsigned char>(key))) << key;
  return composer.syllable().toZhuyin();
}

TEST(SyllableComposer, ComposesKeyByKey) {
  struct Case {
    BopomofoLayout layout;
    std::string_view keys;
    std::string_view zhuyin;
  };
  // A key's meaning depends on what is already typed: in Hsu, "m" alone is ㄢ, but in "mmf" the
  // first m becomes ㄇ, the second takes the rhyme and f the tone. Upper-case keys compose like
  // lower-case ones.
  const Case cases[] = {
      {BopomofoLayout::Hsu, "m", "ㄢ"},
      {BopomofoLayout::Hsu, "mmf", "ㄇㄢˇ"},
      {BopomofoLayout::Hsu, "md", "ㄢˊ"},
      {BopomofoLayout::Hsu, "sd", "ㄙˊ"},
      {BopomofoLayout::Hsu, "e", "ㄧ"},
      {BopomofoLayout::Hsu, "ee", "ㄧㄝ"},
      {BopomofoLayout::Hsu, "g", "ㄜ"},
      {BopomofoLayout::Hsu, "ge", "ㄐㄧ"},
      {BopomofoLayout::Hsu, "gen", "ㄐㄧㄣ"},
      {BopomofoLayout::Hsu, "l", "ㄦ"},
      {BopomofoLayout::Hsu, "j", "ㄓ"},
      {BopomofoLayout::Hsu, "bj", "ㄅˋ"},
      {BopomofoLayout::Hsu, "ju", "ㄐㄩ"},
      {BopomofoLayout::Hsu, "c", "ㄕ"},
      {BopomofoLayout::Hsu, "cu", "ㄒㄩ"},
      {BopomofoLayout::Hsu, "gwd", "ㄍㄠˊ"},
      {BopomofoLayout::Hsu, "mv", "ㄇ"},
      {BopomofoLayout::Hsu, "mvf", "ㄢˇ"},
      {BopomofoLayout::Eten26, "g", "ㄓ"},
      {BopomofoLayout::Eten26, "ge", "ㄐㄧ"},
      {BopomofoLayout::Eten26, "gu", "ㄐㄩ"},
      {BopomofoLayout::Eten26, "v", "ㄍ"},
      {BopomofoLayout::Eten26, "ve", "ㄑㄧ"},
      {BopomofoLayout::Eten26, "ce", "ㄒㄧ"},
      {BopomofoLayout::Eten26, "p", "ㄡ"},
      {BopomofoLayout::Eten26, "pj", "ㄡˇ"},
      {BopomofoLayout::Eten26, "w", "ㄘ"},
      {BopomofoLayout::Eten26, "ew", "ㄧㄝ"},
      {BopomofoLayout::Eten26, "h", "ㄦ"},
      {BopomofoLayout::Eten26, "hr", "ㄏㄜ"},
      {BopomofoLayout::Standard, "su3", "ㄋㄧˇ"},
      {BopomofoLayout::Standard, "vu/", "ㄒㄧㄥ"},
      {BopomofoLayout::Standard, "SU3", "ㄋㄧˇ"},
      {BopomofoLayout::Standard, "a8a", "ㄇㄚ"},  // a key of a filled class replaces it
      {BopomofoLayout::Eten, "ge3", "ㄐㄧˇ"},
      {BopomofoLayout::Eten, "GE3", "ㄐㄧˇ"},
      {BopomofoLayout::Hsu, "GEN", "ㄐㄧㄣ"},
      // A second key of a filled class takes its second component, or its last one
      // when that class or a later one is filled too.
      {BopomofoLayout::Hsu, "aa", "ㄘㄟ"},
      {BopomofoLayout::Hsu, "ss", "ㄙ˙"},
      {BopomofoLayout::Hsu, "bnl", "ㄅㄦ"},
      {BopomofoLayout::Eten26, "jj", "ㄖˇ"},
  };
  for (const Case& c : cases) {
    // The layout is streamed as an int, since a scoped enum has no stream operator of its own.
    EXPECT_EQ(typeKeys(c.layout, c.keys), c.zhuyin) << static_cast<int>(c.layout) << " " << c.keys;
  }
}

// Each letter typed alone: a key whose second component is a tone, or whose first is
// ㄓ…ㄙ, means its first; a key whose second is a medial or vowel means that one.
TEST(SyllableComposer, EveryLetterTypedAlone) {
  struct Case {
    BopomofoLayout layout;
    // Indexed by key - 'a', so 'a' is element 0 and 'z' element 25.
    std::array<std::string_view, 26> zhuyin;  // for a to z; empty when refused
  };
  const Case cases[] = {
      {BopomofoLayout::Hsu, {"ㄘ", "ㄅ", "ㄕ", "ㄉ", "ㄧ", "ㄈ", "ㄜ", "ㄛ", "ㄞ", "ㄓ", "ㄤ", "ㄦ", "ㄢ",
                             "ㄣ", "ㄡ", "ㄆ", "",   "ㄖ", "ㄙ", "ㄊ", "ㄩ", "ㄔ", "ㄠ", "ㄨ", "ㄚ", "ㄗ"}},
      {BopomofoLayout::Eten26, {"ㄚ", "ㄅ", "ㄕ", "ㄉ", "ㄧ", "ㄈ", "ㄓ", "ㄦ", "ㄞ", "ㄖ", "ㄎ", "ㄥ", "ㄢ",
                                "ㄣ", "ㄛ", "ㄡ", "ㄗ", "ㄜ", "ㄙ", "ㄤ", "ㄩ", "ㄍ", "ㄘ", "ㄨ", "ㄔ", "ㄠ"}},
  };
  for (const Case& c : cases) {
    for (char key = 'a'; key <= 'z'; ++key) {
      // A new composer for every letter, so each key is tested on an empty syllable.
      SyllableComposer composer(c.layout);
      const std::string_view expected = c.zhuyin[static_cast<std::size_t>(key - 'a')];
      // The accept flag must agree with the table: an empty entry, such as Hsu's q, expects a
      // refusal and an empty display.
      EXPECT_EQ(composer.inputKey(static_cast<char32_t>(key)), !expected.empty()) << key;
      EXPECT_EQ(composer.displayText(), expected) << static_cast<int>(c.layout) << " " << key;
    }
  }
}

TEST(SyllableComposer, RefusesKeysOutsideTheLayout) {
  struct Case {
    BopomofoLayout layout;
    char32_t c;
  };
  const Case cases[] = {
      {BopomofoLayout::Hsu, U'q'},         {BopomofoLayout::Hsu, U'Q'},         {BopomofoLayout::Hsu, U'3'},
      {BopomofoLayout::Eten26, U'3'},      {BopomofoLayout::Standard, U'ㄅ'},   {BopomofoLayout::Standard, 0x131},
      {BopomofoLayout::Standard, U'='},    {BopomofoLayout::HanyuPinyin, U'6'}, {BopomofoLayout::HanyuPinyin, U'ü'},
      {BopomofoLayout::HanyuPinyin, U' '},
  };
  for (const Case& c : cases) {
    SyllableComposer composer(c.layout);
    // A 'b' is typed first so that each refusal is checked against a non-empty composer, which
    // must compare equal to its copy afterwards.
    ASSERT_TRUE(composer.inputKey(U'b'));
    const SyllableComposer before = composer;
    EXPECT_FALSE(composer.inputKey(c.c)) << static_cast<unsigned>(c.c);
    EXPECT_EQ(composer, before);
  }
  SyllableComposer pinyin(BopomofoLayout::HanyuPinyin);
  // Without the 'b', a leading tone digit is refused and nothing is stored.
  EXPECT_FALSE(pinyin.inputKey(U'3'));  // a digit cannot come first
  EXPECT_TRUE(pinyin.empty());
}

TEST(SyllableComposer, BackspaceRecomposesTheRegeneratedKeys) {
  SyllableComposer hsu(BopomofoLayout::Hsu);
  for (char key : std::string_view("ge")) ASSERT_TRUE(hsu.inputKey(static_cast<unsigned char>(key)));
  // The typed text is regenerated from the composed syllable, so Hsu "ge" reads back as "je"
  // rather than the keys pressed.
  EXPECT_EQ(hsu.typedText(), "je");
  EXPECT_TRUE(hsu.backspace());
  // Dropping the last regenerated key leaves "j", and recomposing it alone gives ㄓ, not the ㄐ it
  // stood for beside ㄧ.
  EXPECT_EQ(hsu.displayText(), "ㄓ");
  EXPECT_TRUE(hsu.backspace());
  EXPECT_TRUE(hsu.empty());
  // Backspace on an empty composer reports false.
  EXPECT_FALSE(hsu.backspace());

  SyllableComposer man(BopomofoLayout::Hsu);
  for (char key : std::string_view("mmf")) ASSERT_TRUE(man.inputKey(static_cast<unsigned char>(key)));
  // Removing the tone from "mmf" keeps both earlier components, ㄇ and ㄢ.
  EXPECT_TRUE(man.backspace());
  EXPECT_EQ(man.displayText(), "ㄇㄢ");
  EXPECT_EQ(man.standardKeys(), "a0");
}

TEST(SyllableComposer, HanyuPinyinKeepsTheSpelling) {
  SyllableComposer composer(BopomofoLayout::HanyuPinyin);
  for (char32_t c : {U'M', U'a', U'3'}) ASSERT_TRUE(composer.inputKey(c));
  // The pinyin spelling is kept but lower-cased, so 'M' reads back as "m".
  EXPECT_EQ(composer.pinyinText(), "ma3");
  EXPECT_EQ(composer.displayText(), "ma3");
  EXPECT_EQ(composer.typedText(), "ma3");
  EXPECT_EQ(composer.syllable().toZhuyin(), "ㄇㄚˇ");
  EXPECT_EQ(composer.queryKey(), "KP");
  EXPECT_EQ(composer.standardKeys(), "a83");
  EXPECT_FALSE(composer.inputKey(U'n'));  // no letter after a tone digit
  // The extra digit is stored in the spelling, yet the parsed syllable keeps the tone of the first
  // digit.
  EXPECT_TRUE(composer.inputKey(U'4'));   // another digit is taken and ignored by the parse
  EXPECT_EQ(composer.syllable().toZhuyin(), "ㄇㄚˇ");
  EXPECT_TRUE(composer.backspace());
  // Two backspaces remove both digits, so the syllable loses its tone.
  EXPECT_TRUE(composer.backspace());
  EXPECT_EQ(composer.syllable().toZhuyin(), "ㄇㄚ");
  // With no tone digit left, a letter is accepted again and reparses "man" as ㄇㄢ.
  EXPECT_TRUE(composer.inputKey(U'n'));
  EXPECT_EQ(composer.syllable().toZhuyin(), "ㄇㄢ");
  EXPECT_TRUE(composer.backspace());
  EXPECT_TRUE(composer.backspace());
  // The last three backspaces remove n, a and m, emptying the composer.
  EXPECT_TRUE(composer.backspace());
  EXPECT_TRUE(composer.empty());
  EXPECT_FALSE(composer.backspace());
}

TEST(SyllableComposer, ClearAndSetLayoutDropWhatWasTyped) {
  SyllableComposer composer(BopomofoLayout::HanyuPinyin);
  ASSERT_TRUE(composer.inputKey(U'm'));
  // Switching layout drops the pinyin 'm' typed so far.
  composer.setLayout(BopomofoLayout::Eten);
  EXPECT_TRUE(composer.empty());
  EXPECT_EQ(composer.layout(), BopomofoLayout::Eten);
  ASSERT_TRUE(composer.inputKey(U'm'));
  EXPECT_EQ(composer.displayText(), "ㄇ");
  EXPECT_EQ(composer.queryKey(), "30");
  // clear empties the syllable but keeps the layout, and queryKey is still answered when nothing
  // is typed.
  composer.clear();
  EXPECT_TRUE(composer.empty());
  EXPECT_EQ(composer.layout(), BopomofoLayout::Eten);
  EXPECT_EQ(composer.queryKey(), "00");
}

}  // namespace
}  // namespace quillmark
