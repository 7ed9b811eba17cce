// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/bopomofo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillmark {
namespace {

// Dereferences without a check, so the fields must be in range: consonant 0 to 21, medial 0 to 3,
// vowel 0 to 13, tone 0 to 4, as the refusals further down show.
BopomofoSyllable syllable(unsigned consonant, unsigned medial, unsigned vowel, unsigned tone) {
  return *BopomofoSyllable::fromFields(consonant, medial, vowel, tone);
}

// componentAt covers indexes 0 to 40, and each result reports its own index back; index 41 gives
// nothing.
TEST(BopomofoSyllable, ComponentListDisplaysEverySymbolInOrder) {
  std::string all;
  for (std::size_t i = 0; i < BopomofoSyllable::kComponentCount; ++i) {
    const auto component = BopomofoSyllable::componentAt(i);
    ASSERT_TRUE(component) << i;
    EXPECT_EQ(component->componentIndex(), i);
    all += component->toZhuyin();
  }
  EXPECT_EQ(all, "ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄧㄨㄩㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦˊˇˋ˙");
  EXPECT_FALSE(BopomofoSyllable::componentAt(41));
}

TEST(BopomofoSyllable, SymbolsMapToComponents) {
  struct Case {
    char32_t symbol;
    std::optional<BopomofoSyllable> component;
  };
  // Each symbol sets one field: consonants 1 to 21, medials 1 to 3, vowels 1 to 13, tones 1 to 4.
  // Symbols outside these sets, ASCII, the mark ˉ and 0 map to nothing.
  const Case cases[] = {
      {U'ㄅ', syllable(1, 0, 0, 0)}, {U'ㄙ', syllable(21, 0, 0, 0)}, {U'ㄧ', syllable(0, 1, 0, 0)},
      {U'ㄩ', syllable(0, 3, 0, 0)}, {U'ㄚ', syllable(0, 0, 1, 0)},  {U'ㄦ', syllable(0, 0, 13, 0)},
      {U'ˊ', syllable(0, 0, 0, 1)},  {U'ˇ', syllable(0, 0, 0, 2)},   {U'ˋ', syllable(0, 0, 0, 3)},
      {U'˙', syllable(0, 0, 0, 4)},  {U'㄄', std::nullopt},         {U'ㄪ', std::nullopt},
      {U'a', std::nullopt},          {U'ˉ', std::nullopt},           {0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BopomofoSyllable::fromSymbol(c.symbol), c.component) << static_cast<unsigned>(c.symbol);
  }
}

TEST(BopomofoSyllable, QueryKeysAndDisplays) {
  struct Case {
    BopomofoSyllable syllable;
    std::string_view key;
    std::string_view zhuyin;
  };
  // The empty syllable has key 00 and an empty display. Each row also parses its key back to the
  // same syllable.
  const Case cases[] = {
      {BopomofoSyllable(), "00", ""},
      {syllable(1, 0, 0, 0), "10", "ㄅ"},
      {syllable(21, 0, 0, 4), "cn", "ㄙ˙"},
      {syllable(3, 0, 1, 2), "KP", "ㄇㄚˇ"},
      {syllable(3, 0, 1, 0), "<1", "ㄇㄚ"},
      {syllable(0, 0, 0, 2), "?O", "ˇ"},
      {syllable(21, 3, 13, 4), "|}", "ㄙㄩㄦ˙"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.syllable.toQueryKey(), c.key);
    EXPECT_EQ(c.syllable.toZhuyin(), c.zhuyin);
    EXPECT_EQ(BopomofoSyllable::fromQueryKey(c.key), c.syllable);
  }
  // ㄇ and ㄚ take three UTF-8 bytes each and ˇ takes two, giving 8.
  EXPECT_EQ(syllable(3, 0, 1, 2).toZhuyin().size(), 8u);
}

TEST(BopomofoSyllable, RefusesKeysOutsideTheRange) {
  // The refused keys are }}, which the phrase test below marks as n = 6160; / below '0'; 0x7f
  // above '~'; a non-ASCII byte; lengths 1, 3 and 0; and ~~.
  for (std::string_view key : {"}}", "/0", "0/", "0\x7f",
                               "\xff"
                               "0",
                               "0", "000", "", "~~"}) {
    EXPECT_FALSE(BopomofoSyllable::fromQueryKey(key)) << key;
  }
}

// Walks every query value and checks that it survives the key, bits and value round trips. The set
// proves that no two values share a key, and the count itself is refused.
TEST(BopomofoSyllable, EveryQueryValueHasItsOwnPrintableKey) {
  std::set<std::string> keys;
  for (unsigned n = 0; n < BopomofoSyllable::kQueryValueCount; ++n) {
    const auto s = BopomofoSyllable::fromQueryValue(n);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->queryValue(), n);
    const std::string key = s->toQueryKey();
    ASSERT_EQ(key.size(), 2u);
    for (char c : key) ASSERT_TRUE(c >= '0' && c <= '~') << n;
    ASSERT_EQ(BopomofoSyllable::fromQueryKey(key), s) << n;
    ASSERT_EQ(BopomofoSyllable::fromBits(s->bits()), s) << n;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), BopomofoSyllable::kQueryValueCount);
  EXPECT_FALSE(BopomofoSyllable::fromQueryValue(BopomofoSyllable::kQueryValueCount));
}

TEST(BopomofoSyllable, FactoriesRefuseFieldsOutOfRange) {
  // The layout shown below puts the consonant in bits 0 to 4, the medial in 5 to 6, the vowel in 7
  // to 10 and the tone in 11 to 13. So 22 fits its bits but is past the last consonant.
  EXPECT_FALSE(BopomofoSyllable::fromBits(22));            // consonant 22
  EXPECT_FALSE(BopomofoSyllable::fromBits(14 << 7));       // vowel 14
  EXPECT_FALSE(BopomofoSyllable::fromBits(5 << 11));       // tone 5
  EXPECT_FALSE(BopomofoSyllable::fromBits(0x4000));        // bit 14
  EXPECT_FALSE(BopomofoSyllable::fromFields(0, 4, 0, 0));  // medial 4
  // A component needs a nonzero value, since 0 is the empty field, and medial 4 is past ㄩ.
  EXPECT_FALSE(BopomofoSyllable::component(SyllableClass::Tone, 0));
  EXPECT_FALSE(BopomofoSyllable::component(SyllableClass::Medial, 4));
  EXPECT_EQ(BopomofoSyllable::fromBits(21 | 3 << 5 | 13 << 7 | 4 << 11), syllable(21, 3, 13, 4));
  // The symbol lookup behind every display stops at each class's last value.
  EXPECT_EQ(zhuyinSymbol(SyllableClass::Consonant, 21), U'ㄙ');
  EXPECT_EQ(zhuyinSymbol(SyllableClass::Medial, 3), U'ㄩ');
  EXPECT_EQ(zhuyinSymbol(SyllableClass::Vowel, 13), U'ㄦ');
  EXPECT_EQ(zhuyinSymbol(SyllableClass::Tone, 4), U'˙');
  EXPECT_FALSE(zhuyinSymbol(SyllableClass::Consonant, 22));
  EXPECT_FALSE(zhuyinSymbol(SyllableClass::Medial, 4));
  EXPECT_FALSE(zhuyinSymbol(SyllableClass::Vowel, 14));
  EXPECT_FALSE(zhuyinSymbol(SyllableClass::Tone, 5));
  EXPECT_FALSE(zhuyinSymbol(SyllableClass::Tone, 0));
}

TEST(BopomofoSyllable, MergeReplacesOnlyTheComponentsField) {
  const BopomofoSyllable ma3 = syllable(3, 0, 1, 2);
  // Merging sets only the field of the argument's class: ㄅ replaces consonant 3 with 1, ㄧ sets
  // medial 1, ˙ replaces tone 2 with 4, and the rest of ㄇㄚˇ stays.
  EXPECT_EQ(ma3.merged(*BopomofoSyllable::fromSymbol(U'ㄅ')), syllable(1, 0, 1, 2));
  EXPECT_EQ(ma3.merged(*BopomofoSyllable::fromSymbol(U'ㄧ')), syllable(3, 1, 1, 2));
  EXPECT_EQ(ma3.merged(*BopomofoSyllable::fromSymbol(U'˙')), syllable(3, 0, 1, 4));
  // noFieldFrom(Vowel) is true for ㄇㄧ, which has no vowel or tone, and false for a lone tone.
  EXPECT_TRUE(syllable(3, 1, 0, 0).noFieldFrom(SyllableClass::Vowel));
  EXPECT_FALSE(syllable(0, 0, 0, 1).noFieldFrom(SyllableClass::Vowel));
  EXPECT_TRUE(BopomofoSyllable().noFieldFrom(SyllableClass::Consonant));
  // isComponent is false both for a syllable with several fields and for one with none.
  EXPECT_FALSE(ma3.isComponent());
  EXPECT_FALSE(BopomofoSyllable().isComponent());
}

TEST(ValidateUserPhraseReading, AcceptsOnlyMatchingCanonicalKeys) {
  const std::string message = "user phrase needs 1..8 characters and matching canonical phonetic query keys";
  struct Case {
    std::string_view key;
    std::string_view phrase;
    bool ok;
  };
  // Each character needs one two-character canonical key, from one to eight characters. ASCII
  // letters such as a are accepted, but control characters, U+0085, keys past the range, tone-only
  // or empty syllables and broken UTF-8 are not, and every refusal carries the same message.
  const Case cases[] = {
      {"KP", "馬", true},
      {"KP<1", "媽媽", true},
      {"10", "a", true},
      {"KPKPKPKPKPKPKPKP", "一二三四五六七八", true},
      {"KPKPKPKPKPKPKPKPKP", "一二三四五六七八九", false},  // nine characters
      {"", "", false},
      {"KPKP", "馬\t", false},  // control character
      {"KP", "\x7f", false},
      {"KP", "\xc2\x85", false},   // U+0085
      {"KPK", "馬馬", false},      // odd length
      {"KP<1", "馬", false},       // mismatched length
      {"K\xc3\xa9", "馬", false},  // non-ASCII byte
      {"}}", "馬", false},         // n = 6160
      {"?O", "馬", false},         // tone only
      {"00", "馬", false},         // empty syllable
      {"KP", "\xe9\xa6", false},   // malformed text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + std::string(c.phrase));
    const auto result = validateUserPhraseReading(c.key, c.phrase);
    EXPECT_EQ(result.has_value(), c.ok);
    if (!result) {
      EXPECT_EQ(result.error(), message);
    }
  }
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// The readings that the Smart lattice groups as variants of one another; each
// key must decode to the syllable listed beside it.
TEST(BopomofoSyllable, VariantGroupKeysDecodeToTheirSyllables) {
  struct Case {
    std::string_view key;
    std::string_view zhuyin;
  };
  const Case cases[] = {
      {"F0", "ㄧ"},      {"5_", "ㄧˋ"},    {"u?", "ㄧˊ"},     {"L_", "ㄅㄨˋ"}, {"=@", "ㄅㄨˊ"}, {"p?", "ㄕˊ"},
      {"<C", "ㄕㄜˊ"},   {"{J", "ㄕㄣˊ"},  {":b", "ㄜˋ"},     {"qA", "ㄛˊ"},   {"zB", "ㄜˊ"},   {"Cb", "ㄍㄜˋ"},
      {"rq", "ㄍㄜ˙"},   {"mJ", "ㄇㄣˊ"},  {"\\y", "ㄇㄣ˙"},  {"4W", "ㄉㄠˇ"}, {"cf", "ㄉㄠˋ"}, {"cp", "ㄇㄛ˙"},
      {"lq", "ㄇㄜ˙"},   {"N0", "ㄌㄧ"},   {"]O", "ㄌㄧˇ"},   {"OP", "ㄋㄚˇ"}, {"|U", "ㄋㄟˇ"}, {"k@", "ㄇㄚˊ"},
      {"Zo", "ㄇㄚ˙"},   {"p1", "ㄏㄨㄚ"}, {"PA", "ㄏㄨㄚˊ"}, {"K_", "ㄨˋ"},   {"ZR", "ㄜˇ"},   {"gg", "ㄡˋ"},
      {"2P", "ㄩˇ"},     {"Eb", "ㄏㄜˋ"},  {"L`", "ㄒㄧㄚˋ"}, {"R3", "ㄋㄜ"},  {"|?", "ㄋㄧˊ"}, {"r4", "ㄌㄧㄝ"},
      {"2T", "ㄌㄧㄝˇ"}, {"tI", "ㄗㄢˊ"},  {"{@", "ㄗㄚˊ"},   {"RO", "ㄗˇ"},   {"an", "ㄗ˙"},   {"V>", "ㄦ"},
      {"6N", "ㄦˊ"},
  };
  // Pins the row count at compile time, so a lost or added row fails the build.
  static_assert(std::size(cases) == 43);
  for (const Case& c : cases) {
    // Each key must decode, display as listed and encode back to the same two characters.
    const std::optional<BopomofoSyllable> syllable = BopomofoSyllable::fromQueryKey(c.key);
    ASSERT_TRUE(syllable) << c.key;
    EXPECT_EQ(syllable->toZhuyin(), c.zhuyin) << c.key;
    EXPECT_EQ(syllable->toQueryKey(), c.key);
  }
}

}  // namespace
}  // namespace quillmark
