// SPDX-License-Identifier: LGPL-2.1-or-later
// language_model.cpp — building the unigrams and the Bopomofo character table.
#include "data/generator/language_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "data/generator/lexicon.h"
#include "data/generator/source_lines.h"
#include "data/generator/traditional_characters.h"
#include "data/generator/word_list.h"

namespace tinkle::data {
namespace {

// The engine's longest lattice node covers eight syllables.
constexpr std::size_t kMaxWordLength = 8;
// Query keys are two bytes per syllable.
constexpr std::size_t kKeyBytes = 2;

// A one-character text is looked up only among lexicon.characters and gives nothing when unknown.
// A longer text takes the phrase's own readings when it is listed, and readings combined from its
// characters otherwise.
std::vector<ReadingShare> readingsOf(const std::string& text, const std::vector<std::string>& chars,
                                     const Lexicon& lexicon) {
  const auto& listed = chars.size() == 1 ? lexicon.characters : lexicon.phrases;
  if (const auto it = listed.find(text); it != listed.end()) return it->second;
  if (chars.size() == 1) return {};
  return lexicon.combinedReadings(chars);
}

// Weighted (reading, text) pairs in the order they were first added.
class Entries {
 public:
  struct Entry {
    std::string qstring;
    std::string text;
    double weight;
  };

  // The key joins qstring and text with a TAB, so one text under two readings makes two entries. A
  // repeat adds to the first entry's weight and keeps its position: adding ("ab","X",2) and then
  // ("ab","X",3) leaves one entry of weight 5.
  void add(const std::string& qstring, const std::string& text, double weight) {
    const auto [it, added] = index_.try_emplace(qstring + '\t' + text, entries_.size());
    if (added) {
      entries_.push_back({qstring, text, weight});
    } else {
      entries_[it->second].weight += weight;
    }
  }
  bool has(const std::string& qstring, const std::string& text) const {
    return index_.count(qstring + '\t' + text) != 0;
  }
  double weightOf(const std::string& qstring, const std::string& text) const {
    const auto it = index_.find(qstring + '\t' + text);
    return it == index_.end() ? 0 : entries_[it->second].weight;
  }
  const std::vector<Entry>& all() const { return entries_; }
  // Moves the entries out and leaves index_ pointing into an empty vector, so no other member
  // should be used afterwards.
  std::vector<Entry> release() && { return std::move(entries_); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Every character of a word is reachable under the syllable it has in that word.
void addCharactersOfWords(Entries& entries) {
  // The count is taken before the loop, so characters added here are not split again.
  const std::size_t wordCount = entries.all().size();
  for (std::size_t i = 0; i < wordCount; ++i) {
    const Entries::Entry word = entries.all()[i];  // a copy: adding below may move the entries
    const std::vector<std::string> chars = characters(word.text);
    if (chars.size() < 2) continue;
    for (std::size_t c = 0; c < chars.size(); ++c) {
      // Character c's syllable is bytes 2c and 2c+1 of the word's key. For a three-character word
      // with a 6-byte key, the second character takes bytes 2 and 3.
      const std::string syllable = word.qstring.substr(c * kKeyBytes, kKeyBytes);
      // Weight 0 only makes the reading reachable and leaves the weight of an existing entry
      // untouched.
      if (!entries.has(syllable, chars[c])) entries.add(syllable, chars[c], 0);
    }
  }
}

// For each key, gathers the lexicon's characters that are in the set with that reading, weighted
// by their unigram weight. std::map emits the keys in sorted order.
std::vector<CinRow> bopomofoTable(const Lexicon& lexicon, const TraditionalCharacters& charset,
                                  const Entries& entries) {
  struct Candidate {
    double weight;
    std::size_t order;
    std::string text;
  };
  std::map<std::string, std::vector<Candidate>> byKey;
  std::size_t order = 0;
  for (const std::string& text : lexicon.characterOrder) {
    if (!charset.contains(text)) continue;
    for (const ReadingShare& r : lexicon.characters.at(text)) {
      // The order counter runs across all characters, so it records lexicon order for breaking
      // ties.
      byKey[r.key].push_back({entries.weightOf(r.key, text), order++, text});
    }
  }
  std::vector<CinRow> rows;
  for (auto& [key, candidates] : byKey) {
    // Heaviest weight first; equal weights keep lexicon order.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.order < b.order;
    });
    for (Candidate& c : candidates) rows.push_back({key, std::move(c.text)});
  }
  return rows;
}

}  // namespace

LanguageModel buildLanguageModel(const std::vector<WeightedWord>& words, const Lexicon& lexicon,
                                 const TraditionalCharacters& charset) {
  LanguageModel model;
  Entries entries;
  auto addWord = [&](const std::string& text, double weight) {
    const std::vector<std::string> chars = characters(text);
    // More than eight characters, or any character outside the set, rejects the word. It returns
    // false and is counted as dropped.
    if (chars.size() > kMaxWordLength || !charset.containsAll(chars)) return false;
    const std::vector<ReadingShare> readings = readingsOf(text, chars, lexicon);
    // The word's weight is split by reading share: weight 10 with shares 0.75 and 0.25 gives 7.5
    // and 2.5.
    for (const ReadingShare& r : readings) entries.add(r.key, text, weight * r.share);
    return !readings.empty();
  };
  for (const WeightedWord& word : words) {
    if (!addWord(word.text, static_cast<double>(word.weight))) ++model.droppedWords;
  }
  // A lexicon phrase that is not yet present under its first reading is added under all its
  // readings with weight 0.
  for (const std::string& phrase : lexicon.phraseOrder) {
    if (!entries.has(lexicon.phrases.at(phrase).front().key, phrase)) addWord(phrase, 0);
  }
  addCharactersOfWords(entries);
  // This can happen only when neither the word list nor the lexicon's phrases produced a single
  // reading.
  if (entries.all().empty()) throw DataError("no word of the word list has a reading in the lexicon");
  // bopomofoTable runs before release because it still looks weights up through the index.
  model.bopomofo = bopomofoTable(lexicon, charset, entries);

  std::vector<Entries::Entry> all = std::move(entries).release();
  // Add-one smoothing keeps every probability finite.
  double total = 0;
  // Each entry counts one extra. With weights 3 and 0, the total is 4 + 1 = 5 and the
  // probabilities are log10(4/5) and log10(1/5).
  for (const auto& e : all) total += e.weight + 1;
  // A stable sort, so entries of equal weight under one qstring stay in the order they were added.
  std::stable_sort(all.begin(), all.end(), [](const Entries::Entry& a, const Entries::Entry& b) {
    return a.qstring != b.qstring ? a.qstring < b.qstring : a.weight > b.weight;
  });
  std::unordered_set<std::string> phrases;
  for (const auto& e : all) {
    model.unigrams.push_back({e.qstring, e.text, std::log10((e.weight + 1) / total), 0.0});
    // A key longer than one syllable belongs to a text of two or more characters.
    if (e.qstring.size() > kKeyBytes) phrases.insert(e.text);
  }
  model.phraseCount = phrases.size();
  // With a total of 5, this gives log10(0.2) - 1, about -1.7.
  model.unigrams.push_back({"*", "", std::log10(1 / total) - 1, 0.0});
  return model;
}

}  // namespace tinkle::data
