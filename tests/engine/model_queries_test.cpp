/*
 * Exercises the model query functions against a small test model: unigram and bigram rows by key,
 * the largest unigram probability, cin table values by exact key or GLOB pattern, punctuation
 * values, and Cangjie prefix lookups. Tests that only read share one connection from the fixture's
 * open(), whose SQL argument edits the model before the queries run. Tests that expect bad data
 * build a fresh model in its own TempDir for every case, so one broken edit never reaches the next
 * case. The checks cover row order, exact value conversion, error texts, and whether a statement
 * was prepared or executed at all.
 */
#include "engine/model_queries.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/model_test.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildTestModel;
using tinkle::test_support::TempDir;
using Texts = std::vector<std::string>;

// Adds nothing of its own; each test uses ModelTest's open() or builds a model of its own.
class ModelQueries : public tinkle::test_support::ModelTest {};

TEST_F(ModelQueries, UnigramsComeInRowidOrderWithExactValues) {
  // The expected rows below show the INTEGER values read back as the doubles 0.0 and -1.0. Of the
  // two rows added last, only the empty-key one is ever found, so a NULL key never matches a query
  // for "".
  SqliteConnection& db = open(
      "INSERT INTO unigrams VALUES ('KP', '馬', -3.5, -0.8);"      // a second identical row
      "UPDATE unigrams SET probability = 0, backoff = -1 WHERE current = '媽';"  // INTEGER values
      "INSERT INTO unigrams VALUES ('', '空', -9.0, -1.0), (NULL, '無', -9.0, -1.0);");
  // One lookup key and every row it should return, compared field by field and in order, so
  // duplicates and exact doubles both count.
  struct Case {
    std::string key;
    std::vector<Unigram> rows;
  };
  // The KP case keeps both identical rows, so results are not merged. "%" and "' OR 1=1 --" find
  // nothing, so the key is matched as a plain value, never as a pattern or as SQL text.
  const Case cases[] = {
      // Not score order: 蚊 has the lowest score but the middle rowid.
      {"GK", {{"GK", "文", -3.3, -0.8}, {"GK", "蚊", -5.2, -0.4}, {"GK", "聞", -4.0, -0.7}}},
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
    // A failed query stops this case and prints the error's text.
    ASSERT_TRUE(rows) << rows.error().toString();
    EXPECT_EQ(*rows, c.rows);
  }
}

// The two inserted rows share the fixture's key. The expected list puts the fixture's 你 row first
// and the new rows after it in insert order, with the INTEGER -2 read back as -2.0 and the empty
// previous text kept as it is.
TEST_F(ModelQueries, BigramsComeInRowidOrder) {
  SqliteConnection& db = open("INSERT INTO bigrams VALUES ('\\O :W', '', '好', -2), ('\\O :W', '妳', '好', -0.5);");
  auto rows = queryBigrams(db, "\\O :W");
  ASSERT_TRUE(rows) << rows.error().toString();
  const std::vector<Bigram> expected = {
      {"\\O :W", "你", "好", -1.2}, {"\\O :W", "", "好", -2.0}, {"\\O :W", "妳", "好", -0.5}};
  EXPECT_EQ(*rows, expected);

  // The same key without its space is a different key, so lookups are exact. No match is a success
  // holding an empty vector, not an error.
  auto none = queryBigrams(db, "\\O:W");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// Every case corrupts one column of one row and expects the query to fail with that column's own
// label. TEXT columns refuse NULL, REAL, BLOB and invalid UTF-8. Number columns refuse NULL and
// TEXT such as '0.5', which is not coerced. 1e999 and -1e999 overflow to infinities in SQLite and
// are refused as not finite.
TEST_F(ModelQueries, RefusesBadValuesWithTheirLabels) {
  struct Case {
    std::string_view edit;
    bool bigram;  // query bigrams of "\O :W" instead of unigrams of "GK"
    std::string_view error;
  };
  // Each broken row is the second of its key, so a failure midway returns nothing.
  const Case cases[] = {
      {"UPDATE unigrams SET current = NULL WHERE current = '蚊'", false,
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = 1.5 WHERE current = '蚊'", false,
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = CAST('蚊' AS BLOB) WHERE current = '蚊'", false,
       "invalid model data: current must contain SQLite TEXT"},
      {"UPDATE unigrams SET current = CAST(X'E89AFF' AS TEXT) WHERE current = '蚊'", false,
       "invalid model data: current is not valid UTF-8"},
      {"UPDATE unigrams SET probability = '0.5' WHERE current = '蚊'", false,
       "invalid model data: probability must contain a SQLite number"},
      {"UPDATE unigrams SET probability = 1e999 WHERE current = '蚊'", false,
       "invalid model data: probability must contain a finite number"},
      {"UPDATE unigrams SET backoff = NULL WHERE current = '蚊'", false,
       "invalid model data: backoff must contain a SQLite number"},
      {"UPDATE unigrams SET backoff = -1e999 WHERE current = '蚊'", false,
       "invalid model data: backoff must contain a finite number"},
      {"INSERT INTO bigrams VALUES ('\\O :W', NULL, '好', -1)", true,
       "invalid model data: previous must contain SQLite TEXT"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', X'E5A5BD', -1)", true,
       "invalid model data: current must contain SQLite TEXT"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', '好', 'high')", true,
       "invalid model data: probability must contain a SQLite number"},
      {"INSERT INTO bigrams VALUES ('\\O :W', '你', '好', 1e999)", true,
       "invalid model data: probability must contain a finite number"},
  };
  // A fresh directory and model per case keeps each edit away from the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    TempDir dir;
    // Opening must succeed, because the broken values only show up when the rows are read.
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    ASSERT_TRUE(model) << model.error().toString();
    // Stays empty if the query succeeds, which makes the assertion below fail for that case.
    std::optional<EngineError> error;
    if (c.bigram) {
      auto rows = queryBigrams(model->connection(), "\\O :W");
      if (!rows) error = rows.error();
    } else {
      auto rows = queryUnigrams(model->connection(), "GK");
      if (!rows) error = rows.error();
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->toString(), c.error);
  }
}

// With the halfwidth punctuation table dropped, queryPunctuationValues(…, true) would report a
// missing table if it reached SQLite. Getting the NUL error instead, with an unchanged
// statementsPrepared() count, shows that every function checks the key before preparing anything.
TEST_F(ModelQueries, RefusesKeysWithNulBeforeAnyStatement) {
  SqliteConnection& db = open("DROP TABLE \"Punctuations-cj-halfwidth-cin\";");
  // The explicit length keeps the embedded NUL; built from the literal alone, the string would end
  // after "a".
  const std::string key("a\0b", 3);
  const EngineError nul = EngineError::invalidInput("query key must not contain NUL");
  const std::uint64_t before = db.statementsPrepared();
  EXPECT_EQ(queryUnigrams(db, key).error(), nul);
  EXPECT_EQ(queryBigrams(db, key).error(), nul);
  EXPECT_EQ(queryCinValues(db, CinTable::Bopomofo, key).error(), nul);
  EXPECT_EQ(queryCinValuesGlob(db, CinTable::Cangjie, key).error(), nul);
  EXPECT_EQ(queryValuesByKey(db, kMixedWidthPunctuationStatement, key).error(), nul);
  EXPECT_EQ(queryPunctuationValues(db, key, true).error(), nul);  // its table is missing
  // A NUL as the last byte is refused as well.
  EXPECT_EQ(queryCangjiePrefixValues(db, std::string("ab\0", 3)).error(), nul);
  EXPECT_EQ(db.statementsPrepared(), before);
}

// The unedited model gives -2.8. An empty table, or a maximum of 0 or -0.0, comes back as -1e-07,
// while a positive maximum of 3 is returned unchanged. A TEXT value or an overflow to infinity
// fails with the "maximum unigram probability" label.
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
      // Doubles are compared exactly, so -1e-07 must be produced exactly.
      EXPECT_EQ(*maximum, c.value);
    } else {
      ASSERT_FALSE(maximum);
      EXPECT_EQ(maximum.error().toString(), c.error);
    }
  }
}

// The added row gives "Generic-cj-cin" an empty key; the Cangjie "" case finds it, so an empty key
// is an ordinary exact match. "a*" finds nothing because this lookup does not treat '*' as a
// wildcard. Bopomofo "a" finds nothing because each CinTable has its own rows. "__property_selkey"
// is read like any other key.
TEST_F(ModelQueries, CinValuesByKey) {
  SqliteConnection& db = open("INSERT INTO \"Generic-cj-cin\" VALUES ('', '空');");
  struct Case {
    CinTable table;
    std::string key;
    Texts values;
  };
  const Case cases[] = {
      {CinTable::Bopomofo, "\\O", {"你", "妳", "擬"}},
      {CinTable::Bopomofo, "?0", {"知", "之", "隻"}},
      {CinTable::Bopomofo, "[1", {"家", "加", "佳"}},
      {CinTable::Bopomofo, "a", {}},
      {CinTable::Cangjie, "a", {"日", "曰"}},
      {CinTable::Cangjie, "a*", {}},
      {CinTable::Cangjie, "", {"空"}},
      {CinTable::Cangjie, "__property_selkey", {"1234567890"}},
      {CinTable::Simplex, "aa", {"昌", "晶", "間"}},
      {CinTable::Simplex, "ana", {}},
  };
  for (const Case& c : cases) {
    // Labels each case with the table name, so a failure names the table as well as the key.
    SCOPED_TRACE(std::string(cinTableName(c.table)) + " " + c.key);
    auto values = queryCinValues(db, c.table, c.key);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// Patterns follow GLOB rules: '*' matches any run of characters, '?' matches one character, and
// brackets form a class, so "an[ab]" only matches the keys "ana" and "anb". An unclosed '[' is not
// an error; it just matches nothing.
TEST_F(ModelQueries, CinValuesByGlobPattern) {
  SqliteConnection& db = open();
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
      {CinTable::Bopomofo, "[1", {}},                   // an unclosed class matches nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto values = queryCinValuesGlob(db, c.table, c.pattern);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// halfWidth chooses which punctuation values come back: "," gives "," when true and the full-width
// "，" when false. "[" yields two values in order, '*' and '?' are looked up literally, and the
// empty key finds nothing without an error.
TEST_F(ModelQueries, PunctuationValuesByExactKey) {
  SqliteConnection& db = open();
  struct Case {
    std::string key;
    bool halfWidth;
    Texts values;
  };
  const Case cases[] = {
      {",", true, {","}},   {",", false, {"，"}},         {"[", false, {"「", "『"}},
      {"*", false, {"＊"}}, {"?", true, {"?"}},           {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto values = queryPunctuationValues(db, c.key, c.halfWidth);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
  }
}

// Statement errors surface as QueryFailed, whose text is "model query failed: " followed by
// SQLite's message.
TEST_F(ModelQueries, ReportsStatementFailuresAsQueryFailed) {
  SqliteConnection& db = open("DROP TABLE \"Punctuations-cj-mixedwidth-cin\";");
  auto missing = queryPunctuationValues(db, ",", false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().toString(), "model query failed: no such table: Punctuations-cj-mixedwidth-cin");

  // queryValuesByKey binds the key to exactly one parameter. A statement with none is refused with
  // both counts in the message, and a statement with two is refused too.
  auto none = queryValuesByKey(db, "SELECT value FROM \"Generic-cj-cin\"", "a");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().toString(),
            "model query failed: wrong number of parameters: the statement has 0, expected 1");
  auto two = queryValuesByKey(db, "SELECT value FROM \"Generic-cj-cin\" WHERE key = ?1 OR key = ?2", "a");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().kind, EngineErrorKind::QueryFailed);
}

// The added rows probe the limits. "abcdef" has six letters, "abC" and "ab1" each hold a character
// that is not a lowercase letter, and "xab" only contains the prefix, so none of them is returned.
TEST_F(ModelQueries, CangjiePrefixValues) {
  SqliteConnection& db = open(
      "INSERT INTO \"Generic-cj-cin\" VALUES ('abcde', '五'), ('abcdef', '六'), ('abC', '大'), ('ab1', '一'),"
      "('xab', '外');");
  struct Case {
    std::string prefix;
    Texts values;
    // Whether exactly one statement should run; false means the prefix is answered empty without
    // touching the database.
    bool queries;
  };
  // The five-letter prefix, prefixes with an uppercase letter or a GLOB special, and the empty
  // prefix all return nothing without a query. "abcd" finds only "abcde", because "abcdef" is six
  // letters long.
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
    // Counts only the statements run by this one call.
    const std::uint64_t before = db.statementsExecuted();
    auto values = queryCangjiePrefixValues(db, c.prefix);
    ASSERT_TRUE(values) << values.error().toString();
    EXPECT_EQ(*values, c.values);
    EXPECT_EQ(db.statementsExecuted() - before, c.queries ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quillmark
