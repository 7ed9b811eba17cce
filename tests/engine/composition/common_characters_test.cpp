// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/common_characters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/composition/unicode_tables.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Encodes one code point as UTF-8, so that cases can be written by code point.
std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

TEST(CommonCharacters, FoldsOneCompatibilityIdeographOnly) {
  struct Case {
    std::string text;
    std::string folded;
  };
  // Only a text that is exactly one compatibility ideograph with a mapping gets folded. A longer
  // text, an empty one, or one without a mapping comes back unchanged.
  const Case cases[] = {
      {utf8(0xF900), utf8(0x8C48)},
      {utf8(0xF902), utf8(0x8ECA)},
      {utf8(0xFAD9), utf8(0x9F8E)},
      {utf8(0x2F800), utf8(0x4E3D)},
      {utf8(0x2FA1D), utf8(0x2A600)},                              // a plane-2 target
      {utf8(0xFA0E), utf8(0xFA0E)},                                // no decomposition
      {utf8(0xF900) + utf8(0xF902), utf8(0xF900) + utf8(0xF902)},  // two characters: untouched
      {utf8(0xF900) + "a", utf8(0xF900) + "a"},
      {"", ""},
      {"中", "中"},
      {"a", "a"},
  };
  for (const Case& c : cases) {
    const FoldedText folded = toUnifiedIdeograph(c.text);
    EXPECT_EQ(folded.view(), c.folded) << c.text;
    // folded() reports whether a replacement was made; here that matches whether the output
    // differs from the input.
    EXPECT_EQ(folded.folded(), c.text != c.folded) << c.text;
    if (!folded.folded()) {
      // An unfolded result must view the caller's own buffer rather than a copy of it.
      EXPECT_EQ(folded.view().data(), c.text.data()) << "copied: " << c.text;
    }
  }
}

TEST(CommonCharacters, EveryPairFoldsToItsTarget) {
  // Walks every entry of the pair table, not just the samples above.
  for (const CompatibilityPair& pair : kCompatibilityPairs) {
    EXPECT_EQ(toUnifiedIdeograph(utf8(pair.source)).view(), utf8(pair.target))
        << std::hex << static_cast<unsigned>(pair.source);
  }
}

TEST(CommonCharacters, RanksSingleCommonCharactersAfterFolding) {
  struct Case {
    std::string text;
    CharacterRank rank;
  };
  // Ranks start at 1, and the lookup runs after folding, so a compatibility form gets its target's
  // rank. Every text that is not a single ranked character is kUnranked, including the empty text
  // and a plane-2 fold target.
  const Case cases[] = {
      {utf8(0x7684), 1},     // 的
      {utf8(0x662F), 2},     // 是
      {utf8(0x59D0), 1500},  // 姐, the last
      {utf8(0x8ECA), 242},   // 車
      {utf8(0xF902), 242},   // its compatibility form ranks as 車
      {"的是", kUnranked},  {"", kUnranked}, {"a", kUnranked}, {"晶", kUnranked}, {utf8(0x2FA1D), kUnranked},
  };
  for (const Case& c : cases) EXPECT_EQ(commonCharacterRank(c.text), c.rank) << c.text;
  // kUnranked must compare greater than the last real rank, 1500.
  EXPECT_LT(CharacterRank{1500}, kUnranked);
}

TEST(CommonCharacters, ListHoldsDistinctUnifiedIdeographsInRankOrder) {
  const std::string_view list = commonCharacterList();
  // 4500 bytes hold 1500 characters: each lies between U+4E00 and U+9F9C, so each takes three
  // UTF-8 bytes.
  EXPECT_EQ(list.size(), 4500u);
  std::set<char32_t> seen;
  CharacterRank expected = 0;
  for (Utf8Cursor cursor(list); !cursor.atEnd();) {
    const char32_t c = cursor.next();
    EXPECT_GE(c, 0x4E00u);
    EXPECT_LE(c, 0x9F9Cu);
    EXPECT_TRUE(seen.insert(c).second) << "repeated U+" << std::hex << static_cast<unsigned>(c);
    // The nth character in the list must rank n, which keeps the list and the rank lookup in
    // agreement.
    EXPECT_EQ(commonCharacterRank(utf8(c)), ++expected);
  }
  EXPECT_EQ(seen.size(), kCommonCharacterCount);
  EXPECT_EQ(buildCommonCharacterRanks().size(), kCommonCharacterCount);
}

TEST(CommonCharacters, PunctuationOrSymbolLooksAtTheFirstCharacter) {
  struct Case {
    std::string text;
    bool expected;
  };
  // An empty text counts as punctuation. Otherwise only the first character's category decides,
  // and only some control characters count as space.
  const Case cases[] = {
      {"", true},
      {"、", true},  // U+3001 ideographic comma
      {"，", true},  // U+FF0C full-width comma
      {" ", true},
      {"\t", true},
      {"\x1f", true},
      {"+", true},
      {"$", true},
      {utf8(0x85), true},     // next line, a control counted as space
      {utf8(0xA0), true},     // no-break space
      {utf8(0x2028), true},   // line separator
      {utf8(0x3000), true},   // ideographic space
      {utf8(0x1CC00), true},  // a symbol new in Unicode 16.0
      {"，中", true},
      {"中，", false},
      {"一", false},  // U+4E00
      {"a", false},
      {"Z", false},
      {"7", false},
      {utf8(0xAA), false},  // feminine ordinal: a letter
      {utf8(0xB2), false},  // superscript two: a number
      {"\x1b", false},      // escape: a control not counted
      {"\x7f", false},
      {utf8(0x242A), false},  // unassigned
  };
  for (const Case& c : cases) EXPECT_EQ(startsWithPunctuationOrSymbol(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quillmark
