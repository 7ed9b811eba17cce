// SPDX-License-Identifier: LGPL-2.1-or-later
// model_queries.h — read operations on the model database: unigrams and bigrams of a
// reading key, the highest unigram score, code-table and punctuation values.
// Each is one statement with at most one bound parameter, kept prepared in the
// connection's statement cache; rows come back in rowid order. Ranking,
// de-duplication and caching of rows are the callers' business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/phrase_records.h"
#include "engine/storage/model_database.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// Statements the table lookup runs through queryValuesByKey.
inline constexpr std::string_view kHalfWidthPunctuationStatement =
    "SELECT value FROM \"Punctuations-cj-halfwidth-cin\" WHERE key = ?1 ORDER BY rowid";
inline constexpr std::string_view kMixedWidthPunctuationStatement =
    "SELECT value FROM \"Punctuations-cj-mixedwidth-cin\" WHERE key = ?1 ORDER BY rowid";
inline constexpr std::string_view kCangjiePrefixStatement =
    "SELECT value FROM \"Generic-cj-cin\" WHERE key GLOB ?1 AND length(key) <= 5 AND key NOT GLOB '*[^a-z]*' "
    "ORDER BY rowid";

// Shared rules: a key, pattern or prefix holding a NUL byte is InvalidInput
// "query key must not contain NUL" before any statement runs; an empty key is
// an ordinary key. Statement and SQLite failures are QueryFailed, bad values
// InvalidData; a failure returns no partial list.

// Unigrams whose qstring equals the key ("*" included, matched literally).
Result<std::vector<Unigram>> queryUnigrams(SqliteConnection& model, std::string_view qstring);

// Bigrams whose qstring equals the key.
Result<std::vector<Bigram>> queryBigrams(SqliteConnection& model, std::string_view qstring);

// The highest unigram probability; -1e-07 when the table is empty or the
// maximum is zero, so that it can serve as a negative log score.
Result<double> queryMaxUnigramProbability(SqliteConnection& model);

// Values of the rows of `table` whose key equals `key`.
Result<std::vector<std::string>> queryCinValues(SqliteConnection& model, CinTable table, std::string_view key);

// Values of the rows of `table` whose key matches the GLOB `pattern`, passed
// through unchanged (its wildcards are the caller's).
Result<std::vector<std::string>> queryCinValuesGlob(SqliteConnection& model, CinTable table, std::string_view pattern);

// Column 0 of every row of `statement` with `key` bound to its one parameter.
// `statement` must be a fixed text of the engine, never built from input; a
// statement without exactly one parameter is QueryFailed.
Result<std::vector<std::string>> queryValuesByKey(SqliteConnection& model, std::string_view statement,
                                                  std::string_view key);

// Values of a punctuation key from the half-width or the mixed-width table.
Result<std::vector<std::string>> queryPunctuationValues(SqliteConnection& model, std::string_view key, bool halfWidth);

// Values of the Cangjie codes that extend `prefix` by one to four letters (five
// letters at most in all). A prefix that is empty, longer than four bytes or not
// all a-z gives an empty list without a query.
Result<std::vector<std::string>> queryCangjiePrefixValues(SqliteConnection& model, std::string_view prefix);

}  // namespace quillmark
