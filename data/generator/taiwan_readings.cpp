// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_readings.cpp — merging the Taiwan readings into the lexicon.
#include "data/generator/taiwan_readings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/generator/lexicon.h"
#include "data/generator/source_lines.h"
#include "data/generator/taiwan_dictionary.h"
#include "data/generator/toned_pinyin.h"
#include "engine/composition/bopomofo.h"

namespace tinkle::data {
namespace {

constexpr double kUsageWeight = 0.85;   // a character's Taiwan readings, from the words it is in
constexpr double kListWeight = 0.3;     // a character's Taiwan readings, listed without frequencies
constexpr double kMainlandShare = 0.1;  // a word's readings that Taiwan does not use
constexpr std::size_t kKeyBytes = 2;

bool isNeutral(const std::string& key) {
  const auto syllable = quillmark::BopomofoSyllable::fromQueryKey(key);
  return syllable && syllable->field(quillmark::SyllableClass::Tone) == 4;
}

// The Taiwan dictionary spells the tone changes of 一 and 不 inside words; keys carry
// their citation tones.
class Citations {
 public:
  Citations() {
    for (const char* spelling : {"yi2", "yi4"}) add("一", spelling, "yi1");
    add("不", "bu2", "bu4");
  }
  std::string keyOf(const std::string& character, std::string key) const {
    for (const Change& c : changes_) {
      if (c.character == character && c.changed == key) return c.citation;
    }
    return key;
  }

 private:
  struct Change {
    std::string character;
    std::string changed;
    std::string citation;
  };
  void add(const char* character, const char* changed, const char* citation) {
    changes_.push_back({character, *syllableKey(changed), *syllableKey(citation)});
  }
  std::vector<Change> changes_;
};

// Readings of one text in first-seen order, each with a weight.
using Weighted = std::vector<ReadingShare>;

void addWeight(Weighted& readings, const std::string& key, double weight) {
  const auto it = std::find_if(readings.begin(), readings.end(), [&](const ReadingShare& r) { return r.key == key; });
  if (it == readings.end()) {
    readings.push_back({key, weight});
  } else {
    it->share += weight;
  }
}

bool hasKey(const Weighted& readings, const std::string& key) {
  return std::any_of(readings.begin(), readings.end(), [&](const ReadingShare& r) { return r.key == key; });
}

void normalise(Weighted& readings) {
  double sum = 0;
  for (const ReadingShare& r : readings) sum += r.share;
  for (ReadingShare& r : readings) r.share = sum > 0 ? r.share / sum : 1.0 / static_cast<double>(readings.size());
}

struct TaiwanWord {
  std::vector<std::string> keys;
  std::uint64_t frequency = 0;
};

// What the Taiwan dictionary says about one character.
struct TaiwanCharacter {
  Weighted listed;  // its own readings, without weights
  Weighted used;    // readings in words, weighted by word frequency
  std::string top;  // its most used reading (the first listed one when it is in no word)
};

class TaiwanReadings {
 public:
  explicit TaiwanReadings(const TaiwanDictionary& taiwan) {
    const Citations citations;
    for (const TaiwanEntry& e : taiwan.entries) {
      const std::vector<std::string> chars = characters(e.text);
      if (chars.size() == 1) {
        characterOf(e.text).listed.push_back({e.key, 0});
        continue;
      }
      std::string key;
      for (std::size_t i = 0; i < chars.size(); ++i)
        key += citations.keyOf(chars[i], e.key.substr(i * kKeyBytes, kKeyBytes));
      auto [it, added] = words_.try_emplace(e.text);
      if (added) wordOrder_.push_back(e.text);
      if (std::find(it->second.keys.begin(), it->second.keys.end(), key) == it->second.keys.end()) {
        it->second.keys.push_back(std::move(key));
      }
      it->second.frequency = std::max(it->second.frequency, e.frequency);
    }
    // A word's frequency is split over its readings; add-one keeps rare words counted.
    for (const std::string& text : wordOrder_) {
      const TaiwanWord& word = words_.at(text);
      const std::vector<std::string> chars = characters(text);
      const double weight = static_cast<double>(word.frequency + 1) / static_cast<double>(word.keys.size());
      for (const std::string& key : word.keys) {
        for (std::size_t i = 0; i < chars.size(); ++i) {
          addWeight(characterOf(chars[i]).used, key.substr(i * kKeyBytes, kKeyBytes), weight);
        }
      }
    }
    for (auto& [text, c] : characters_) {
      const Weighted& from = c.used.empty() ? c.listed : c.used;
      c.top = std::max_element(from.begin(), from.end(), [](const ReadingShare& a, const ReadingShare& b) {
                return a.share < b.share;
              })->key;
      normalise(c.used);
      normalise(c.listed);
    }
  }

  const std::vector<std::string>& characterOrder() const { return characterOrder_; }
  const std::vector<std::string>& wordOrder() const { return wordOrder_; }

  const TaiwanCharacter* character(const std::string& text) const {
    const auto it = characters_.find(text);
    return it == characters_.end() ? nullptr : &it->second;
  }

  const TaiwanWord* word(const std::string& text) const {
    const auto it = words_.find(text);
    return it == words_.end() ? nullptr : &it->second;
  }

  // `key` of the characters `chars` with each syllable Taiwan would read differently
  // replaced by the character's most used Taiwan syllable.
  std::string taiwanForm(const std::vector<std::string>& chars, const std::string& key) const {
    std::string result;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const std::string syllable = key.substr(i * kKeyBytes, kKeyBytes);
      const TaiwanCharacter* c = character(chars[i]);
      const bool differs = c && ((!hasKey(c->listed, syllable) && !hasKey(c->used, syllable)) ||
                                 (isNeutral(syllable) && !isNeutral(c->top)));
      result += differs ? c->top : syllable;
    }
    return result;
  }

 private:
  TaiwanCharacter& characterOf(const std::string& text) {
    auto [it, added] = characters_.try_emplace(text);
    if (added) characterOrder_.push_back(text);
    return it->second;
  }

  std::unordered_map<std::string, TaiwanCharacter> characters_;
  std::vector<std::string> characterOrder_;
  std::unordered_map<std::string, TaiwanWord> words_;
  std::vector<std::string> wordOrder_;
};

// The lexicon's shares scaled to 1 - weight, the Taiwan ones to weight, added up.
Weighted mixed(const Weighted& lexicon, const Weighted& taiwan, double weight) {
  Weighted result;
  for (const ReadingShare& r : lexicon) addWeight(result, r.key, r.share * (1 - weight));
  for (const ReadingShare& r : taiwan) addWeight(result, r.key, r.share * weight);
  return result;
}

void mergeCharacters(Lexicon& lexicon, const TaiwanReadings& taiwan) {
  for (const std::string& text : taiwan.characterOrder()) {
    const TaiwanCharacter& c = *taiwan.character(text);
    auto [it, added] = lexicon.characters.try_emplace(text);
    if (added) lexicon.characterOrder.push_back(text);
    const bool used = !c.used.empty();
    const double weight = it->second.empty() ? 1.0 : used ? kUsageWeight : kListWeight;
    Weighted shares = mixed(it->second, used ? c.used : c.listed, weight);
    // Every listed Taiwan reading stays typable, if only at the lowest probability.
    for (const ReadingShare& r : c.listed) addWeight(shares, r.key, 0);
    it->second = std::move(shares);
  }
}

// Taiwan readings first with 1 - kMainlandShare, split evenly; the others share the rest.
Weighted wordShares(const std::vector<std::string>& taiwanKeys, const Weighted& lexiconReadings) {
  Weighted others;
  for (const ReadingShare& r : lexiconReadings) {
    if (std::find(taiwanKeys.begin(), taiwanKeys.end(), r.key) == taiwanKeys.end()) others.push_back({r.key, 1});
  }
  const double taiwanShare = others.empty() ? 1.0 : 1 - kMainlandShare;
  Weighted result;
  for (const std::string& key : taiwanKeys)
    result.push_back({key, taiwanShare / static_cast<double>(taiwanKeys.size())});
  for (const ReadingShare& r : others)
    result.push_back({r.key, (1 - taiwanShare) / static_cast<double>(others.size())});
  return result;
}

void mergeWords(Lexicon& lexicon, const TaiwanReadings& taiwan) {
  for (const std::string& text : lexicon.phraseOrder) {
    if (taiwan.word(text)) continue;
    Weighted& readings = lexicon.phrases.at(text);
    const std::vector<std::string> chars = characters(text);
    std::vector<std::string> taiwanKeys;
    for (const ReadingShare& r : readings) {
      std::string key = taiwan.taiwanForm(chars, r.key);
      if (std::find(taiwanKeys.begin(), taiwanKeys.end(), key) == taiwanKeys.end())
        taiwanKeys.push_back(std::move(key));
    }
    readings = wordShares(taiwanKeys, readings);
  }
  for (const std::string& text : taiwan.wordOrder()) {
    auto [it, added] = lexicon.phrases.try_emplace(text);
    // The Taiwan dictionary may list only a colloquial reading (怎麼 ㄗㄜˇ ㄇㄜ˙): a word
    // the lexicon lacks keeps its characters' likely readings behind it.
    if (added) {
      lexicon.phraseOrder.push_back(text);
      it->second = lexicon.combinedReadings(characters(text));
    }
    it->second = wordShares(taiwan.word(text)->keys, it->second);
  }
}

}  // namespace

void applyTaiwanReadings(Lexicon& lexicon, const TaiwanDictionary& taiwan) {
  const TaiwanReadings readings(taiwan);
  mergeCharacters(lexicon, readings);
  mergeWords(lexicon, readings);
}

}  // namespace tinkle::data
