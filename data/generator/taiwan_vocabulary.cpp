// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_vocabulary.cpp — merging the Taiwan word frequencies into the word list.
#include "data/generator/taiwan_vocabulary.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "data/generator/source_lines.h"
#include "data/generator/taiwan_dictionary.h"
#include "data/generator/word_list.h"

namespace tinkle::data {

void addTaiwanVocabulary(std::vector<WeightedWord>& words, const TaiwanDictionary& taiwan, double taiwanWeight) {
  // A word listed under several readings has one frequency.
  std::unordered_map<std::string, std::uint64_t> frequencies;
  std::vector<std::string> order;
  double taiwanTotal = 0;
  for (const TaiwanEntry& e : taiwan.entries) {
    // Single characters never enter the map, so they get no Taiwan weight and add nothing to
    // taiwanTotal.
    if (characters(e.text).size() < 2) continue;
    auto [it, added] = frequencies.try_emplace(e.text, 0);
    // `order` records each text at its first entry, and that order decides where new words are
    // appended.
    if (added) order.push_back(e.text);
    it->second = std::max(it->second, e.frequency);
  }
  for (const auto& [text, frequency] : frequencies) taiwanTotal += static_cast<double>(frequency);
  double listTotal = 0;
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < words.size(); ++i) {
    index.emplace(words[i].text, i);
    // Every text is indexed, and emplace keeps the first index of a repeated text. Only words of
    // two or more characters add to listTotal.
    if (characters(words[i].text).size() >= 2) listTotal += static_cast<double>(words[i].weight);
  }
  // With taiwanWeight 0.5, listTotal 1000 and taiwanTotal 200, the scale is 2.5, so a frequency of
  // 4 adds 10. If either total is zero, raw frequencies are added.
  const double scale = taiwanTotal > 0 && listTotal > 0 ? taiwanWeight * listTotal / taiwanTotal : 1.0;
  for (const std::string& text : order) {
    const auto weight = static_cast<std::uint64_t>(std::llround(static_cast<double>(frequencies.at(text)) * scale));
    if (const auto it = index.find(text); it != index.end()) {
      words[it->second].weight += weight;
    } else {
      // Appended words are not put into `index`, but each text appears in `order` only once.
      words.push_back({text, weight});
    }
  }
}

}  // namespace tinkle::data
