// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/model_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildDatabase;
using tinkle::test_support::buildTestModel;
using tinkle::test_support::TempDir;

// Opening the model must leave main read-only at the connection level and query_only set, so the
// DELETE below fails with SQLite's read-only error and the file is never written.
TEST(ModelDatabase, OpensTheTestModelReadOnlyAndQueryOnly) {
  TempDir dir;
  auto model = ModelDatabase::open(buildTestModel(dir));
  ASSERT_TRUE(model) << model.error().toString();
  SqliteConnection& db = model->connection();

  auto readOnly = db.mainIsReadOnly();
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(*readOnly);
  auto queryOnly = SqliteStatement::prepare(db, "PRAGMA query_only");
  ASSERT_TRUE(queryOnly);
  ASSERT_TRUE(*queryOnly->step());
  EXPECT_EQ(queryOnly->columnInt64(0), 1);

  auto write = db.execute("DELETE FROM unigrams");
  ASSERT_FALSE(write);
  EXPECT_EQ(write.error().message, "attempt to write a readonly database");
}

// A symbolic link to the model opens like the file itself.
TEST(ModelDatabase, OpensThroughASymbolicLink) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string link = dir.file("link.db");
  ASSERT_EQ(symlink(model.c_str(), link.c_str()), 0);
  auto opened = ModelDatabase::open(link);
  EXPECT_TRUE(opened) << opened.error().toString();
}

// The model never changes while in use, so its connection takes no file lock:
// a writer elsewhere is not held off by a reader's transaction. Characters that
// mean something in an SQLite URI must still name the file.
TEST(ModelDatabase, OpensAnyPathAsAnImmutableFileThatTakesNoLock) {
  // The folder name holds a space, '%', '?', '#' and non-ASCII bytes; '?' and '#' would end a
  // URI's path, and '%41' would be taken as a percent escape unless the path is encoded.
  TempDir dir;
  const std::string folder = dir.file("a %41?b#c d\xE6\xA8\xA1");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/model.db";
  ASSERT_EQ(rename(buildTestModel(dir).c_str(), path.c_str()), 0);
  auto model = ModelDatabase::open(path);
  ASSERT_TRUE(model) << model.error().toString();
  // SQLite reports the file it opened under the canonical path, so the name reached the real file
  // unchanged.
  EXPECT_EQ(std::string(sqlite3_db_filename(model->connection().handle(), "main")),
            std::filesystem::canonical(path).string());

  // The reader's transaction stays open across the writer's turn; the writer's exclusive lock and
  // commit succeed only because the model connection holds no shared lock, and the reader then
  // commits normally.
  ASSERT_TRUE(model->connection().execute("BEGIN; SELECT count(*) FROM unigrams;"));
  auto writer = SqliteConnection::open(path, SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->execute("BEGIN EXCLUSIVE; COMMIT;"));
  EXPECT_TRUE(model->connection().execute("COMMIT"));
}

// A directory fails the regular-file check before SQLite is involved. The 4096-byte garbage file
// opens because SQLite reads lazily, and then fails at the schema check, while an empty file is a
// valid empty database and fails on the first missing table. A path with an embedded NUL is
// refused as an invalid argument rather than opening empty.db, the part before the NUL.
TEST(ModelDatabase, ReportsFilesThatCannotBeOpened) {
  TempDir dir;
  {
    std::ofstream garbage(dir.file("garbage.db"), std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  { std::ofstream empty(dir.file("empty.db"), std::ios::binary); }
  // folder.db is a directory with a database-like name, so only the file-type check can catch it.
  ASSERT_EQ(mkdir(dir.file("folder.db").c_str(), 0700), 0);

  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir.file("absent.db"), "could not open model: No such file or directory"},
      {dir.file("folder.db"), "invalid input: database path must name an existing regular file"},
      {dir.file("garbage.db"), "invalid model schema: file is not a database"},  // SQLite reads it lazily
      {dir.file("empty.db"), "invalid model schema: required table unigrams is missing or is not a table"},
      {dir.file("empty.db") + std::string("\0x", 2), "could not open model: Invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto model = ModelDatabase::open(c.path);
    ASSERT_FALSE(model);
    EXPECT_EQ(model.error().toString(), c.error);
  }
}

// Each case applies a small SQL edit to the good model.
struct SchemaCase {
  std::string_view name;
  std::string_view edit;
  std::string_view error;  // empty: the schema passes
};

// Extra columns, missing optional tables and empty tables pass. A required table must be a real
// table under its exact name, with the columns the queries read and a reachable rowid; a column
// named rowid, _rowid_ or oid in any case, even a generated one, shadows it and is refused. When
// several tables are broken, unigrams is reported, as it is checked first.
const SchemaCase kSchemaCases[] = {
    {"good model", "", ""},
    {"every table empty",
     "DELETE FROM unigrams; DELETE FROM bigrams; DELETE FROM \"Mandarin-bpmf-cin\"; DELETE FROM \"Generic-cj-cin\";"
     "DELETE FROM \"Generic-simplex-cin\"; DELETE FROM associated_phrases; DELETE FROM collection_names;",
     ""},
    {"optional tables absent",
     "DROP TABLE \"Punctuations-cj-halfwidth-cin\"; DROP TABLE \"Punctuations-cj-mixedwidth-cin\";"
     "DROP TABLE associated_phrases; DROP TABLE collection_names;",
     ""},
    {"extra columns and typed columns",
     "ALTER TABLE unigrams ADD COLUMN note TEXT; ALTER TABLE bigrams ADD COLUMN rowids;", ""},
    {"unigrams missing", "DROP TABLE unigrams;", "required table unigrams is missing or is not a table"},
    {"bigrams missing", "DROP TABLE bigrams;", "required table bigrams is missing or is not a table"},
    {"simplex missing", "DROP TABLE \"Generic-simplex-cin\";",
     "required table Generic-simplex-cin is missing or is not a table"},
    {"unigrams is a view",
     "ALTER TABLE unigrams RENAME TO u2; CREATE VIEW unigrams AS SELECT qstring, current, probability, backoff FROM "
     "u2;",
     "required table unigrams is missing or is not a table"},
    {"unigrams is an index", "DROP TABLE unigrams; CREATE INDEX unigrams ON bigrams (current);",
     "required table unigrams is missing or is not a table"},
    {"unigrams named in another case",
     "DROP TABLE unigrams; CREATE TABLE Unigrams (qstring, current, probability, backoff);",
     "required table unigrams is missing or is not a table"},
    {"bigrams without previous", "DROP TABLE bigrams; CREATE TABLE bigrams (qstring, current, probability);",
     "bigrams: no such column: previous"},
    {"unigrams without backoff", "ALTER TABLE unigrams DROP COLUMN backoff;", "unigrams: no such column: backoff"},
    {"bopomofo without value", "ALTER TABLE \"Mandarin-bpmf-cin\" RENAME COLUMN value TO text;",
     "Mandarin-bpmf-cin: no such column: value"},
    {"cangjie without rowid",
     "DROP TABLE \"Generic-cj-cin\"; CREATE TABLE \"Generic-cj-cin\" (key TEXT PRIMARY KEY, value) WITHOUT ROWID;",
     "Generic-cj-cin: no such column: rowid"},
    {"cangjie column RowID", "ALTER TABLE \"Generic-cj-cin\" ADD COLUMN RowID;",
     "Generic-cj-cin must not shadow SQLite rowid"},
    {"unigrams column _ROWID_", "ALTER TABLE unigrams ADD COLUMN _ROWID_;", "unigrams must not shadow SQLite rowid"},
    {"bigrams column oid", "ALTER TABLE bigrams ADD COLUMN oid;", "bigrams must not shadow SQLite rowid"},
    // A generated column hides the rowid just as well; table_info would not list it.
    {"simplex generated column Rowid",
     "DROP TABLE \"Generic-simplex-cin\"; CREATE TABLE \"Generic-simplex-cin\" (key, value, Rowid AS (-length(key)));",
     "Generic-simplex-cin must not shadow SQLite rowid"},
    {"unigrams stored generated column oid",
     "DROP TABLE unigrams; CREATE TABLE unigrams (qstring, current, probability, backoff, oid AS (0) STORED);",
     "unigrams must not shadow SQLite rowid"},
    {"unigrams missing and bigrams broken", "DROP TABLE unigrams; DROP TABLE bigrams; CREATE TABLE bigrams (qstring);",
     "required table unigrams is missing or is not a table"},
};

// Each case builds its own edited model in a fresh directory; a failure must equal the
// invalid-schema error with exactly the listed message, which names the table it concerns.
TEST(ModelDatabase, ChecksTheSchemaOfEveryRequiredTable) {
  for (const SchemaCase& c : kSchemaCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // buildTestModel applies the case's edit to the good model; the empty edit of the first case
    // leaves it as it is.
    auto model = ModelDatabase::open(buildTestModel(dir, c.edit));
    if (c.error.empty()) {
      EXPECT_TRUE(model) << model.error().toString();
    } else {
      ASSERT_FALSE(model);
      EXPECT_EQ(model.error(), EngineError::invalidSchema(std::string(c.error)));
    }
  }
}

// A failure while checking reports SQLite's message alone, with no table name in front, unlike the
// per-table column errors in kSchemaCases.
TEST(CheckModelTable, ReportsSqliteFailuresWithoutContext) {
  TempDir dir;
  const std::string path = dir.file("garbage.db");
  {
    std::ofstream garbage(path, std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  auto db = SqliteConnection::open(path, SQLITE_OPEN_READONLY);
  ASSERT_TRUE(db);
  auto checked = checkModelSchema(*db);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), EngineError::invalidSchema("file is not a database"));
}

// 15 prepared and 10 stepped are three statements and two steps for each of the five required
// tables named in kSchemaCases; the optional tables add nothing.
TEST(CheckModelTable, IssuesThreeStatementsAndStepsTwo) {
  TempDir dir;
  auto db = SqliteConnection::open(buildTestModel(dir), SQLITE_OPEN_READONLY);
  ASSERT_TRUE(db);
  ASSERT_TRUE(checkModelSchema(*db));
  EXPECT_EQ(db->statementsPrepared(), 15u);
  EXPECT_EQ(db->statementsExecuted(), 10u);
}

// The last check pins Simplex to the value 2.
TEST(CinTable, NamesItsTables) {
  EXPECT_EQ(cinTableName(CinTable::Bopomofo), "Mandarin-bpmf-cin");
  EXPECT_EQ(cinTableName(CinTable::Cangjie), "Generic-cj-cin");
  EXPECT_EQ(cinTableName(CinTable::Simplex), "Generic-simplex-cin");
  EXPECT_EQ(static_cast<int>(CinTable::Simplex), 2);
}

// Reads one value of the given SQL expression through the column readers.
class ModelReaders : public ::testing::Test {
 protected:
  // An empty in-memory database is enough: the readers only need a statement positioned on a row.
  void SetUp() override {
    auto opened = SqliteConnection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
  }

  // Prepares and steps once, then hands back the statement still on its single row, so the readers
  // can look at its columns.
  SqliteStatement select(const std::string& expression) {
    auto stmt = SqliteStatement::prepare(*db_, "SELECT " + expression);
    EXPECT_TRUE(stmt) << stmt.error().message;
    auto row = stmt->step();
    EXPECT_TRUE(row && *row);
    return std::move(*stmt);
  }

  std::optional<SqliteConnection> db_;
};

// readModelText needs TEXT storage class, so a BLOB holding valid UTF-8 is refused; it then checks
// UTF-8 strictly, refusing overlong forms, surrogates, values past the last code point and cut-off
// sequences. An embedded NUL survives, so the read takes the column's full length rather than
// stopping at the first NUL, and empty text is valid.
TEST_F(ModelReaders, ReadsTextOnlyFromValidUtf8Text) {
  struct Case {
    std::string expression;
    std::string text;   // expected text when `error` is empty
    std::string error;  // full error text
  };
  const Case cases[] = {
      {"'中文'", "中文", ""},
      {"''", "", ""},
      {"'a' || char(0) || 'b'", std::string("a\0b", 3), ""},
      {"NULL", "", "invalid model data: current must contain SQLite TEXT"},
      {"1.5", "", "invalid model data: current must contain SQLite TEXT"},
      {"7", "", "invalid model data: current must contain SQLite TEXT"},
      {"X'E4B8AD'", "", "invalid model data: current must contain SQLite TEXT"},  // valid UTF-8 but a BLOB
      {"CAST(X'FF' AS TEXT)", "", "invalid model data: current is not valid UTF-8"},
      {"CAST(X'C0AF' AS TEXT)", "", "invalid model data: current is not valid UTF-8"},      // overlong '/'
      {"CAST(X'EDA080' AS TEXT)", "", "invalid model data: current is not valid UTF-8"},    // surrogate
      {"CAST(X'F4908080' AS TEXT)", "", "invalid model data: current is not valid UTF-8"},  // above U+10FFFF
      {"CAST(X'E4B8' AS TEXT)", "", "invalid model data: current is not valid UTF-8"},      // cut short
      {"CAST(X'F09F9880' AS TEXT)", "\xF0\x9F\x98\x80", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    SqliteStatement row = select(c.expression);
    auto text = readModelText(row, 0, "current");
    if (c.error.empty()) {
      ASSERT_TRUE(text) << text.error().toString();
      EXPECT_EQ(*text, c.text);
    } else {
      ASSERT_FALSE(text);
      EXPECT_EQ(text.error().toString(), c.error);
    }
  }
}

// readModelReal takes the INTEGER and REAL storage classes but not numeric text, NULL or BLOB, and
// it refuses either infinity. An INTEGER is converted to the nearest double: 9007199254740993, one
// past 2^53, becomes 9007199254740992.
TEST_F(ModelReaders, ReadsFiniteNumbers) {
  struct Case {
    std::string expression;
    double value;
    std::string error;
  };
  const Case cases[] = {
      {"-3.25", -3.25, ""},
      {"0", 0.0, ""},
      {"-1", -1.0, ""},
      {"9007199254740993", 9007199254740992.0, ""},  // nearest double
      {"'0.5'", 0, "invalid model data: probability must contain a SQLite number"},
      {"NULL", 0, "invalid model data: probability must contain a SQLite number"},
      {"X'00'", 0, "invalid model data: probability must contain a SQLite number"},
      {"1e999", 0, "invalid model data: probability must contain a finite number"},
      {"-1e999", 0, "invalid model data: probability must contain a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    SqliteStatement row = select(c.expression);
    auto value = readModelReal(row, 0, "probability");
    if (c.error.empty()) {
      ASSERT_TRUE(value) << value.error().toString();
      EXPECT_EQ(*value, c.value);
    } else {
      ASSERT_FALSE(value);
      EXPECT_EQ(value.error().toString(), c.error);
    }
  }
}

// A column outside the row, past the end or negative, is a QueryFailed error from both readers,
// not a data error; the message gives the index and the row's column count.
TEST_F(ModelReaders, RefusesColumnsOutsideTheRow) {
  SqliteStatement row = select("'a', 1.0");
  for (int column : {2, -1}) {
    SCOPED_TRACE(column);
    auto text = readModelText(row, column, "value");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind, EngineErrorKind::QueryFailed);
    auto real = readModelReal(row, column, "value");
    ASSERT_FALSE(real);
    EXPECT_EQ(real.error().kind, EngineErrorKind::QueryFailed);
  }
  EXPECT_EQ(readModelText(row, 2, "value").error().message, "column index 2 out of range for a row of 2 columns");
}

// Each converter puts its own kind's wording before the SQLite or system message; the schema form
// adds the table name between them.
TEST(ModelErrors, ConvertFailuresToTheirKinds) {
  const SqliteError failure{SQLITE_BUSY, "database is locked"};
  EXPECT_EQ(openErrorFromSqlite(failure).toString(), "could not open model: database is locked");
  EXPECT_EQ(queryErrorFromSqlite(failure).toString(), "model query failed: database is locked");
  EXPECT_EQ(schemaErrorWithContext("bigrams", failure).toString(), "invalid model schema: bigrams: database is locked");
  EXPECT_EQ(openErrorFromIo(std::make_error_code(std::errc::permission_denied)).toString(),
            "could not open model: Permission denied");
}

}  // namespace
}  // namespace quillmark
