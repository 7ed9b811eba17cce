// SPDX-License-Identifier: LGPL-2.1-or-later
// generate_data.h — builds the whole data directory (model database, Traditional-to-
// Simplified table, associated-phrase directory) from the source files.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace tinkle::data {

struct SourcePaths {
  std::string wordList;          // a word, a TAB and a weight per line
  std::string lexicon;           // toned Pinyin readings with character percentages
  std::string cangjie;           // the Cangjie code table database
  std::string toSimplified;      // OpenCC's Traditional-to-Simplified characters, as text
  std::string taiwanVariants;    // OpenCC's Taiwan variant characters, as text
  std::string taiwanDictionary;  // directory of the Taiwan phrase dictionary's two files
  std::string wordPairIndex;     // the word-pair model's phrase index, as db_dump -p text
  std::string wordPairs;         // the word-pair model's bigram database, as db_dump -p text
};

struct GenerationReport {
  std::vector<std::pair<std::string, std::uint64_t>> tableRows;  // model table, row count
  std::vector<std::pair<std::string, std::uint64_t>> fileSizes;  // path, bytes
  std::uint64_t phrases = 0;                                     // distinct unigram texts of two or more characters
  std::uint64_t droppedWords = 0;                                // word-list entries without a usable reading
  std::uint64_t skippedLexiconEntries = 0;  // phrases whose syllables do not match their characters
  std::uint64_t skippedTaiwanEntries = 0;   // Taiwan entries without a sound or a syllable per character
};

// Reads every source before writing anything, then writes smart-mandarin.db, tc2sc.cin
// and associated-phrases/ into `outputDirectory` (created when missing). Throws
// DataError naming the source and line at fault; a file that was not completely
// written is never left in place.
GenerationReport generateData(const SourcePaths& sources, const std::string& outputDirectory);

void printReport(std::ostream& out, const GenerationReport& report);

}  // namespace tinkle::data
