// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/bopomofo_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// Concatenates each syllable's display. An empty span gives an empty string, which is how rows
// with no components are compared.
std::string zhuyinOf(std::span<const BopomofoSyllable> components) {
  std::string out;
  for (BopomofoSyllable c : components) out += c.toZhuyin();
  return out;
}

// The keys of the 41 components in component order (ㄅ…ㄙ, ㄧㄨㄩ, ㄚ…ㄦ, ˊˇˋ˙).
std::string keysOfAllComponents(BopomofoLayout layout) {
  std::string keys;
  for (std::size_t i = 0; i < BopomofoSyllable::kComponentCount; ++i) {
    const auto key = layoutKeyForComponent(layout, *BopomofoSyllable::componentAt(i));
    // A component with no key adds '?', so the string stays 41 characters long and a gap shows at
    // that component's place.
    keys += key ? *key : '?';
  }
  return keys;
}

// Character i is the Standard key for the i-th component of kAllComponents: '1' is ㄅ, 'q' is ㄆ,
// 'a' is ㄇ, and the last four keys 6, 3, 4 and 7 give the tones ˊˇˋ˙.
constexpr std::string_view kStandardKeys = "1qaz2wsxedcrfv5tgbyhnujm8ik,9ol.0p;/-6347";
// ETen uses the same pairing: 'b' is ㄅ, 'p' is ㄆ, and so on, ending with 2, 3, 4 and 1 for the
// tones.
constexpr std::string_view kEtenKeys = "bpmfdtnlvkhg7c,./j;'sexuaorwiqzy890-=2341";
constexpr std::string_view kAllComponents =
    "ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦˊˇˋ˙";

// Checking both directions shows that these two layouts pair 41 keys with 41 components one to
// one.
TEST(BopomofoLayout, OneComponentLayoutsFollowTheirKeyStrings) {
  for (auto [layout, keys] : {std::pair{BopomofoLayout::Standard, kStandardKeys}, {BopomofoLayout::Eten, kEtenKeys}}) {
    std::string typed;
    for (char key : keys) {
      const auto components = layoutComponentsForKey(layout, key);
      ASSERT_EQ(components.size(), 1u) << key;
      typed += components[0].toZhuyin();
    }
    EXPECT_EQ(typed, kAllComponents);
    EXPECT_EQ(keysOfAllComponents(layout), keys);
  }
}

TEST(BopomofoLayout, SeveralComponentLayoutsListTheirRows) {
  struct Row {
    char key;
    std::string_view components;
  };
  // On Hsu and ETen26 one key may carry several components, and 'q' has none on Hsu.
  const Row hsu[] = {
      {'b', "ㄅ"},     {'p', "ㄆ"},   {'m', "ㄇㄢ"}, {'f', "ㄈˇ"},  {'d', "ㄉˊ"},   {'t', "ㄊ"},   {'n', "ㄋㄣ"},
      {'l', "ㄌㄥㄦ"}, {'g', "ㄍㄜ"}, {'k', "ㄎㄤ"}, {'h', "ㄏㄛ"}, {'j', "ㄐㄓˋ"}, {'v', "ㄑㄔ"}, {'c', "ㄒㄕ"},
      {'r', "ㄖ"},     {'z', "ㄗ"},   {'a', "ㄘㄟ"}, {'s', "ㄙ˙"},  {'e', "ㄧㄝ"},  {'x', "ㄨ"},   {'u', "ㄩ"},
      {'y', "ㄚ"},     {'i', "ㄞ"},   {'w', "ㄠ"},   {'o', "ㄡ"},   {'q', ""},
  };
  const Row eten26[] = {
      {'b', "ㄅ"},   {'p', "ㄆㄡ"}, {'m', "ㄇㄢ"}, {'f', "ㄈˊ"},  {'d', "ㄉ˙"},  {'t', "ㄊㄤ"}, {'n', "ㄋㄣ"},
      {'l', "ㄌㄥ"}, {'v', "ㄍㄑ"}, {'k', "ㄎˋ"},  {'h', "ㄏㄦ"}, {'g', "ㄓㄐ"}, {'c', "ㄕㄒ"}, {'y', "ㄔ"},
      {'j', "ㄖˇ"},  {'q', "ㄗㄟ"}, {'w', "ㄘㄝ"}, {'s', "ㄙ"},   {'e', "ㄧ"},   {'x', "ㄨ"},   {'u', "ㄩ"},
      {'a', "ㄚ"},   {'o', "ㄛ"},   {'r', "ㄜ"},   {'i', "ㄞ"},   {'z', "ㄠ"},
  };
  for (const Row& row : hsu)
    EXPECT_EQ(zhuyinOf(layoutComponentsForKey(BopomofoLayout::Hsu, row.key)), row.components) << row.key;
  for (const Row& row : eten26) {
    EXPECT_EQ(zhuyinOf(layoutComponentsForKey(BopomofoLayout::Eten26, row.key)), row.components) << row.key;
  }
  // The first row that lists a component is its key: ㄐ is j on Hsu and g on ETen26,
  // ㄑ is v on both, ㄦ is l on Hsu and h on ETen26.
  EXPECT_EQ(keysOfAllComponents(BopomofoLayout::Hsu),
            "bpmfdtnlgkhjvcjvcrzas"
            "exu"
            "yhgeiawomnkll"
            "dfjs");
  // The last four characters are the tone keys. ETen26 gives ˊ to f, ˇ to j, ˋ to k and ˙ to d,
  // while Hsu above uses d, f, j and s.
  EXPECT_EQ(keysOfAllComponents(BopomofoLayout::Eten26),
            "bpmfdtnlvkhgvcgycjqws"
            "exu"
            "aorwiqzpmntlh"
            "fjkd");
}

// Hsu and ETen26 use only letters, so digits, punctuation and space give nothing. Standard also
// refuses =, NUL and the byte 0xe3, HanyuPinyin gives no components even for a letter, and
// uppercase Q on Standard gives ㄆ just as q does.
TEST(BopomofoLayout, KeysOutsideALayoutHaveNoComponents) {
  for (BopomofoLayout layout : {BopomofoLayout::Hsu, BopomofoLayout::Eten26}) {
    for (char key : std::string_view("0123456789,./;'-=[] ")) {
      EXPECT_TRUE(layoutComponentsForKey(layout, key).empty()) << key;
    }
  }
  EXPECT_TRUE(layoutComponentsForKey(BopomofoLayout::Standard, '=').empty());
  EXPECT_TRUE(layoutComponentsForKey(BopomofoLayout::Standard, '\0').empty());
  EXPECT_TRUE(layoutComponentsForKey(BopomofoLayout::Standard, '\xe3').empty());
  EXPECT_TRUE(layoutComponentsForKey(BopomofoLayout::HanyuPinyin, 'a').empty());
  EXPECT_EQ(zhuyinOf(layoutComponentsForKey(BopomofoLayout::Standard, 'Q')), "ㄆ");
}

// fromFields(3, 0, 1, 0) is ㄇㄚ, two components, so it has no single key. The key sequence for ㄇㄚˇ
// on Standard is a, 8, 3 from kStandardKeys, and HanyuPinyin gives the empty string.
TEST(BopomofoLayout, KeyForComponentNeedsASingleComponent) {
  const auto ma = *BopomofoSyllable::fromFields(3, 0, 1, 0);
  EXPECT_FALSE(layoutKeyForComponent(BopomofoLayout::Standard, BopomofoSyllable()));
  EXPECT_FALSE(layoutKeyForComponent(BopomofoLayout::Standard, ma));
  EXPECT_FALSE(layoutKeyForComponent(BopomofoLayout::HanyuPinyin, *BopomofoSyllable::fromSymbol(U'ㄇ')));
  EXPECT_EQ(layoutKeySequence(*BopomofoSyllable::fromFields(3, 0, 1, 2), BopomofoLayout::Standard), "a83");
  EXPECT_EQ(layoutKeySequence(*BopomofoSyllable::fromFields(3, 0, 1, 2), BopomofoLayout::HanyuPinyin), "");
}

// On Standard, su3 composes ㄋㄧˇ from s = ㄋ, u = ㄧ and 3 = ˇ. On Hsu, mvf yields ㄇˇ with no
// component from v, and HanyuPinyin yields the empty syllable.
TEST(BopomofoLayout, ComposingAWholeSequenceDiffersFromTypingIt) {
  EXPECT_EQ(composeSyllable("mvf", BopomofoLayout::Hsu).toZhuyin(), "ㄇˇ");
  EXPECT_EQ(composeSyllable("", BopomofoLayout::Hsu), BopomofoSyllable());
  EXPECT_EQ(composeSyllable("ma3", BopomofoLayout::HanyuPinyin), BopomofoSyllable());
  EXPECT_EQ(composeSyllable("su3", BopomofoLayout::Standard).toZhuyin(), "ㄋㄧˇ");
}

// isLayoutKey takes a code point. Letters in either case count where the layout uses them,
// HanyuPinyin accepts letters but of the digits tried only 2 to 5, and non-ASCII code points such
// as ㄅ are refused.
TEST(BopomofoLayout, LayoutKeys) {
  struct Case {
    BopomofoLayout layout;
    char32_t c;
    bool expected;
  };
  const Case cases[] = {
      {BopomofoLayout::Standard, U'1', true},       {BopomofoLayout::Standard, U'Q', true},
      {BopomofoLayout::Standard, U'=', false},      {BopomofoLayout::Eten, U'=', true},
      {BopomofoLayout::Eten, U'\'', true},          {BopomofoLayout::Hsu, U'q', false},
      {BopomofoLayout::Hsu, U'3', false},           {BopomofoLayout::Eten26, U'Q', true},
      {BopomofoLayout::Eten26, U'7', false},        {BopomofoLayout::HanyuPinyin, U'Z', true},
      {BopomofoLayout::HanyuPinyin, U'2', true},    {BopomofoLayout::HanyuPinyin, U'5', true},
      {BopomofoLayout::HanyuPinyin, U'1', false},   {BopomofoLayout::HanyuPinyin, U'6', false},
      {BopomofoLayout::HanyuPinyin, U';', false},   {BopomofoLayout::Standard, U'ㄅ', false},
      {BopomofoLayout::Standard, U'\u0131', false}, {BopomofoLayout::HanyuPinyin, 0x161, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLayoutKey(c.layout, c.c), c.expected)
        << static_cast<int>(c.layout) << " " << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace quillmark
