// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_dictionary.h — the Taiwan phrase dictionary: words with their Taiwan Bopomofo
// readings and frequencies in Taiwan text, in the binary form of Debian's
// libchewing3-data (dictionary.dat and index_tree.dat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinkle::data {

class VariantTable;

struct TaiwanEntry {
  std::string text;             // Taiwan variant spelling
  std::string key;              // query keys of its syllables, one per character
  std::uint64_t frequency = 0;  // 0 for single characters, which carry none
};

struct TaiwanDictionary {
  std::vector<TaiwanEntry> entries;  // in the order of the reading tree
  std::size_t skippedEntries = 0;    // entries without a sound, or whose syllables do not match their characters
};

// Reads `directory`/index_tree.dat, a tree of 8-byte records (a little-endian 16-bit
// syllable, then two 24-bit numbers): record 0 is the root; an inner record's numbers
// are the range [first, end) of its child records; a record with syllable 0 is a leaf
// whose numbers are the byte offset of its text in `directory`/dictionary.dat (texts
// ended by NUL) and its frequency. A syllable holds consonant << 9 | medial << 7 |
// vowel << 3 | tone, the tone 0 for the first, 1 for the neutral, 2 to 4 for ˊˇˋ.
// Throws DataError for a missing file or a malformed tree, text or syllable.
TaiwanDictionary readTaiwanDictionary(const std::string& directory, const VariantTable& variants);

}  // namespace tinkle::data
