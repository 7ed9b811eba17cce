// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/associated_phrases.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/storage/model_database.h"
#include "tests/support/model_test.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildTestModel;
using tinkle::test_support::TempDir;
using Texts = std::vector<std::string>;

// Tests call this fixture's open, optionally with SQL that is first run on the test model, and get
// back the connection to query.
class AssociatedPhrases : public tinkle::test_support::ModelTest {};

// Suffixes come out collection by collection in the order the caller lists the names, with each
// row's data split at commas. A suffix already produced is not produced again, whichever
// collection it came from.
TEST_F(AssociatedPhrases, MergesCollectionsInRequestOrder) {
  // The covering index would return a collection's rows in data order ("new,er"
  // before "old") if the query did not ask for rowid order.
  SqliteConnection& db = open(
      "CREATE INDEX associated_covering ON associated_phrases (headchar, source, data);"
      "INSERT INTO associated_phrases VALUES ('甲', 'x,y', 'A'), ('甲', 'y,z', 'B'),"
      "('乙', 'old', 'A'), ('乙', 'new,er', 'A'), ('乙', ',', 'B'), ('乙', ',w', 'C'),"
      "('', 'e', 'A'), ('?', 'q', 'A'), ('*', 's', '[AB]'), ('*', 't', 'A');");
  // One query: head character, collection names as requested, whether empty suffixes are dropped,
  // and the expected suffixes in order.
  struct Case {
    std::string head;
    Texts collections;
    bool omitEmpty;
    Texts suffixes;
  };
  // Worked case for 甲 with B then A: row B "y,z" yields y and z, then row A "x,y" adds x and skips
  // the repeated y, giving y, z, x. Naming A twice, or naming a collection that has no rows,
  // changes nothing.
  const Case cases[] = {
      {"你", {"common", "phrases"}, false, {"好", "們", "的", "好嗎", "追我跑"}},  // trailing comma adds nothing
      {"台", {"places", "common"}, false, {"北", "南", "中", "灣"}},
      {"甲", {"B", "A"}, false, {"y", "z", "x"}},
      {"甲", {"A", "A"}, false, {"x", "y"}},
      {"甲", {"A", "missing", "common"}, false, {"x", "y"}},
      {"乙", {"A"}, false, {"new", "er"}},   // the later row of a collection wins
      {"乙", {"B", "C"}, false, {"", "w"}},  // one empty suffix at most
      {"乙", {"B", "C"}, true, {"w"}},
      {"", {"A"}, false, {"e"}},
      // GLOB and LIKE specials in the head and the names are compared literally.
      {"?", {"A"}, false, {"q"}},
      {"*", {"[AB]", "%"}, false, {"s"}},
      {"丙", {"A", "B"}, false, {}},
  };
  // Several cases share a head, so the trace also carries the number of names to tell them apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + " " + std::to_string(c.collections.size()));
    auto suffixes = queryAssociatedPhrases(db, c.head, c.collections, c.omitEmpty);
    // The error text is streamed only when the result is a failure, so a broken query shows its
    // cause.
    ASSERT_TRUE(suffixes) << suffixes.error().toString();
    EXPECT_EQ(*suffixes, c.suffixes);
  }
}

// Pure function with no database: each row pairs a collection name with comma-separated data.
// "x,x" shows that duplicates inside one row collapse. "" gives no suffix at all, while "," gives
// one empty suffix.
TEST(AssembleAssociatedPhrases, SplitsDataAtCommas) {
  struct Case {
    std::string data;
    Texts kept;     // without the flag
    Texts omitted;  // with omit_empty_suffixes
  };
  const Case cases[] = {
      {"x,,y,", {"x", "", "y"}, {"x", "y"}},
      {",x", {"", "x"}, {"x"}},
      {",", {""}, {}},
      {"", {}, {}},
      {"x,,", {"x", ""}, {"x"}},
      {"x,x", {"x"}, {"x"}},
  };
  // Every row below uses collection "A", so this single name makes each row count.
  const Texts names = {"A"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const std::vector<AssociatedPhraseRow> rows = {{"A", c.data}};
    EXPECT_EQ(assembleAssociatedPhrases(rows, names, false), c.kept);
    EXPECT_EQ(assembleAssociatedPhrases(rows, names, true), c.omitted);
  }
  // An empty row list yields nothing, and so does a row whose collection is not among the
  // requested names (here no names at all).
  EXPECT_TRUE(assembleAssociatedPhrases({}, names, false).empty());
  const std::vector<AssociatedPhraseRow> rows = {{"A", "x"}};
  EXPECT_TRUE(assembleAssociatedPhrases(rows, {}, false).empty());
}

// The prepared and executed counters belong to the connection, so the test takes differences
// around one query and fixture setup does not count.
TEST_F(AssociatedPhrases, QueriesEachDistinctCollectionOnce) {
  SqliteConnection& db = open();
  const Texts names = {"common", "idioms", "common", "places"};
  const std::uint64_t prepared = db.statementsPrepared();
  const std::uint64_t executed = db.statementsExecuted();
  auto suffixes = queryAssociatedPhrases(db, "中", names, false);
  ASSERT_TRUE(suffixes) << suffixes.error().toString();
  EXPECT_EQ(*suffixes, (Texts{"文", "國", "間", "流砥柱"}));
  // Table check: three prepared, two run; then one statement run per distinct name.
  EXPECT_EQ(db.statementsPrepared() - prepared, 4u);
  EXPECT_EQ(db.statementsExecuted() - executed, 5u);
}

// The table is dropped first, so any real database access would fail differently. Getting the NUL
// error with no new prepared statement shows that the check comes before any database work.
TEST_F(AssociatedPhrases, RefusesNulBeforeTouchingTheDatabase) {
  SqliteConnection& db = open("DROP TABLE associated_phrases;");
  const EngineError nul = EngineError::invalidInput("associated phrase inputs must not contain NUL");
  const std::uint64_t before = db.statementsPrepared();
  // The explicit length keeps the embedded NUL, where a plain literal would end the string. "你"
  // takes three UTF-8 bytes, so a length of 4 covers it and the NUL.
  EXPECT_EQ(queryAssociatedPhrases(db, std::string("你\0", 4), {}, false).error(), nul);
  const Texts names = {"common", "places", std::string("x\0y", 3)};
  // A NUL in any name, even the last one after valid names, fails the whole call.
  EXPECT_EQ(queryAssociatedPhrases(db, "你", names, false).error(), nul);
  EXPECT_EQ(db.statementsPrepared(), before);

  auto empty = queryAssociatedPhrases(db, "你", {}, false);  // no table needed
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // With at least one name the table check does run, and the dropped table is reported as a schema
  // error.
  auto missing = queryAssociatedPhrases(db, "你", Texts{"common"}, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().toString(),
            "invalid model schema: required table associated_phrases is missing or is not a table");
}

// Each case edits a freshly built model and expects the query on head 你 to fail with the given
// text. The edits cover missing columns, a column shadowing the rowid, and data or source values
// that are not valid UTF-8 SQLite TEXT.
TEST_F(AssociatedPhrases, RefusesBadTablesAndValues) {
  struct Case {
    std::string_view edit;
    Texts collections;
    std::string_view error;
  };
  // The UPDATE cases alter rows of collection phrases, which this list requests, so the bad value
  // is actually read.
  const Texts common = {"common", "phrases"};
  const Case cases[] = {
      {"ALTER TABLE associated_phrases DROP COLUMN data;", common,
       "invalid model schema: associated_phrases: no such column: data"},
      {"ALTER TABLE associated_phrases RENAME COLUMN headchar TO head;", common,
       "invalid model schema: associated_phrases: no such column: headchar"},
      {"ALTER TABLE associated_phrases ADD COLUMN OID;", common,
       "invalid model schema: associated_phrases must not shadow SQLite rowid"},
      {"UPDATE associated_phrases SET data = NULL WHERE source = 'phrases';", common,
       "invalid model data: associated data must contain SQLite TEXT"},
      {"UPDATE associated_phrases SET data = CAST(X'FF2C' AS TEXT) WHERE source = 'phrases';", common,
       "invalid model data: associated data is not valid UTF-8"},
      // With INTEGER affinity the requested name '7' is compared as the number the row holds.
      {"DROP TABLE associated_phrases; CREATE TABLE associated_phrases (headchar, data, source INTEGER);"
       "INSERT INTO associated_phrases VALUES ('你', 'x', '7');",
       {"7"},
       "invalid model data: associated source must contain SQLite TEXT"},
      {"INSERT INTO associated_phrases VALUES ('你', 'x', CAST(X'FF' AS TEXT));",
       {"\xFF"},
       "invalid model data: associated source is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // A new TempDir per case keeps the edits from piling up on one model.
    TempDir dir;
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    // ModelDatabase::open must still succeed, so these faults surface only when the
    // associated-phrase query runs.
    ASSERT_TRUE(model) << model.error().toString();
    auto suffixes = queryAssociatedPhrases(model->connection(), "你", c.collections, false);
    ASSERT_FALSE(suffixes);
    EXPECT_EQ(suffixes.error().toString(), c.error);
  }
}

// Display order sorts by sortorder, then by display text, and keeps places ahead of the
// later-inserted again when both show 地名. Source order sorts by sortorder, then by source name:
// again, idioms, places. 地 (U+5730) sorts before 成 (U+6210), hence 地名 before 成語 at sortorder 1,
// and -5 comes first in both orders.
TEST_F(AssociatedPhrases, ListsCollectionsInEitherOrder) {
  SqliteConnection& db = open("INSERT INTO collection_names VALUES ('again', '地名', 1), ('first', '最先', -5);");
  auto byDisplay = queryAssociatedCollections(db, CollectionOrder::Display);
  ASSERT_TRUE(byDisplay) << byDisplay.error().toString();
  const std::vector<AssociatedCollection> display = {{"first", "最先", -5}, {"common", "常用詞", 0},
                                                     {"places", "地名", 1}, {"again", "地名", 1},
                                                     {"idioms", "成語", 1}, {"phrases", "片語", 2}};
  EXPECT_EQ(*byDisplay, display);

  auto bySource = queryAssociatedCollections(db, CollectionOrder::Source);
  ASSERT_TRUE(bySource) << bySource.error().toString();
  const std::vector<AssociatedCollection> source = {{"first", "最先", -5}, {"common", "常用詞", 0},
                                                    {"again", "地名", 1},  {"idioms", "成語", 1},
                                                    {"places", "地名", 1}, {"phrases", "片語", 2}};
  EXPECT_EQ(*bySource, source);
}

// Same pattern as the phrase table: one fresh model per edit, and a Display-order query that must
// fail with the given text. 1.0 and '1' are refused although they equal 1, so the check is on the
// stored SQLite type, not on the value.
TEST_F(AssociatedPhrases, RefusesBadCollectionRows) {
  struct Case {
    std::string_view edit;
    std::string_view error;
  };
  const Case cases[] = {
      {"DROP TABLE collection_names;",
       "invalid model schema: required table collection_names is missing or is not a table"},
      {"ALTER TABLE collection_names RENAME COLUMN sortorder TO position;",
       "invalid model schema: collection_names: no such column: sortorder"},
      {"UPDATE collection_names SET sortorder = 1.0 WHERE source = 'idioms';",
       "invalid model data: associated sortorder must contain a SQLite integer"},
      {"UPDATE collection_names SET sortorder = '1' WHERE source = 'idioms';",
       "invalid model data: associated sortorder must contain a SQLite integer"},
      // The sort order is checked before the texts of its row.
      {"UPDATE collection_names SET sortorder = NULL, display = NULL WHERE source = 'idioms';",
       "invalid model data: associated sortorder must contain a SQLite integer"},
      {"UPDATE collection_names SET display = 3 WHERE source = 'idioms';",
       "invalid model data: associated display must contain SQLite TEXT"},
      {"UPDATE collection_names SET display = CAST(X'E6C8' AS TEXT) WHERE source = 'idioms';",
       "invalid model data: associated display is not valid UTF-8"},
      {"UPDATE collection_names SET source = CAST(X'80' AS TEXT) WHERE source = 'idioms';",
       "invalid model data: associated source is not valid UTF-8"},
      {"ALTER TABLE collection_names ADD COLUMN _rowid_;",
       "invalid model schema: collection_names must not shadow SQLite rowid"},
      {"UPDATE collection_names SET source = NULL WHERE source = 'idioms';",
       "invalid model data: associated source must contain SQLite TEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    TempDir dir;
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    ASSERT_TRUE(model) << model.error().toString();
    // Display order is enough here, because each fault is in the rows or the schema, which either
    // order reads.
    auto collections = queryAssociatedCollections(model->connection(), CollectionOrder::Display);
    ASSERT_FALSE(collections);
    EXPECT_EQ(collections.error().toString(), c.error);
  }
}

}  // namespace
}  // namespace quillmark
