// SPDX-License-Identifier: LGPL-2.1-or-later
// lexicon.h — the toned Pinyin lexicon: readings of characters and of phrases, each
// with its share. Reading keys are the engine's query keys.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinkle::data {

class VariantTable;

struct ReadingShare {
  std::string key;   // query keys, one syllable (two bytes) per character
  double share = 0;  // the reading's part of the text's uses, 0..1
};

struct Lexicon {
  // Characters in the order of their first line, with readings in file order.
  std::vector<std::string> characterOrder;
  std::unordered_map<std::string, std::vector<ReadingShare>> characters;
  // Phrases of two or more characters, each with its whole-phrase readings.
  std::unordered_map<std::string, std::vector<ReadingShare>> phrases;
  std::vector<std::string> phraseOrder;
  std::size_t skippedEntries = 0;  // phrases whose syllables do not match their characters

  // The most likely readings of a character (several when tied); empty when unknown.
  std::vector<std::string> likeliestKeys(const std::string& character) const;
  // The share of one reading of a character; 0 when it has no such reading.
  double shareOf(const std::string& character, const std::string& key) const;
  // Readings of a text that is not listed, combined from its characters' readings: each
  // combination takes the product of their shares, those below a tenth are left out
  // (when all are, each character's likeliest reading makes the one reading) and the
  // rest are scaled to add up to 1. Empty when a character has no reading.
  std::vector<ReadingShare> combinedReadings(const std::vector<std::string>& chars) const;
};

// Reads the lexicon file: a YAML header that ends with a line "...", then lines of a
// text, a TAB, its blank-separated syllables and optionally a TAB and a percentage.
// Texts are spelled with the Taiwan variants of `variants`. A character's readings
// without a percentage share what the others leave of 100% evenly; shares are then
// scaled to add up to 1 (equal when no reading has any). A phrase's readings share
// equally. Throws DataError for a
// missing file, a missing header end, a malformed line or a syllable without a key.
Lexicon readLexicon(const std::string& path, const VariantTable& variants);

}  // namespace tinkle::data
