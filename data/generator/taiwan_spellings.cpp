// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_spellings.cpp — ordering variant spellings by their use in Taiwan text.
#include "data/generator/taiwan_spellings.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "data/generator/source_lines.h"
#include "data/generator/taiwan_dictionary.h"
#include "data/generator/variant_table.h"

namespace tinkle::data {
namespace {

// Each distinct word of two or more characters counts once, with its highest frequency over its
// readings, and that frequency is also added to every character it holds. Single-character entries
// are skipped, so a character's usage comes only from the words that hold it. For example, 台北 at
// 10 and 台灣 at 5 give 台 15, 北 10 and 灣 5.
std::unordered_map<std::string, std::uint64_t> taiwanUsage(const TaiwanDictionary& taiwan) {
  // A word listed under several readings counts once, with its frequency.
  std::unordered_map<std::string, std::uint64_t> words;
  for (const TaiwanEntry& e : taiwan.entries) {
    // operator[] inserts a zero first, so the max works on a word's first entry too.
    std::uint64_t& frequency = words[e.text];
    frequency = std::max(frequency, e.frequency);
  }
  std::unordered_map<std::string, std::uint64_t> usage;
  for (const auto& [text, frequency] : words) {
    const std::vector<std::string> chars = characters(text);
    if (chars.size() < 2) continue;
    usage[text] = frequency;
    // A character that appears twice in one word gets the word's frequency twice.
    for (const std::string& c : chars) usage[c] += frequency;
  }
  return usage;
}

// Re-deals the probabilities of one key's rows [begin, end), then keeps them sorted.
void reorderKey(std::vector<UnigramRow>& unigrams, std::size_t begin, std::size_t end,
                const std::unordered_map<std::string, std::uint64_t>& usage, const VariantTable& toSimplified) {
  // Rows are pushed in range order, and the range is sorted by probability, so each group's rows
  // start with the most probable one.
  std::map<std::string, std::vector<std::size_t>> groups;  // Simplified text -> rows, most probable first
  for (std::size_t i = begin; i < end; ++i) groups[toSimplified.convert(unigrams[i].current)].push_back(i);
  bool changed = false;
  for (const auto& [simplified, rows] : groups) {
    if (rows.size() < 2) continue;
    auto usageOf = [&](std::size_t row) {
      const auto it = usage.find(unigrams[row].current);
      // Texts without usage count as 0. The stable sort then leaves them, and any tie, in their
      // old order.
      return it == usage.end() ? 0 : it->second;
    };
    std::vector<std::size_t> byUsage = rows;
    std::stable_sort(byUsage.begin(), byUsage.end(),
                     [&](std::size_t a, std::size_t b) { return usageOf(a) > usageOf(b); });
    // The group is left alone when usage already matches the current order, which includes the
    // case where no text in it has usage.
    if (byUsage == rows) continue;
    std::vector<double> probabilities;
    for (const std::size_t row : rows) probabilities.push_back(unigrams[row].probability);
    // The group's own probabilities are handed out again, so their set is unchanged and rows
    // outside the group keep their rank. For example, 平臺 0.3 and 平台 0.2, with 平台 more used, become
    // 平台 0.3 and 平臺 0.2.
    for (std::size_t k = 0; k < byUsage.size(); ++k) unigrams[byUsage[k]].probability = probabilities[k];
    changed = true;
  }
  if (changed) {
    // Only this key's range is sorted again, and the stable sort keeps equal probabilities in
    // their order.
    std::stable_sort(unigrams.begin() + static_cast<std::ptrdiff_t>(begin),
                     unigrams.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const UnigramRow& a, const UnigramRow& b) { return a.probability > b.probability; });
  }
}

}  // namespace

void preferTaiwanSpellings(std::vector<UnigramRow>& unigrams, const TaiwanDictionary& taiwan,
                           const VariantTable& toSimplified) {
  const auto usage = taiwanUsage(taiwan);
  for (std::size_t begin = 0; begin < unigrams.size();) {
    std::size_t end = begin + 1;
    while (end < unigrams.size() && unigrams[end].qstring == unigrams[begin].qstring) ++end;
    reorderKey(unigrams, begin, end, usage, toSimplified);
    begin = end;
  }
}

}  // namespace tinkle::data
