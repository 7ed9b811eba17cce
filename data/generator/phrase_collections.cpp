// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_collections.cpp — building and writing the associated-phrase collections.
#include "data/generator/phrase_collections.h"

#include <algorithm>
#include <map>

#include "data/generator/output_files.h"
#include "data/generator/source_lines.h"
#include "data/generator/traditional_characters.h"

namespace tinkle::data {
namespace {

// Lengths are counted in characters (Unicode scalars), not bytes; kSetPhraseLength picks the
// phrases of the second collection.
constexpr std::size_t kMinLength = 2;
constexpr std::size_t kMaxLength = 6;
constexpr std::size_t kSetPhraseLength = 4;

// Drops each phrase with weight × 10^6 ≤ total, e.g. with a total of 5,000,000 a weight of 5 goes
// and 6 stays, then orders the rest heaviest first; the stable sort keeps the input order of equal
// weights.
void keepFrequent(std::vector<WeightedWord>& phrases) {
  long double total = 0;
  for (const WeightedWord& p : phrases) total += static_cast<long double>(p.weight);
  std::erase_if(phrases, [&](const WeightedWord& p) { return static_cast<long double>(p.weight) * 1e6L <= total; });
  std::stable_sort(phrases.begin(), phrases.end(),
                   [](const WeightedWord& a, const WeightedWord& b) { return a.weight > b.weight; });
}

// One "text<TAB>weight" line per phrase, in the vector's order.
std::string countLines(const std::vector<WeightedWord>& phrases) {
  std::string text;
  for (const WeightedWord& p : phrases) text += p.text + '\t' + std::to_string(p.weight) + '\n';
  return text;
}

}  // namespace

std::vector<PhraseCollection> buildPhraseCollections(const std::vector<WeightedWord>& words,
                                                     const TraditionalCharacters& charset) {
  PhraseCollection general{"Fernbridge", "蕨橋注音", {}};
  PhraseCollection setPhrases{"chinese", "中文文學", {}};
  for (const WeightedWord& word : words) {
    // characters returns nothing for ill-formed UTF-8, so such a word fails the length test below.
    const std::vector<std::string> chars = characters(word.text);
    // Suffixes are stored joined by commas, so a phrase may hold none.
    if (chars.size() < kMinLength || chars.size() > kMaxLength || word.weight == 0 || !charset.containsAll(chars) ||
        word.text.find(',') != std::string::npos) {
      continue;
    }
    general.phrases.push_back(word);
    // A four-character word goes into both collections.
    if (chars.size() == kSetPhraseLength) setPhrases.phrases.push_back(word);
  }
  std::vector<PhraseCollection> collections{std::move(general), std::move(setPhrases)};
  for (PhraseCollection& c : collections) {
    // Filtering happens per collection, since each has its own total; a collection left empty
    // aborts the whole build.
    keepFrequent(c.phrases);
    if (c.phrases.empty()) throw DataError("the word list gives no phrase for the collection " + c.source);
  }
  return collections;
}

std::vector<AssociatedRow> associatedRows(const std::vector<PhraseCollection>& collections, std::size_t perHead) {
  std::vector<AssociatedRow> rows;
  for (const PhraseCollection& c : collections) {
    std::map<std::string, std::vector<std::string>> suffixes;  // ordered, so rows come out by head
    for (const WeightedWord& p : c.phrases) {
      // For collections from buildPhraseCollections every phrase has at least two characters, so
      // front() exists and the suffix is never empty.
      const std::string head = characters(p.text).front();
      auto& list = suffixes[head];
      // Phrases arrive most frequent first, so the cap keeps the top perHead suffixes; with
      // perHead 0 the head still gets a row, with empty data.
      if (list.size() < perHead) list.push_back(p.text.substr(head.size()));
    }
    for (const auto& [head, list] : suffixes) {
      std::string data;
      // Suffixes are joined by commas: suffixes X, Y, Z under one head with perHead 2 give "X,Y".
      for (const std::string& suffix : list) data += (data.empty() ? "" : ",") + suffix;
      rows.push_back({head, std::move(data), c.source});
    }
  }
  return rows;
}

std::vector<CollectionRow> collectionRows(const std::vector<PhraseCollection>& collections) {
  std::vector<CollectionRow> rows;
  for (const PhraseCollection& c : collections) {
    // The third field is the collection's position, taken before the push: 0 for the first, 1 for
    // the second.
    rows.push_back({c.source, c.display, static_cast<std::int64_t>(rows.size())});
  }
  return rows;
}

void writePhraseDirectory(const std::string& directory, const std::vector<PhraseCollection>& collections) {
  makeDirectory(directory);
  std::string names = "source\tdisplay\n";
  for (const PhraseCollection& c : collections) names += c.source + '\t' + c.display + '\n';
  // Each file is replaced on its own, so a failure partway leaves the files already written in
  // place.
  writeFileAtomically(directory + "/display-names.tsv", names);
  for (std::size_t i = 0; i < collections.size(); ++i) {
    // Only the first collection gets the fixed name; the others are named from their source.
    const std::string file = i == 0 ? "Fernbridge.occ" : "phrase." + collections[i].source + ".tsv";
    writeFileAtomically(directory + "/" + file, countLines(collections[i].phrases));
  }
}

}  // namespace tinkle::data
