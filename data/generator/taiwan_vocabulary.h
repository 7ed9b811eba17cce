// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_vocabulary.h — adds the words of the Taiwan phrase dictionary and their
// frequencies in Taiwan text to the weighted word list.
#pragma once

#include <vector>

namespace tinkle::data {

struct TaiwanDictionary;
struct WeightedWord;

// The Taiwan frequencies are scaled so that, over words of two or more characters,
// they add up to `taiwanWeight` times the list's weights, then added to the weights of
// the words; words the list lacks are appended in dictionary order. Single characters
// carry no Taiwan frequency and keep their weights.
void addTaiwanVocabulary(std::vector<WeightedWord>& words, const TaiwanDictionary& taiwan, double taiwanWeight);

}  // namespace tinkle::data
