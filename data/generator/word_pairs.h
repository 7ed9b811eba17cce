// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pairs.h — the model's bigrams: word-pair counts turned into scores that the
// Smart mode's walk compares with the unigrams.
#pragma once

#include <cstdint>
#include <vector>

#include "data/generator/model_rows.h"

namespace tinkle::data {

struct WordPairCounts;

// The walk takes a pair's score instead of backoff plus unigram probability when it
// is higher, and every backoff is 0. So a pair's score is the word's unigram
// probability (under that reading) plus how much likelier the word is after the
// previous one than anywhere: log10 of P(word | previous) / P(word), both from the
// pair counts, with the pair's count lessened by a discount. Only pairs seen at least
// `minCount` times whose lift is positive are kept (the others would never win), the
// lift is capped, and both words must be in the model. Each word takes its readings
// whose probability is within `readingSpread` (log10) of its best one, and a pair gets
// a row for every combination.
struct WordPairOptions {
  std::uint64_t minCount = 30;
  double discount = 0.5;
  double maxLift = 2.0;
  double readingSpread = 1.0;
};

std::vector<BigramRow> buildBigrams(const WordPairCounts& counts, const std::vector<UnigramRow>& unigrams,
                                    const WordPairOptions& options);

}  // namespace tinkle::data
