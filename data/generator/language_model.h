// SPDX-License-Identifier: LGPL-2.1-or-later
// language_model.h — the Smart mode's unigrams and the Bopomofo character table, from
// the weighted word list and the toned Pinyin lexicon.
#pragma once

#include <cstddef>
#include <vector>

#include "data/generator/model_rows.h"

namespace tinkle::data {

struct Lexicon;
struct WeightedWord;
class TraditionalCharacters;

struct LanguageModel {
  std::vector<UnigramRow> unigrams;  // grouped by qstring, most probable first; "*" last
  std::vector<CinRow> bopomofo;      // grouped by key, most frequent character first
  std::size_t phraseCount = 0;       // distinct texts of two or more characters
  std::size_t droppedWords = 0;      // words with a character outside the set or without a reading
};

// A word's probability is log10 of its relative frequency (add-one smoothed), split
// over its readings: a lexicon phrase's and a character's readings by their shares,
// and for other words the combinations of their characters' readings whose product
// of shares is at least a tenth (else each character's likeliest one).
// Lexicon phrases missing from the list, and every character of a kept word under its
// reading in that word, get the smallest probability when the list gives them none.
// The "*" row is ten times less probable than that. Every backoff is 0: word pairs
// are scored as a lift over these probabilities (word_pairs.h).
LanguageModel buildLanguageModel(const std::vector<WeightedWord>& words, const Lexicon& lexicon,
                                 const TraditionalCharacters& characters);

}  // namespace tinkle::data
