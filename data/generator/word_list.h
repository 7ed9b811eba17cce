// SPDX-License-Identifier: LGPL-2.1-or-later
// word_list.h — the weighted word list: one word, a TAB and its weight per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinkle::data {

class VariantTable;

struct WeightedWord {
  std::string text;
  std::uint64_t weight = 0;
};

// Reads the list, spells every word with the Taiwan variants of `variants` and adds up
// the weights of words that become equal. Words keep the order of their first line.
// Throws DataError for a missing file, a malformed line or an empty list.
std::vector<WeightedWord> readWordList(const std::string& path, const VariantTable& variants);

}  // namespace tinkle::data
