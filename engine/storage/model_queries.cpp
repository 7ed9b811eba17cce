// SPDX-License-Identifier: LGPL-2.1-or-later
// model_queries.cpp — the model's read statements and the rows they return.
#include "engine/storage/model_queries.h"
#include "shared/text_checks.h"

#include <cstdint>

namespace quillmark {
namespace {

// Runs the model's fixed read statements through the connection's statement cache and turns their
// rows into records. Every keyed query goes through collectRows. It refuses a key with NUL, takes
// the cached statement, checks that it has one parameter, binds the key and reads the rows in step
// order with a per-row reader. The first bad row or SQLite error ends the call. Unigram and bigram
// rows are read column by column through readModelText and readModelReal, the CIN, punctuation and
// Cangjie-prefix lookups share queryValuesByKey, and the maximum probability query runs alone
// without a parameter.
constexpr std::string_view kUnigramStatement =
    "SELECT qstring, current, probability, backoff FROM unigrams WHERE qstring = ?1 ORDER BY rowid";
constexpr std::string_view kBigramStatement =
    "SELECT qstring, previous, current, probability FROM bigrams WHERE qstring = ?1 ORDER BY rowid";
// MAX over an empty table still yields one row holding NULL, which queryMaxUnigramProbability
// treats as zero.
constexpr std::string_view kMaxProbabilityStatement = "SELECT MAX(probability) FROM unigrams";

// Stands in for a zero maximum, which would be useless as a log score.
constexpr double kZeroMaxProbability = -1e-07;

// The CIN statements differ only in the quoted table name.
std::string_view cinValueStatement(CinTable table) {
  // Each text is a distinct literal, so each table keeps its own entry in the statement cache.
  switch (table) {
    case CinTable::Bopomofo: return "SELECT value FROM \"Mandarin-bpmf-cin\" WHERE key = ?1 ORDER BY rowid";
    case CinTable::Cangjie: return "SELECT value FROM \"Generic-cj-cin\" WHERE key = ?1 ORDER BY rowid";
    case CinTable::Simplex: return "SELECT value FROM \"Generic-simplex-cin\" WHERE key = ?1 ORDER BY rowid";
  }
  return "SELECT value FROM \"Mandarin-bpmf-cin\" WHERE key = ?1 ORDER BY rowid";
}

// Same texts with GLOB, which is case sensitive and takes *, ? and [...] from the bound pattern.
std::string_view cinGlobStatement(CinTable table) {
  switch (table) {
    case CinTable::Bopomofo: return "SELECT value FROM \"Mandarin-bpmf-cin\" WHERE key GLOB ?1 ORDER BY rowid";
    case CinTable::Cangjie: return "SELECT value FROM \"Generic-cj-cin\" WHERE key GLOB ?1 ORDER BY rowid";
    case CinTable::Simplex: return "SELECT value FROM \"Generic-simplex-cin\" WHERE key GLOB ?1 ORDER BY rowid";
  }
  return "SELECT value FROM \"Mandarin-bpmf-cin\" WHERE key GLOB ?1 ORDER BY rowid";
}

// Called before the cache is touched, so a refused key prepares nothing.
Result<void> refuseNul(std::string_view key) {
  if (containsNul(key)) return EngineError::invalidInput("query key must not contain NUL");
  return {};
}

// Prepares `statement`, binds `key` to its single parameter and appends one
// record per row, built by `readRow` from the current row.
template <typename T, typename ReadRow>
Result<std::vector<T>> collectRows(SqliteConnection& model, std::string_view statement, std::string_view key,
                                   ReadRow readRow) {
  if (auto clean = refuseNul(key); !clean) return std::move(clean).error();
  // The statement returns to the cache, reset and with its bindings cleared, when stmt is
  // destroyed on any of the return paths below.
  auto stmt = SqliteStatement::prepareCached(model, statement);
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  // This check guards queryValuesByKey, whose statement text comes from callers; a text with zero
  // or two parameters fails here as QueryFailed.
  if (auto one = stmt->requireParameterCount(1); !one) return queryErrorFromSqlite(std::move(one).error());
  if (auto bound = stmt->bindText(1, key); !bound) return queryErrorFromSqlite(std::move(bound).error());
  std::vector<T> rows;
  while (true) {
    auto row = stmt->step();
    if (!row) return queryErrorFromSqlite(std::move(row).error());
    if (!*row) break;
    // Errors from readRow are already EngineError values and pass through unchanged; the rows read
    // so far are dropped with the vector.
    Result<T> record = readRow(*stmt);
    if (!record) return std::move(record).error();
    rows.push_back(std::move(*record));
  }
  return rows;
}

// Column 0 is the only column that the value statements select.
Result<std::string> readValue(const SqliteStatement& row) { return readModelText(row, 0, "value"); }

// The columns follow the select list of kUnigramStatement; a missing column or a wrong storage
// class fails with that column's label.
Result<Unigram> readUnigram(const SqliteStatement& row) {
  Unigram unigram;
  auto qstring = readModelText(row, 0, "qstring");
  if (!qstring) return std::move(qstring).error();
  unigram.qstring = std::move(*qstring);
  auto current = readModelText(row, 1, "current");
  if (!current) return std::move(current).error();
  unigram.current = std::move(*current);
  auto probability = readModelReal(row, 2, "probability");
  if (!probability) return std::move(probability).error();
  unigram.probability = *probability;
  auto backoff = readModelReal(row, 3, "backoff");
  if (!backoff) return std::move(backoff).error();
  unigram.backoff = *backoff;
  return unigram;
}

// The columns follow the select list of kBigramStatement: qstring, previous, current, probability.
Result<Bigram> readBigram(const SqliteStatement& row) {
  Bigram bigram;
  auto qstring = readModelText(row, 0, "qstring");
  if (!qstring) return std::move(qstring).error();
  bigram.qstring = std::move(*qstring);
  auto previous = readModelText(row, 1, "previous");
  if (!previous) return std::move(previous).error();
  bigram.previous = std::move(*previous);
  auto current = readModelText(row, 2, "current");
  if (!current) return std::move(current).error();
  bigram.current = std::move(*current);
  auto probability = readModelReal(row, 3, "probability");
  if (!probability) return std::move(probability).error();
  bigram.probability = *probability;
  return bigram;
}

// Checks bytes: "abcd" passes, "abcde" and "Ab" fail, and every byte of a multibyte UTF-8
// character lies outside a-z.
bool isCangjiePrefix(std::string_view prefix) {
  if (prefix.empty() || prefix.size() > 4) return false;
  for (char c : prefix) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

}  // namespace

Result<std::vector<Unigram>> queryUnigrams(SqliteConnection& model, std::string_view qstring) {
  return collectRows<Unigram>(model, kUnigramStatement, qstring, readUnigram);
}

Result<std::vector<Bigram>> queryBigrams(SqliteConnection& model, std::string_view qstring) {
  return collectRows<Bigram>(model, kBigramStatement, qstring, readBigram);
}

Result<double> queryMaxUnigramProbability(SqliteConnection& model) {
  auto stmt = SqliteStatement::prepareCached(model, kMaxProbabilityStatement);
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return queryErrorFromSqlite(std::move(row).error());
  // A step that returns no row also leaves the value at zero.
  double value = 0.0;
  if (*row && stmt->columnType(0) != SQLITE_NULL) {  // NULL: the table is empty
    auto maximum = readModelReal(*stmt, 0, "maximum unigram probability");
    if (!maximum) return std::move(maximum).error();
    value = *maximum;
  }
  if (value == 0.0) return kZeroMaxProbability;  // also catches -0.0
  return value;
}

Result<std::vector<std::string>> queryCinValues(SqliteConnection& model, CinTable table, std::string_view key) {
  return queryValuesByKey(model, cinValueStatement(table), key);
}

Result<std::vector<std::string>> queryCinValuesGlob(SqliteConnection& model, CinTable table, std::string_view pattern) {
  return queryValuesByKey(model, cinGlobStatement(table), pattern);
}

Result<std::vector<std::string>> queryValuesByKey(SqliteConnection& model, std::string_view statement,
                                                  std::string_view key) {
  return collectRows<std::string>(model, statement, key, readValue);
}

Result<std::vector<std::string>> queryPunctuationValues(SqliteConnection& model, std::string_view key, bool halfWidth) {
  // halfWidth picks one of the two punctuation tables; both match the key exactly.
  return queryValuesByKey(model, halfWidth ? kHalfWidthPunctuationStatement : kMixedWidthPunctuationStatement, key);
}

Result<std::vector<std::string>> queryCangjiePrefixValues(SqliteConnection& model, std::string_view prefix) {
  if (auto clean = refuseNul(prefix); !clean) return std::move(clean).error();
  // A prefix of the wrong shape gives an empty list, and no statement is prepared.
  if (!isCangjiePrefix(prefix)) return std::vector<std::string>{};
  // "?*": at least one more letter must follow the prefix.
  const std::string pattern = std::string(prefix) + "?*";
  // The statement's own length and letter filters bound the matches; e.g. "ab" gives "ab?*", which
  // matches "abc" and "abcde" but not "ab", "ab1" or "abcdef".
  return queryValuesByKey(model, kCangjiePrefixStatement, pattern);
}

}  // namespace quillmark
