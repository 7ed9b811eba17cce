// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data.cpp — loading user data and checking its records and whole-data rules.
#include "engine/storage/user_data.h"

#include <cmath>
#include <unordered_set>

#include "engine/storage/model_database.h"
#include "engine/storage/user_database.h"
#include "shared/text_checks.h"

namespace quillmark {
namespace {

// Keys join their texts with NUL, which no valid text contains.
std::string joinKey(std::string_view a, std::string_view b) {
  // Builds a two-part record key by putting a NUL between the texts. Because validated texts never
  // hold NUL, distinct pairs give distinct keys: ("a","bc") gives "a\0bc" and ("ab","c") gives
  // "ab\0c".
  std::string key(a);
  key += '\0';
  key += b;
  return key;
}

// The three-part key nests the two-part one, so (m, c, t) becomes "m\0c\0t".
std::string joinKey(std::string_view a, std::string_view b, std::string_view c) { return joinKey(joinKey(a, b), c); }

// The query is checked before the text, so an override failing both rules reports the query.
// readOverrideRows and validateUserData both use this check.
Result<void> validateOverride(const CandidateOverride& entry) {
  if (auto query = requireNonemptyText(entry.qstring, "override query"); !query) return query;
  return requireNonemptyText(entry.current, "override text");
}

}  // namespace

EngineError invalidInputError(std::string_view message) { return EngineError::invalidInput(std::string(message)); }

EngineError invalidDataError(std::string_view message) { return EngineError::invalidData(std::string(message)); }

// Metadata comes first, then the phrases, overrides, bigrams and table rows. The first failing
// read is returned at once, and the tables after it are not read.
Result<UserData> loadUserData(SqliteConnection& db) {
  auto metadata = readUserMetadata(db);
  if (!metadata) return std::move(metadata).error();
  UserData data;
  data.generation = metadata->generation;
  data.revision = metadata->revision;

  // readUserReal is the strict number reader for the user database.
  auto phrases = readUnigramRows(db, readUserReal);
  if (!phrases) return std::move(phrases).error();
  data.phrases = std::move(*phrases);
  auto overrides = readOverrideRows(db);
  if (!overrides) return std::move(overrides).error();
  data.overrides = std::move(*overrides);
  auto bigrams = readBigramRows(db, readUserReal);
  if (!bigrams) return std::move(bigrams).error();
  data.bigrams = std::move(*bigrams);
  auto table = readTableLearningRows(db);
  if (!table) return std::move(table).error();
  data.table = std::move(*table);

  // Each row has already passed its record rule in its reader, so only whole-data rules are left
  // to check. This capacity test returns the same error that validateUserData would give.
  if (data.overrides.size() > kLearningCacheCapacity || data.bigrams.size() > kLearningCacheCapacity) {
    return invalidDataError("user learning cache exceeds capacity");
  }
  // Checks the counters and the key uniqueness in each list; the record rules are run again here.
  if (auto valid = validateUserData(data); !valid) return std::move(valid).error();
  return data;
}

// The row callback captures readProbability by reference. It reads columns 0 to 3 in SELECT order
// and returns the first read or rule failure as its error.
Result<std::vector<Unigram>> readUnigramRows(SqliteConnection& db, ProbabilityReader readProbability) {
  return readUserRows<Unigram>(db, "SELECT qstring,current,probability,backoff FROM user_unigrams ORDER BY rowid",
                               [&](const SqliteStatement& row) -> Result<Unigram> {
                                 auto qstring = readUserText(row, 0);
                                 if (!qstring) return std::move(qstring).error();
                                 auto current = readUserText(row, 1);
                                 if (!current) return std::move(current).error();
                                 auto probability = readProbability(row, 2);
                                 if (!probability) return std::move(probability).error();
                                 auto backoff = readProbability(row, 3);
                                 if (!backoff) return std::move(backoff).error();
                                 Unigram phrase{std::move(*qstring), std::move(*current), *probability, *backoff};
                                 // This rejects empty texts, texts holding a NUL, and a NaN or
                                 // infinite score. A negative score passes.
                                 if (auto valid = validateUnigram(phrase); !valid) return std::move(valid).error();
                                 return phrase;
                               });
}

Result<std::vector<CandidateOverride>> readOverrideRows(SqliteConnection& db) {
  return readUserRows<CandidateOverride>(db, "SELECT qstring,current FROM user_candidate_override_cache ORDER BY rowid",
                                         [](const SqliteStatement& row) -> Result<CandidateOverride> {
                                           auto qstring = readUserText(row, 0);
                                           if (!qstring) return std::move(qstring).error();
                                           auto current = readUserText(row, 1);
                                           if (!current) return std::move(current).error();
                                           CandidateOverride entry{std::move(*qstring), std::move(*current)};
                                           if (auto valid = validateOverride(entry); !valid) {
                                             return std::move(valid).error();
                                           }
                                           return entry;
                                         });
}

Result<std::vector<Bigram>> readBigramRows(SqliteConnection& db, ProbabilityReader readProbability) {
  return readUserRows<Bigram>(
      db, "SELECT qstring,previous,current,probability FROM user_bigram_cache ORDER BY rowid",
      [&](const SqliteStatement& row) -> Result<Bigram> {
        auto qstring = readUserText(row, 0);
        if (!qstring) return std::move(qstring).error();
        // previous may be an empty text, because validateBigram allows that for this field.
        auto previous = readUserText(row, 1);
        if (!previous) return std::move(previous).error();
        auto current = readUserText(row, 2);
        if (!current) return std::move(current).error();
        auto probability = readProbability(row, 3);
        if (!probability) return std::move(probability).error();
        Bigram bigram{std::move(*qstring), std::move(*previous), std::move(*current), *probability};
        if (auto valid = validateBigram(bigram); !valid) return std::move(valid).error();
        return bigram;
      });
}

Result<std::vector<TableLearning>> readTableLearningRows(SqliteConnection& db) {
  return readUserRows<TableLearning>(
      db, "SELECT method,code,current,count FROM table_learning ORDER BY rowid",
      [](const SqliteStatement& row) -> Result<TableLearning> {
        auto method = readUserText(row, 0);
        if (!method) return std::move(method).error();
        auto code = readUserText(row, 1);
        if (!code) return std::move(code).error();
        auto current = readUserText(row, 2);
        if (!current) return std::move(current).error();
        // count is read as an integer. validateTableLearning then requires a count above 0 and one
        // of the three method names.
        auto count = readUserInteger(row, 3);
        if (!count) return std::move(count).error();
        TableLearning entry{std::move(*method), std::move(*code), std::move(*current), *count};
        if (auto valid = validateTableLearning(entry); !valid) return std::move(valid).error();
        return entry;
      });
}

// Checks run in this order: the counters, the cache sizes, then each list in turn. Within a list a
// record's rule is checked before its key, so an invalid duplicate reports the rule and not the
// duplicate.
Result<void> validateUserData(const UserData& data) {
  if (data.generation < 0 || data.revision < 0) return invalidDataError("invalid user metadata");
  if (data.overrides.size() > kLearningCacheCapacity || data.bigrams.size() > kLearningCacheCapacity) {
    return invalidDataError("user learning cache exceeds capacity");
  }
  {
    // The set owns its strings because joinKey builds temporaries. Phrases are keyed by qstring
    // and current together, so one qstring may have many texts.
    std::unordered_set<std::string> seen;
    for (const Unigram& phrase : data.phrases) {
      if (auto valid = validateUnigram(phrase); !valid) return valid;
      if (!seen.insert(joinKey(phrase.qstring, phrase.current)).second) {
        return invalidDataError("duplicate custom phrase");
      }
    }
  }
  {
    // The views point into data's strings, which outlive the set. Overrides are keyed by qstring
    // alone: two overrides for the same qstring are duplicates even when their texts differ.
    std::unordered_set<std::string_view> seen;
    for (const CandidateOverride& entry : data.overrides) {
      if (auto valid = validateOverride(entry); !valid) return valid;
      if (!seen.insert(entry.qstring).second) return invalidDataError("duplicate override key");
    }
  }
  {
    // Bigrams are keyed by qstring only. previous and current do not take part, so a second entry
    // for the same qstring is a duplicate.
    std::unordered_set<std::string_view> seen;
    for (const Bigram& bigram : data.bigrams) {
      if (auto valid = validateBigram(bigram); !valid) return valid;
      if (!seen.insert(bigram.qstring).second) return invalidDataError("duplicate Bigram key");
    }
  }
  {
    // The key is the three-part method, code and current key, so the same code and text may be
    // counted once per method.
    std::unordered_set<std::string> seen;
    for (const TableLearning& entry : data.table) {
      if (auto valid = validateTableLearning(entry); !valid) return valid;
      if (!seen.insert(joinKey(entry.method, entry.code, entry.current)).second) {
        return invalidDataError("duplicate table frequency");
      }
    }
  }
  return {};
}

Result<void> validateUnigram(const Unigram& phrase) {
  if (auto query = requireNonemptyText(phrase.qstring, "phrase query"); !query) return query;
  if (auto text = requireNonemptyText(phrase.current, "phrase text"); !text) return text;
  // isfinite rejects NaN and both infinities.
  if (!std::isfinite(phrase.probability) || !std::isfinite(phrase.backoff)) {
    return invalidInputError("phrase scores must be finite");
  }
  return {};
}

Result<void> validateBigram(const Bigram& bigram) {
  if (auto query = requireNonemptyText(bigram.qstring, "bigram query"); !query) return query;
  // Passing true lets previous be empty; the NUL check still applies.
  if (auto previous = requireNonemptyText(bigram.previous, "bigram previous", true); !previous) return previous;
  if (auto current = requireNonemptyText(bigram.current, "bigram current"); !current) return current;
  if (!std::isfinite(bigram.probability)) return invalidInputError("bigram score must be finite");
  return {};
}

Result<void> validateTableLearning(const TableLearning& entry) {
  if (auto method = validateTableLearningMethod(entry.method); !method) return method;
  if (auto code = requireNonemptyText(entry.code, "table query"); !code) return code;
  if (auto current = requireNonemptyText(entry.current, "table text"); !current) return current;
  // Both zero and negative counts are rejected, so a count of 0 fails.
  if (entry.count <= 0) return invalidInputError("table frequency must be positive");
  return {};
}

Result<void> validateTableLearningMethod(std::string_view method) {
  // The comparison is exact and byte for byte, so "Cangjie" or "cangjie " fails.
  if (method == "traditional" || method == "cangjie" || method == "simplex") return {};
  return invalidInputError("invalid table learning method");
}

Result<void> requireNonemptyText(std::string_view text, std::string_view label, bool allowEmpty) {
  // The NUL check runs even when allowEmpty is set. Both causes give the same message, built from
  // the label.
  if ((text.empty() && !allowEmpty) || containsNul(text)) {
    return invalidInputError(std::string(label) + " must be nonempty and contain no NUL");
  }
  return {};
}

}  // namespace quillmark
