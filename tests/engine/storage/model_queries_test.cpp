// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/model_queries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "engine/composition/bopomofo.h"
#include "shared/utf8.h"
#include "tests/support/model_test.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildTestModel;
using tinkle::test_support::TempDir;
using Texts = std::vector<std::string>;

// The fixture's open applies an SQL edit to the test model and returns its connection; with no
// edit it opens the model unchanged and sets model_.
class ModelQueries : public tinkle::test_support::ModelTest {};

// queryUnigrams must return rows in rowid order even when a covering index would hand them over in
// text order; duplicate rows both come back, and INTEGER values read as doubles. The key is
// compared literally as a bound value: GLOB and LIKE specials, the empty key and a quote-laden key
// match only rows with that exact text, and the row with a NULL qstring matches nothing.
TEST_F(ModelQueries, UnigramsComeInRowidOrderWithExactValues) {
  // A covering index would hand rows over in text order if the query did not ask
  // for rowid order; rowid 0 sorts before the rows inserted earlier.
  SqliteConnection& db = open(
      "CREATE INDEX unigrams_covering ON unigrams (qstring, current, probability, backoff);"
      "INSERT INTO unigrams (rowid, qstring, current, probability, backoff) VALUES (0, 'GK', '紋', -6.0, -0.2);"
      "INSERT INTO unigrams VALUES ('KP', '馬', -3.5, -0.8);"                    // a second identical row
      "UPDATE unigrams SET probability = 0, backoff = -1 WHERE current = '媽';"  // INTEGER values
      "INSERT INTO unigrams VALUES ('', '空', -9.0, -1.0), (NULL, '無', -9.0, -1.0);");
  struct Case {
    std::string key;
    std::vector<Unigram> rows;
  };
  const Case cases[] = {
      // Neither score order nor text order: 紋 has the lowest score but rowid 0.
      {"GK", {{"GK", "紋", -6.0, -0.2}, {"GK", "文", -3.3, -0.8}, {"GK", "蚊", -5.2, -0.4}, {"GK", "聞", -4.0, -0.7}}},
      {"\\O:W", {{"\\O:W", "你好", -4.1, -0.6}}},
      {"m0]_LP", {{"m0]_LP", "輸入法", -5.0, -0.3}}},
      {"KP", {{"KP", "馬", -3.5, -0.8}, {"KP", "馬", -3.5, -0.8}}},
      {"<1", {{"<1", "媽", 0.0, -1.0}}},
      // Keys made of GLOB and LIKE specials are compared literally.
      {"?0", {{"?0", "知", -3.4, -0.9}}},
      {"[1", {{"[1", "家", -3.1, -0.9}}},
      {"*", {{"*", "", -99.0, -99.0}}},
      {"%", {}},
      {"", {{"", "空", -9.0, -1.0}}},
      {"ZZ", {}},
      {"' OR 1=1 --", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto rows = queryUnigrams(db, c.key);
    ASSERT_TRUE(rows) << rows.error().toString();
    EXPECT_EQ(*rows, c.rows);
  }
}

// Bigrams keep rowid order too: the test model's own row comes first, then the two inserted here.
// The key must match exactly, blank included, so the key without the blank finds nothing.
TEST_F(ModelQueries, BigramsComeInRowidOrder) {
  SqliteConnection& db = open(
      "CREATE INDEX bigrams_covering ON bigrams (qstring, previous, current, probability);"
      "INSERT INTO bigrams VALUES ('\\O :W', '', '好', -2), ('\\O :W', '妳', '好', -0.5);");
  auto rows = queryBigrams(db, "\\O :W");
  ASSERT_TRUE(rows) << rows.error().toString();
  const std::vector<Bigram> expected = {
      {"\\O :W", "你", "好", -1.2}, {"\\O :W", "", "好", -2.0}, {"\\O :W", "妳", "好", -0.5}};
  EXPECT_EQ(*rows, expected);

  auto none = queryBigrams(db, "\\O:W");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// The query a case of a broken model runs, with the case's key.
enum class Query { Unigrams, Bigrams, CinValues, CinGlob, MixedPunctuation };

// Runs the one query a case names with its key and returns that query's error, or nothing when it
// succeeds, so the caller can require a failure.
std::optional<EngineError> failureOf(SqliteConnection& db, Query query, std::string_view key) {
  switch (query) {
    case Query::Unigrams:
      if (auto rows = queryUnigrams(db, key); !rows) return rows.error();
      return std::nullopt;
    case Query::Bigrams:
      if (auto rows = queryBigrams(db, key); !rows) return rows.error();
      return std::nullopt;
    case Query::CinValues:
      if (auto rows = queryCinValues(db, CinTable::Cangjie, key); !rows) return rows.error();
      return std::nullopt;
    case Query::CinGlob:
      if (auto rows = queryCinValuesGlob(db, CinTable::Cangjie, key); !rows) return rows.error();
      return std::nullopt;
    case Query::MixedPunctuation:
      if (auto rows = queryPunctuationValues(db, key, false); !rows) return rows.error();
      return std::nullopt;
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

// Each case breaks one value in a fresh model and expects the error to name the column it came
// from: current, previous, qstring, probability, backoff or value, for each query that reads them.
// With INTEGER affinity on qstring the stored '12' becomes the number 12, the row still matches
// the key, and the reader refuses it as not TEXT. A key of invalid UTF-8 still finds its row,
// since keys are compared bytewise, and the row's qstring is then refused.
TEST_F(ModelQueries, RefusesBadValuesWithTheirLabels) {
  struct Case {
    std::string_view edit;
    Query query;
    std::string_view key;
    std::string_view error;
  };
  // Each broken row follows a good row of its key, so a failure midway returns nothing.
  const Case cases[] = {
      {"UPDATE unigrams SET current = NULL WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = 1.5 WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = CAST('蚊' AS BLOB) WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = CAST(X'E89AFF' AS TEXT) WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: current is not valid UTF-8"},
      {"UPDATE unigrams SET probability = '0.5' WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: probability must contain a SQLite number"},
      {"UPDATE unigrams SET probability = 1e999 WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: probability must contain a finite number"},
      {"UPDATE unigrams SET backoff = NULL WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: backoff must contain a SQLite number"},
      {"UPDATE unigrams SET backoff = -1e999 WHERE current = '蚊'", Query::Unigrams, "GK",
       "invalid model data: backoff must contain a finite number"},
      // With INTEGER affinity the text key '12' is compared as the number the row holds.
      {"DROP TABLE unigrams; CREATE TABLE unigrams (qstring INTEGER, current, probability, backoff);"
       "INSERT INTO unigrams VALUES ('12', '十二', -1, -1);",
       Query::Unigrams, "12", "invalid model data: qstring must contain SQLite TEXT"},
      {"INSERT INTO unigrams VALUES (CAST(X'FF' AS TEXT), '壞', -1, -1)", Query::Unigrams, "\xFF",
       "invalid model data: qstring is not valid UTF-8"},
      {"INSERT INTO bigrams VALUES ('\\O :W', NULL, '好', -1)", Query::Bigrams, "\\O :W",
       "invalid model data: previous must contain SQLite TEXT"},
      {"INSERT INTO bigrams VALUES ('\\O :W', CAST(X'E4BD' AS TEXT), '好', -1)", Query::Bigrams, "\\O :W",
       "invalid model data: previous is not valid UTF-8"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', X'E5A5BD', -1)", Query::Bigrams, "\\O :W",
       "invalid model data: current must contain SQLite TEXT"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', '好', 'high')", Query::Bigrams, "\\O :W",
       "invalid model data: probability must contain a SQLite number"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', '好', 1e999)", Query::Bigrams, "\\O :W",
       "invalid model data: probability must contain a finite number"},
      {"UPDATE \"Generic-cj-cin\" SET value = NULL WHERE value = '曰'", Query::CinValues, "a",
       "invalid model data: value must contain SQLite TEXT"},
      {"UPDATE \"Generic-cj-cin\" SET value = CAST(X'E6FF' AS TEXT) WHERE value = '明'", Query::CinGlob, "a*",
       "invalid model data: value is not valid UTF-8"},
      {"UPDATE \"Punctuations-cj-mixedwidth-cin\" SET value = CAST('『' AS BLOB) WHERE value = '『'",
       Query::MixedPunctuation, "[", "invalid model data: value must contain SQLite TEXT"},
  };
  // A fresh directory per case keeps each edited model apart; the model must still open, since its
  // schema is intact and only the values are bad.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    TempDir dir;
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    ASSERT_TRUE(model) << model.error().toString();
    const std::optional<EngineError> error = failureOf(model->connection(), c.query, c.key);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->toString(), c.error);
  }
}

// SQLite hands a NaN stored in a file back as NULL, so it is refused like any
// other value that is not a number.
TEST(ModelQueriesNan, RefusesNanStoredInTheModelFile) {
  // One unigram gets +infinity and one bigram -infinity, so each 8-byte pattern below should occur
  // once in the file.
  TempDir dir;
  const std::string path = buildTestModel(dir,
                                          "UPDATE unigrams SET probability = 1e999 WHERE current = '蚊';"
                                          "INSERT INTO bigrams VALUES ('9> GK', '中', '聞', -1e999);");
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Big-endian IEEE doubles: +infinity and -infinity become quiet NaNs.
    const std::pair<std::string, std::string> patches[] = {
        {std::string("\x7F\xF0\0\0\0\0\0\0", 8), std::string("\x7F\xF8\0\0\0\0\0\0", 8)},
        {std::string("\xFF\xF0\0\0\0\0\0\0", 8), std::string("\xFF\xF8\0\0\0\0\0\1", 8)},
    };
    // Each pattern must occur exactly once, so the patch changes the intended value and nothing
    // else; the replacement has the same length, so no other byte moves.
    for (const auto& [from, to] : patches) {
      const std::size_t at = bytes.find(from);
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(bytes.find(from, at + 1), std::string::npos);
      bytes.replace(at, to.size(), to);
    }
    // The whole buffer is written back from the start of the file, whose size is unchanged.
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
  }
  // The model still opens because opening checks the schema, not the values; the queries then meet
  // the NaN, read back as NULL, and fail with the not-a-number message rather than the not-finite
  // one.
  auto model = ModelDatabase::open(path);
  ASSERT_TRUE(model) << model.error().toString();
  auto unigrams = queryUnigrams(model->connection(), "GK");
  ASSERT_FALSE(unigrams);
  EXPECT_EQ(unigrams.error().toString(), "invalid model data: probability must contain a SQLite number");
  auto bigrams = queryBigrams(model->connection(), "9> GK");
  ASSERT_FALSE(bigrams);
  EXPECT_EQ(bigrams.error().toString(), "invalid model data: probability must contain a SQLite number");
}

// Every reading key of the test model must spell the reading of its text, or the
// tests built on it would test the wrong syllables.
TEST_F(ModelQueries, TestModelKeysSpellTheirReadings) {
  const std::map<std::string, std::string> readings = {
      {"你", "ㄋㄧˇ"},  {"妳", "ㄋㄧˇ"}, {"擬", "ㄋㄧˇ"}, {"好", "ㄏㄠˇ"}, {"中", "ㄓㄨㄥ"}, {"忠", "ㄓㄨㄥ"},
      {"鐘", "ㄓㄨㄥ"}, {"文", "ㄨㄣˊ"}, {"蚊", "ㄨㄣˊ"}, {"聞", "ㄨㄣˊ"}, {"紋", "ㄨㄣˊ"},  {"台", "ㄊㄞˊ"},
      {"灣", "ㄨㄢ"},   {"知", "ㄓ"},    {"之", "ㄓ"},    {"隻", "ㄓ"},    {"家", "ㄐㄧㄚ"}, {"加", "ㄐㄧㄚ"},
      {"佳", "ㄐㄧㄚ"}, {"媽", "ㄇㄚ"},  {"麻", "ㄇㄚˊ"}, {"馬", "ㄇㄚˇ"}, {"碼", "ㄇㄚˇ"},  {"罵", "ㄇㄚˋ"},
      {"嗎", "ㄇㄚ˙"},  {"輸", "ㄕㄨ"},  {"入", "ㄖㄨˋ"}, {"法", "ㄈㄚˇ"}, {"們", "ㄇㄣ˙"},  {"我", "ㄨㄛˇ"},
  };
  // The Zhuyin of a text, one syllable per character, or of a key, two bytes per syllable.
  const auto readingOfText = [&](std::string_view text) {
    std::vector<std::string> syllables;
    // Steps through the text one UTF-8 character at a time and looks each one up; a character
    // missing from the map becomes "?", so it shows up as a mismatch rather than stopping the
    // test.
    for (Utf8Cursor cursor(text); !cursor.atEnd();) {
      const std::size_t start = cursor.offset();
      cursor.next();
      const auto found = readings.find(std::string(text.substr(start, cursor.offset() - start)));
      syllables.push_back(found == readings.end() ? "?" : found->second);
    }
    return syllables;
  };
  const auto readingOfKey = [](std::string_view key) {
    std::vector<std::string> syllables;
    // Cuts the key into two-byte pieces and decodes each as one syllable; an odd-length key leaves
    // a one-byte last piece, and any piece that does not decode is listed as "invalid key".
    for (std::size_t at = 0; at < key.size(); at += 2) {
      const auto syllable = BopomofoSyllable::fromQueryKey(key.substr(at, 2));
      syllables.push_back(syllable ? syllable->toZhuyin() : "invalid key");
    }
    return syllables;
  };
  // Returns every row of a query as text columns, stopping at the end or at the first step error;
  // a statement that fails to prepare is reported as a test failure and gives no rows.
  const auto rowsOf = [&](std::string_view sql) {
    std::vector<std::vector<std::string>> rows;
    auto stmt = SqliteStatement::prepare(model_->connection(), sql);
    if (!stmt) ADD_FAILURE() << stmt.error().message;
    while (stmt) {
      auto row = stmt->step();
      if (!row || !*row) break;
      rows.emplace_back();
      for (int column = 0; column < stmt->dataCount(); ++column) rows.back().emplace_back(stmt->columnText(column));
    }
    return rows;
  };
  // rowsOf reaches model_ only when called, so the model must be opened here before the first
  // query below.
  open();

  // The key of each unigram text, used below to rebuild the bigram keys; a text seen twice keeps
  // its last key.
  std::map<std::string, std::string> keyOfText;
  for (const auto& row : rowsOf("SELECT qstring, current FROM unigrams")) {
    if (row[0] == "*") continue;  // the Smart mode's fallback entry has no reading
    SCOPED_TRACE(row[1]);
    EXPECT_EQ(readingOfKey(row[0]), readingOfText(row[1]));
    keyOfText[row[1]] = row[0];
  }
  for (const auto& row : rowsOf("SELECT key, value FROM \"Mandarin-bpmf-cin\"")) {
    SCOPED_TRACE(row[1]);
    EXPECT_EQ(readingOfKey(row[0]), readingOfText(row[1]));
  }
  // A bigram's key is the preceding word's key, a blank and the word's key.
  for (const auto& row : rowsOf("SELECT qstring, previous, current FROM bigrams")) {
    SCOPED_TRACE(row[0]);
    // operator[] gives an empty key for a text absent from unigrams, so such a bigram fails the
    // comparison instead of throwing.
    EXPECT_EQ(row[0], keyOfText[row[1]] + " " + keyOfText[row[2]]);
  }
}

// Every query refuses a key holding NUL before preparing anything, so the prepared-statement count
// is unchanged. The halfwidth punctuation table is dropped so that a query reaching SQLite would
// fail with a different error; the NUL refusal must come first. The Cangjie prefix check sees the
// NUL even at the end.
TEST_F(ModelQueries, RefusesKeysWithNulBeforeAnyStatement) {
  SqliteConnection& db = open("DROP TABLE \"Punctuations-cj-halfwidth-cin\";");
  const std::string key("a\0b", 3);
  const EngineError nul = EngineError::invalidInput("query key must not contain NUL");
  const std::uint64_t before = db.statementsPrepared();
  EXPECT_EQ(queryUnigrams(db, key).error(), nul);
  EXPECT_EQ(queryBigrams(db, key).error(), nul);
  EXPECT_EQ(queryCinValues(db, CinTable::Bopomofo, key).error(), nul);
  EXPECT_EQ(queryCinValuesGlob(db, CinTable::Cangjie, key).error(), nul);
  EXPECT_EQ(queryValuesByKey(db, kMixedWidthPunctuationStatement, key).error(), nul);
  EXPECT_EQ(queryPunctuationValues(db, key, true).error(), nul);  // its table is missing
  EXPECT_EQ(queryCangjiePrefixValues(db, std::string("ab\0", 3)).error(), nul);
  EXPECT_EQ(db.statementsPrepared(), before);
}

// The test model's highest unigram probability is -2.8. An empty table and a maximum of exactly
// zero, of either sign, both give -1e-07, while a positive maximum such as 3 comes back unchanged.
// SQLite's MAX ranks TEXT above every number, so one 'x' becomes the maximum and is refused as not
// a number; an infinite value wins and is refused as not finite.
TEST_F(ModelQueries, MaxUnigramProbability) {
  struct Case {
    std::string_view edit;
    double value;
    std::string_view error;
  };
  const Case cases[] = {
      {"", -2.8, ""},
      {"DELETE FROM unigrams", -1e-07, ""},
      {"UPDATE unigrams SET probability = 0 WHERE current = '我'", -1e-07, ""},
      {"UPDATE unigrams SET probability = -0.0 WHERE current = '我'", -1e-07, ""},
      {"UPDATE unigrams SET probability = 3 WHERE current = '我'", 3.0, ""},
      {"UPDATE unigrams SET probability = 'x' WHERE current = '我'", 0,
       "invalid model data: maximum unigram probability must contain a SQLite number"},
      {"UPDATE unigrams SET probability = 1e999 WHERE current = '我'", 0,
       "invalid model data: maximum unigram probability must contain a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    TempDir dir;
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    ASSERT_TRUE(model) << model.error().toString();
    auto maximum = queryMaxUnigramProbability(model->connection());
    if (c.error.empty()) {
      ASSERT_TRUE(maximum) << maximum.error().toString();
      EXPECT_EQ(*maximum, c.value);
    } else {
      ASSERT_FALSE(maximum);
      EXPECT_EQ(maximum.error().toString(), c.error);
    }
  }
}

// Keys are matched exactly, and values come in rowid order despite the covering indexes; '?', '*'
// and a trailing '*' are plain characters here, so they find only rows stored under that very key.
// The empty key finds the row inserted for it, and a property row such as __property_selkey is
// returned like any other key.
TEST_F(ModelQueries, CinValuesByKey) {
  SqliteConnection& db = open(
      "CREATE INDEX bpmf_covering ON \"Mandarin-bpmf-cin\" (key, value);"
      "CREATE INDEX cj_covering ON \"Generic-cj-cin\" (key, value);"
      "INSERT INTO \"Generic-cj-cin\" VALUES ('', '空');");
  struct Case {
    CinTable table;
    std::string key;
    Texts values;
  };
  const Case cases[] = {
      {CinTable::Bopomofo, "\\O", {"你", "妳", "擬"}},
      {CinTable::Bopomofo, "?0", {"知", "之", "隻"}},  // rowid order, not the index's text order
      {CinTable::Bopomofo, "[1", {"家", "加", "佳"}},
      {CinTable::Bopomofo, "?", {}},
      {CinTable::Bopomofo, "*", {}},
      {CinTable::Bopomofo, "a", {}},
      {CinTable::Cangjie, "a", {"日", "曰"}},
      {CinTable::Cangjie, "a*", {}},
      {CinTable::Cangjie, "", {"空"}},
      {CinTable::Cangjie, "__property_selkey", {"1234567890"}},
      {CinTable::Simplex, "aa", {"昌", "晶", "間"}},
      {CinTable::Simplex, "ana", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(cinTableName(c.table)) + " " + c.key);
    auto values = queryCinValues(db, c.table, c.key);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// Patterns follow SQLite GLOB and are case-sensitive: '*' matches any run, '?' one character, and
// brackets a class. Values still come in rowid order, as with the fourteen rows under "a*".
// Putting '?' in a class matches it literally, and an unclosed '[' matches nothing.
TEST_F(ModelQueries, CinValuesByGlobPattern) {
  SqliteConnection& db = open("CREATE INDEX cj_covering ON \"Generic-cj-cin\" (key, value);");
  struct Case {
    CinTable table;
    std::string pattern;
    Texts values;
  };
  const Case cases[] = {
      {CinTable::Cangjie, "a*", {"日", "曰", "昌", "明", "晶", "門", "問", "間", "閒", "開", "盟", "時", "暗", "晴"}},
      {CinTable::Cangjie, "an?", {"問", "間", "閒"}},
      {CinTable::Cangjie, "an[ab]", {"間", "閒"}},
      {CinTable::Simplex, "?b", {"明", "閒", "朋"}},
      {CinTable::Bopomofo, "[?]0", {"知", "之", "隻"}},  // a literal '?' through a class
      {CinTable::Bopomofo, "[1", {}},                    // an unclosed class matches nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto values = queryCinValuesGlob(db, c.table, c.pattern);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// halfWidth chooses the halfwidth or the mixed-width table; the key is matched exactly, so '*' and
// '?' are literal and the empty key finds nothing, and the inserted '〈' comes after the model's
// two rows for '[' by rowid.
TEST_F(ModelQueries, PunctuationValuesByExactKey) {
  SqliteConnection& db = open(
      "CREATE INDEX mixed_covering ON \"Punctuations-cj-mixedwidth-cin\" (key, value);"
      "INSERT INTO \"Punctuations-cj-mixedwidth-cin\" VALUES ('[', '〈');");
  struct Case {
    std::string key;
    bool halfWidth;
    Texts values;
  };
  const Case cases[] = {
      {",", true, {","}},   {",", false, {"，"}}, {"[", false, {"「", "『", "〈"}},
      {"*", false, {"＊"}}, {"?", true, {"?"}},   {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto values = queryPunctuationValues(db, c.key, c.halfWidth);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// A statement failure keeps SQLite's message under the query-failed kind. queryValuesByKey binds
// the key as the only parameter, so a statement with no parameter or with two is refused instead
// of running with a missing or an extra binding.
TEST_F(ModelQueries, ReportsStatementFailuresAsQueryFailed) {
  SqliteConnection& db = open("DROP TABLE \"Punctuations-cj-mixedwidth-cin\";");
  auto missing = queryPunctuationValues(db, ",", false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().toString(), "model query failed: no such table: Punctuations-cj-mixedwidth-cin");

  auto none = queryValuesByKey(db, "SELECT value FROM \"Generic-cj-cin\"", "a");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().toString(), "model query failed: wrong number of parameters: the statement has 0, expected 1");
  auto two = queryValuesByKey(db, "SELECT value FROM \"Generic-cj-cin\" WHERE key = ?1 OR key = ?2", "a");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().kind, EngineErrorKind::QueryFailed);
}

// Returns values whose keys begin with the prefix and are three to five lowercase letters long, so
// 'abcdef', 'abC', 'ab1' and 'xab' are left out. A prefix that could not lead to such a key,
// because it is five letters long, holds anything but lowercase letters or is empty, returns
// nothing without running a statement.
TEST_F(ModelQueries, CangjiePrefixValues) {
  SqliteConnection& db = open(
      "CREATE INDEX cj_covering ON \"Generic-cj-cin\" (key, value);"
      "INSERT INTO \"Generic-cj-cin\" VALUES ('abcde', '五'), ('abcdef', '六'), ('abC', '大'), ('ab1', '一'),"
      "('xab', '外');");
  struct Case {
    std::string prefix;
    Texts values;
    bool queries;
  };
  const Case cases[] = {
      {"ab", {"盟", "五"}, true},  // three to five letters; not "ab" itself
      {"an", {"問", "間", "閒", "開"}, true},
      {"anmt", {}, true},
      {"abcd", {"五"}, true},
      {"abcde", {}, false},
      {"Ab", {}, false},
      {"a?", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const std::uint64_t before = db.statementsExecuted();
    auto values = queryCangjiePrefixValues(db, c.prefix);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
    // Counts the statements the call ran: one for a usable prefix, none when it is refused up
    // front.
    EXPECT_EQ(db.statementsExecuted() - before, c.queries ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quillmark
