// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data.h — the session's in-memory copy of the user database (UserData), its
// loading in rowid order and the rules every piece of user data obeys wherever it
// enters the engine: the database, learning changes, imports and the walker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/learning_records.h"
#include "engine/messages/phrase_records.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// The overrides and the bigrams are learning caches holding at most this many
// entries, the most recently written.
inline constexpr std::size_t kLearningCacheCapacity = 200;

// A value: copies are deep and independent. Each list is in storage (rowid) order,
// which for the two caches is age order, oldest first.
struct UserData {
  std::vector<Unigram> phrases;
  std::vector<CandidateOverride> overrides;
  std::vector<Bigram> bigrams;
  std::vector<TableLearning> table;
  std::int64_t generation = 0;  // learning resets; never negative
  std::int64_t revision = 0;    // committed write transactions; never negative

  friend bool operator==(const UserData&, const UserData&) = default;
};

EngineError invalidInputError(std::string_view message);
EngineError invalidDataError(std::string_view message);

// Reads the metadata and the four tables in rowid order and checks the result
// with validateUserData. Reads only and opens no transaction: a caller that needs
// one consistent state runs it inside its own.
Result<UserData> loadUserData(SqliteConnection& db);

// The whole-data rules: counters not negative, caches within capacity, every record
// valid, and keys unique in each list (texts compared byte for byte). Returns the
// first broken rule; a record is checked before its key.
Result<void> validateUserData(const UserData& data);

// Record rules, fields checked in declaration order. All failures are InvalidInput.
Result<void> validateUnigram(const Unigram& phrase);
Result<void> validateBigram(const Bigram& bigram);  // `previous` may be empty
Result<void> validateTableLearning(const TableLearning& entry);
Result<void> validateTableLearningMethod(std::string_view method);  // "traditional", "cangjie" or "simplex"

// InvalidInput "<label> must be nonempty and contain no NUL" when the text holds a
// NUL byte, or is empty and `allowEmpty` is off.
Result<void> requireNonemptyText(std::string_view text, std::string_view label, bool allowEmpty = false);

// Reads a number column of the current row: readUserReal for the user database,
// a looser reader for legacy files, which may hold the number as text.
using ProbabilityReader = Result<double> (*)(const SqliteStatement& row, int column);

// The rows of user_unigrams, user_candidate_override_cache and user_bigram_cache in
// rowid order: the texts read with readUserText, the numbers with `readProbability`,
// each record checked with its rule (validateUnigram, the override's two texts,
// validateBigram). The tables have this layout in the current and the legacy format.
Result<std::vector<Unigram>> readUnigramRows(SqliteConnection& db, ProbabilityReader readProbability);
Result<std::vector<CandidateOverride>> readOverrideRows(SqliteConnection& db);
Result<std::vector<Bigram>> readBigramRows(SqliteConnection& db, ProbabilityReader readProbability);

// The rows of table_learning in rowid order, each checked with validateTableLearning.
Result<std::vector<TableLearning>> readTableLearningRows(SqliteConnection& db);

}  // namespace quillmark
