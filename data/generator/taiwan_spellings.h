// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_spellings.h — among the spellings of one word under one reading, the one
// Taiwan text uses most comes first (平台 before 平臺, 台 before 臺).
#pragma once

#include <vector>

#include "data/generator/model_rows.h"

namespace tinkle::data {

struct TaiwanDictionary;
class VariantTable;

// Spellings of one word are texts filed under the same reading key that convert to the
// same Simplified text. A text's Taiwan usage is its frequency in the Taiwan dictionary,
// or for a single character the summed frequencies of the Taiwan words that hold it.
// Within each key, a group of spellings of which at least one has usage gets the
// group's probabilities handed out again by usage (most used first; texts without
// usage after, in their old order), so every other text under the key keeps its rank.
// `unigrams` is grouped by key, most probable first, and stays so.
void preferTaiwanSpellings(std::vector<UnigramRow>& unigrams, const TaiwanDictionary& taiwan,
                           const VariantTable& toSimplified);

}  // namespace tinkle::data
