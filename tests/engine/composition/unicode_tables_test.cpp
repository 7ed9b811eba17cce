// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/unicode_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <set>

namespace quillmark {
namespace {

// The table must be strictly ascending by source, which rules out duplicates as well as disorder.
// The set keeps every source for the target check below.
TEST(UnicodeTables, CompatibilityPairsMatchTheCharacterDatabase) {
  const auto begin = std::begin(kCompatibilityPairs);
  const auto end = std::end(kCompatibilityPairs);
  std::size_t bmp = 0, plane2 = 0, astralTargets = 0;
  std::set<char32_t> sources;
  for (auto p = begin; p != end; ++p) {
    if (p != begin) {
      EXPECT_LT((p - 1)->source, p->source);
    }
    // The two ranges are disjoint, so each in-range pair is counted in exactly one block. A source
    // outside both fails the check below and is counted in neither.
    const bool inBmpBlock = p->source >= 0xF900 && p->source <= 0xFAD9;
    const bool inPlane2Block = p->source >= 0x2F800 && p->source <= 0x2FA1D;
    EXPECT_TRUE(inBmpBlock || inPlane2Block) << std::hex << static_cast<unsigned>(p->source);
    bmp += inBmpBlock;
    plane2 += inPlane2Block;
    astralTargets += p->target > 0xFFFF;
    sources.insert(p->source);
  }
  EXPECT_EQ(bmp, 460u);
  EXPECT_EQ(plane2, 542u);
  EXPECT_EQ(astralTargets, 112u);
  // No target may itself be a source, so one lookup never yields a value that would map again.
  for (auto p = begin; p != end; ++p) EXPECT_EQ(sources.count(p->target), 0u) << "target is a source";
  // These scalars lie inside the BMP range but must have no pair.
  for (char32_t none :
       {0xFA0E, 0xFA0F, 0xFA11, 0xFA13, 0xFA14, 0xFA1F, 0xFA21, 0xFA23, 0xFA24, 0xFA27, 0xFA28, 0xFA29}) {
    EXPECT_EQ(sources.count(none), 0u) << std::hex << static_cast<unsigned>(none);
  }
}

TEST(UnicodeTables, PunctuationRangesAreSortedAndCoverTheClass) {
  std::size_t scalars = 0;
  for (std::size_t i = 0; i < kPunctuationOrSymbolRangeCount; ++i) {
    const ScalarRange& r = kPunctuationOrSymbolRanges[i];
    EXPECT_LE(r.first, r.last);
    EXPECT_LE(r.last, 0x10FFFFu);
    if (i > 0) {
      // Ranges must be strictly ordered with a gap of at least one scalar. For example, {0x21,
      // 0x2F} followed by {0x30, 0x40} fails here, so adjacent ranges have to be merged.
      EXPECT_GT(r.first, kPunctuationOrSymbolRanges[i - 1].last + 1) << "ranges touch at " << i;
    }
    // Range sizes are inclusive: the first range, 0x09 to 0x0D, adds 5.
    scalars += r.last - r.first + 1;
  }
  EXPECT_EQ(scalars, kPunctuationOrSymbolScalarCount);
  EXPECT_EQ(kPunctuationOrSymbolRanges[0].first, 0x09u);
  EXPECT_EQ(kPunctuationOrSymbolRanges[0].last, 0x0Du);
}

}  // namespace
}  // namespace quillmark
