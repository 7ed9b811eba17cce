// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pair_counts.h — how often one word follows another in the text behind a
// zhuyin word-pair model: its phrase index (text to token) and its bigram database
// (per token, the counts of the tokens after it), both read as `db_dump -p` text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinkle::data {

class VariantTable;

struct WordPairCounts {
  struct Pair {
    std::uint32_t previous = 0;  // index into `texts`
    std::uint32_t current = 0;   // index into `texts`
    std::uint64_t count = 0;
  };
  std::vector<std::string> texts;             // after the variant conversion, each once
  std::vector<Pair> pairs;                    // equal pairs merged, in the order first seen
  std::vector<std::uint64_t> previousTotals;  // per text: all pairs it starts
  std::vector<std::uint64_t> currentTotals;   // per text: all pairs it ends
  std::uint64_t total = 0;                    // all pairs
  std::uint64_t unknownTokens = 0;            // pair ends the phrase index does not name (skipped)
};

// The phrase index maps a word in UTF-32 (little-endian) to its 32-bit tokens (an
// empty value marks a prefix and is skipped); the bigram database maps a token to a
// 32-bit total followed by (token, 32-bit count) pairs. Texts go through `variants`.
// Throws DataError naming the dump and the record for a malformed key or value.
WordPairCounts readWordPairCounts(const std::string& phraseIndexDump, const std::string& bigramDump,
                                  const VariantTable& variants);

}  // namespace tinkle::data
