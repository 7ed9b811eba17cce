// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pairs.cpp — scoring word pairs for the model's bigrams table.
#include "data/generator/word_pairs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "data/generator/word_pair_counts.h"

namespace tinkle::data {
namespace {

// Each reading points at the qstring inside a row of the caller's unigram vector, so that vector
// must outlive the returned map and must not be resized while the readings are in use.
struct Reading {
  const std::string* qstring;
  double probability;
};

// Each text's likely readings, best first.
std::unordered_map<std::string, std::vector<Reading>> readingsByText(const std::vector<UnigramRow>& unigrams,
                                                                     double spread) {
  std::unordered_map<std::string, std::vector<Reading>> byText;
  for (const UnigramRow& row : unigrams) {
    // Rows whose current text is empty are left out, so such words never get a pair.
    if (!row.current.empty()) byText[row.current].push_back({&row.qstring, row.probability});
  }
  for (auto& [text, readings] : byText) {
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.probability > b.probability; });
    // Each list has at least one reading because every entry was created by a push_back. For
    // example, a best probability of -3.2 with spread 1.0 gives a floor of -4.2: a reading at -4.2
    // stays and one at -4.5 is erased.
    const double lowest = readings.front().probability - spread;
    std::erase_if(readings, [lowest](const Reading& r) { return r.probability < lowest; });
  }
  return byText;
}

}  // namespace

std::vector<BigramRow> buildBigrams(const WordPairCounts& counts, const std::vector<UnigramRow>& unigrams,
                                    const WordPairOptions& options) {
  const auto readings = readingsByText(unigrams, options.readingSpread);
  std::vector<BigramRow> rows;
  for (const WordPairCounts::Pair& pair : counts.pairs) {
    if (pair.count < options.minCount) continue;
    const std::string& previousText = counts.texts[pair.previous];
    const std::string& currentText = counts.texts[pair.current];
    const auto previous = readings.find(previousText);
    const auto current = readings.find(currentText);
    if (previous == readings.end() || current == readings.end()) continue;
    // For example, a count of 40 with discount 0.5 after a previous word seen 1000 times gives
    // 0.0395. If the current word appears 500 times in 100000, overall is 0.005, the ratio is 7.9,
    // and the lift is log10 ≈ 0.898, under a cap of 2.0.
    const double conditional = (static_cast<double>(pair.count) - options.discount) /
                               static_cast<double>(counts.previousTotals[pair.previous]);
    const double overall = static_cast<double>(counts.currentTotals[pair.current]) / static_cast<double>(counts.total);
    const double lift = std::min(std::log10(conditional / overall), options.maxLift);
    // Written as a negated test so that a NaN lift is dropped along with zero and negative ones.
    if (!(lift > 0)) continue;
    for (const Reading& p : previous->second) {
      for (const Reading& c : current->second) {
        // The key is both qstrings joined by one space, and only the current reading's probability
        // enters the score. The previous reading's probability selects it but adds nothing.
        rows.push_back({*p.qstring + ' ' + *c.qstring, previousText, currentText, c.probability + lift});
      }
    }
  }
  // Rows of one key together, as the unigrams are.
  std::stable_sort(rows.begin(), rows.end(), [](const BigramRow& a, const BigramRow& b) {
    // Keys sort ascending and, within a key, the higher score comes first. Being stable, the sort
    // keeps the insertion order for equal scores.
    return a.qstring != b.qstring ? a.qstring < b.qstring : a.probability > b.probability;
  });
  return rows;
}

}  // namespace tinkle::data
