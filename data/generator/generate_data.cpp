// SPDX-License-Identifier: LGPL-2.1-or-later
// generate_data.cpp — the generator's steps in order: read, build, write.
#include "data/generator/generate_data.h"

#include <sys/stat.h>

#include <ostream>

#include "data/generator/cangjie_source.h"
#include "data/generator/code_tables.h"
#include "data/generator/language_model.h"
#include "data/generator/lexicon.h"
#include "data/generator/model_writer.h"
#include "data/generator/output_files.h"
#include "data/generator/phrase_collections.h"
#include "data/generator/punctuation.h"
#include "data/generator/simplified_table.h"
#include "data/generator/taiwan_dictionary.h"
#include "data/generator/taiwan_readings.h"
#include "data/generator/taiwan_spellings.h"
#include "data/generator/taiwan_vocabulary.h"
#include "data/generator/traditional_characters.h"
#include "data/generator/variant_table.h"
#include "data/generator/word_list.h"
#include "data/generator/word_pair_counts.h"
#include "data/generator/word_pairs.h"

namespace tinkle::data {
namespace {

// Cangjie version 3, the code set that Simplex codes are taken from.
constexpr int kCangjieVersion = 3;
// The per-head-character limit handed to associatedRows.
constexpr std::size_t kAssociatedPerHead = 30;
// The Taiwan word frequencies weigh as much as the word list's: one source of Taiwan
// text, one of general Chinese.
constexpr double kTaiwanVocabularyWeight = 1.0;

// Returns 0 when stat fails, so a file that is not there shows up in the report as 0 bytes instead
// of throwing.
std::uint64_t fileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

}  // namespace

// Every source is read and every table is built before makeDirectory runs. A bad source therefore
// throws before anything is written to the output directory.
GenerationReport generateData(const SourcePaths& sources, const std::string& outputDirectory) {
  // The same taiwanVariants table is handed to every reader below, so texts from different sources
  // share one spelling before they are matched.
  const VariantTable toSimplified = VariantTable::read(sources.toSimplified);
  const VariantTable taiwanVariants = VariantTable::read(sources.taiwanVariants);
  const TaiwanDictionary taiwan = readTaiwanDictionary(sources.taiwanDictionary, taiwanVariants);
  const std::vector<WeightedWord> listWords = readWordList(sources.wordList, taiwanVariants);
  // The associated phrases keep the word list's order: the Taiwan frequencies come from
  // a narrower body of text, good for telling homophones apart but not for ranking.
  std::vector<WeightedWord> words = listWords;
  // Only the copy gets the Taiwan vocabulary; listWords stays as read for buildPhraseCollections.
  addTaiwanVocabulary(words, taiwan, kTaiwanVocabularyWeight);
  Lexicon lexicon = readLexicon(sources.lexicon, taiwanVariants);
  // This has to run before buildLanguageModel, which reads the lexicon's readings and shares.
  applyTaiwanReadings(lexicon, taiwan);
  const WordPairCounts pairCounts = readWordPairCounts(sources.wordPairIndex, sources.wordPairs, taiwanVariants);
  const CangjieSource cangjie = readCangjieSource(sources.cangjie, kCangjieVersion);
  // The language model and the code tables both filter characters by this set.
  const TraditionalCharacters charset(cangjie, toSimplified);

  LanguageModel language = buildLanguageModel(words, lexicon, charset);
  // This changes the unigrams before buildBigrams takes them, so the bigrams are built against the
  // adjusted rows.
  preferTaiwanSpellings(language.unigrams, taiwan, toSimplified);
  std::vector<BigramRow> bigrams = buildBigrams(pairCounts, language.unigrams, WordPairOptions{});
  CodeTables codes = buildCodeTables(cangjie, charset);
  const std::vector<PhraseCollection> collections = buildPhraseCollections(listWords, charset);
  // The punctuation rows come after every character row of the Bopomofo table.
  std::vector<CinRow> bopomofo = std::move(language.bopomofo);
  for (CinRow& row : bopomofoPunctuation()) bopomofo.push_back(std::move(row));
  // The initializers follow ModelContent's member order. The moved-from members of language and
  // codes are empty afterwards, so the report takes its row counts from model. phraseCount and
  // droppedWords are not moved and can still be read.
  const ModelContent model{std::move(language.unigrams), std::move(bigrams),
                           std::move(bopomofo),          std::move(codes.cangjie),
                           std::move(codes.simplex),     halfWidthPunctuation(),
                           mixedWidthPunctuation(),      associatedRows(collections, kAssociatedPerHead),
                           collectionRows(collections)};

  makeDirectory(outputDirectory);
  const std::string modelPath = outputDirectory + "/smart-mandarin.db";
  const std::string cinPath = outputDirectory + "/tc2sc.cin";
  const std::string phraseDirectory = outputDirectory + "/associated-phrases";
  // Each of the three outputs is written on its own. A failure between them leaves earlier outputs
  // written but no new model database.
  writeFileAtomically(cinPath, simplifiedCin(toSimplified, taiwanVariants));
  writePhraseDirectory(phraseDirectory, collections);
  // Last, so that its presence tells the build that every file is complete.
  writeModelDatabase(modelPath, model);

  GenerationReport report;
  report.tableRows = {{"unigrams", model.unigrams.size()},
                      {"bigrams", model.bigrams.size()},
                      {"Mandarin-bpmf-cin", model.bopomofo.size()},
                      {"Generic-cj-cin", model.cangjie.size()},
                      {"Generic-simplex-cin", model.simplex.size()},
                      {"Punctuations-cj-halfwidth-cin", model.halfWidthPunctuation.size()},
                      {"Punctuations-cj-mixedwidth-cin", model.mixedWidthPunctuation.size()},
                      {"associated_phrases", model.associatedPhrases.size()},
                      {"collection_names", model.collections.size()}};
  // The model, the table and the phrase directory's two fixed files, followed by one phrase file
  // per collection.
  std::vector<std::string> files{modelPath, cinPath, phraseDirectory + "/display-names.tsv",
                                 phraseDirectory + "/Fernbridge.occ"};
  // Starts at 1, so collection 0 gets no phrase.<source>.tsv entry in this list.
  for (std::size_t i = 1; i < collections.size(); ++i) {
    files.push_back(phraseDirectory + "/phrase." + collections[i].source + ".tsv");
  }
  // Sizes are taken only after all writing has finished.
  for (const std::string& file : files) report.fileSizes.emplace_back(file, fileSize(file));
  report.phrases = language.phraseCount;
  report.droppedWords = language.droppedWords;
  report.skippedLexiconEntries = lexicon.skippedEntries;
  report.skippedTaiwanEntries = taiwan.skippedEntries;
  return report;
}

void printReport(std::ostream& out, const GenerationReport& report) {
  // Prints the table row counts, then the counters, then the file sizes, each group in the order
  // the report holds it.
  for (const auto& [table, rows] : report.tableRows) out << "table " << table << ": " << rows << " rows\n";
  out << "phrases of two or more characters: " << report.phrases << "\n";
  out << "word-list entries without a usable reading: " << report.droppedWords << "\n";
  out << "lexicon phrases whose syllables do not match their characters: " << report.skippedLexiconEntries << "\n";
  out << "Taiwan dictionary entries without a sound or a syllable per character: " << report.skippedTaiwanEntries
      << "\n";
  for (const auto& [file, bytes] : report.fileSizes) out << "file " << file << ": " << bytes << " bytes\n";
}

}  // namespace tinkle::data
