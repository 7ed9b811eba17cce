// SPDX-License-Identifier: LGPL-2.1-or-later
// unicode_tables.h — two constant tables from the Unicode 16.0 character database:
// compatibility ideographs with their unified ideographs, and the ranges of
// punctuation, symbols and separators. The data lives in the generated unicode_tables.cpp.
#pragma once

#include <cstddef>

namespace quillmark {

// A CJK compatibility ideograph and its singleton canonical decomposition.
struct CompatibilityPair {
  char32_t source;
  char32_t target;
};

// An inclusive range of scalar values.
struct ScalarRange {
  char32_t first;
  char32_t last;
};

// Every compatibility ideograph that has a canonical decomposition, sorted by
// source. No target is itself a source, so one fold is final.
inline constexpr std::size_t kCompatibilityPairCount = 1002;
extern const CompatibilityPair kCompatibilityPairs[kCompatibilityPairCount];

// General categories P*, S* and Z*, plus the controls U+0009 to U+000D,
// U+001C to U+001F and U+0085: 9,398 scalars in sorted, disjoint, non-adjacent ranges.
inline constexpr std::size_t kPunctuationOrSymbolRangeCount = 352;
inline constexpr std::size_t kPunctuationOrSymbolScalarCount = 9398;
extern const ScalarRange kPunctuationOrSymbolRanges[kPunctuationOrSymbolRangeCount];

}  // namespace quillmark
