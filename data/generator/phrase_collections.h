// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_collections.h — associated-phrase collections derived from the word list: the
// general collection and one of four-character set phrases, as model rows and as the
// files of the associated-phrases directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/generator/model_rows.h"
#include "data/generator/word_list.h"

namespace tinkle::data {

class TraditionalCharacters;

struct PhraseCollection {
  std::string source;
  std::string display;
  std::vector<WeightedWord> phrases;  // most frequent first
};

// Phrases of two to six characters of the set whose weight is more than a millionth of
// their collection's total (rarer ones would be dropped when the directory loads).
std::vector<PhraseCollection> buildPhraseCollections(const std::vector<WeightedWord>& words,
                                                     const TraditionalCharacters& charset);

// For every head character and collection, its most frequent suffixes (at most
// `perHead`), and one name row per collection in the given order.
std::vector<AssociatedRow> associatedRows(const std::vector<PhraseCollection>& collections, std::size_t perHead);
std::vector<CollectionRow> collectionRows(const std::vector<PhraseCollection>& collections);

// Writes display-names.tsv, Fernbridge.occ for the first collection and
// phrase.<source>.tsv for the others into `directory`, creating it when needed.
void writePhraseDirectory(const std::string& directory, const std::vector<PhraseCollection>& collections);

}  // namespace tinkle::data
