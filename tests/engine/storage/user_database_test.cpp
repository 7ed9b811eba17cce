// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_database.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/user_database_open.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::TempDir;

// Takes the connection out of a new in-memory user database, so the schema already exists, then
// applies an optional SQL edit. An empty edit leaves the schema as created.
SqliteConnection freshSchema(std::string_view edit = {}) {
  auto db = openMemoryUserDatabase();
  EXPECT_TRUE(db) << db.error().toString();
  SqliteConnection connection = std::move(db->connection);
  if (!edit.empty()) {
    auto edited = connection.execute(edit);
    EXPECT_TRUE(edited) << edited.error().message;
  }
  return connection;
}

// Empty text means verification passed; otherwise the full error text is returned for comparison.
std::string verifyText(SqliteConnection& db) {
  auto verified = verifyUserSchema(db);
  return verified ? std::string() : verified.error().toString();
}

TEST(UserDatabase, CreatedSchemaPassesVerificationWithZeroCounters) {
  SqliteConnection db = freshSchema();
  EXPECT_EQ(verifyText(db), "");
  auto metadata = readUserMetadata(db);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(*metadata, (UserMetadata{0, 0}));
  auto applicationId = readApplicationId(db);
  ASSERT_TRUE(applicationId);
  // A fresh schema carries this fixed application id. The verification cases below show that
  // setting it to 0 makes the file unsupported.
  EXPECT_EQ(*applicationId, 0x514C4D4B);
}

TEST(UserDatabase, FailedSchemaCreationLeavesNothingBehind) {
  auto opened = SqliteConnection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(opened);
  // A table already present under one of the schema's names makes createUserSchema fail.
  ASSERT_TRUE(opened->execute("CREATE TABLE user_bigram_cache(x)"));
  auto created = createUserSchema(*opened);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().toString(), "model query failed: table user_bigram_cache already exists");
  auto metadata = tableExists(*opened, "quillmark_metadata");
  ASSERT_TRUE(metadata);
  // Nothing created before the failure survives: the metadata table is absent and the application
  // id is still 0, so creation is all or nothing.
  EXPECT_FALSE(*metadata);
  auto applicationId = readApplicationId(*opened);
  ASSERT_TRUE(applicationId);
  EXPECT_EQ(*applicationId, 0);
  EXPECT_NE(sqlite3_get_autocommit(opened->handle()), 0);  // no transaction left open
}

TEST(UserDatabase, SchemaCreationWaitsForTheWriteLockAndReportsBusy) {
  TempDir dir;
  const std::string path = dir.file("user.db");
  auto holder = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(holder);
  // BEGIN IMMEDIATE takes the write lock at once, so no other connection can write until holder
  // ends its transaction.
  ASSERT_TRUE(holder->execute("BEGIN IMMEDIATE"));
  auto creator = SqliteConnection::open(path, SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(creator);
  // A zero timeout makes the creator give up at once instead of waiting, so the held lock surfaces
  // as a locked error.
  ASSERT_TRUE(creator->setBusyTimeout(0));
  auto created = createUserSchema(*creator);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().toString(), "model query failed: database is locked");
}

// Each case edits a freshly created schema; an empty error means it still passes.
TEST(UserDatabase, VerificationRefusesEveryDeparture) {
  // Replaces the metadata table with one lacking its constraints, so rows the real schema would
  // refuse can be inserted to test the checks on metadata values.
  constexpr std::string_view kLooseMetadata =
      "DROP TABLE quillmark_metadata;"
      "CREATE TABLE quillmark_metadata (id INTEGER, generation INTEGER, revision INTEGER);";
  // Unique identities must match exactly. The override cache needs qstring unique by itself, so
  // UNIQUE(qstring,current) is refused. user_unigrams needs its pair in qstring,current order, so
  // UNIQUE(current,qstring) is refused. Metadata must be a single row with non-negative counters:
  // no row, two rows, a negative revision or a text generation each fail.
  struct Case {
    std::string edit;
    std::string error;
  };
  // Column names are compared by exact spelling, and type words are judged after SQLite normalizes
  // their case. A table renamed only in case counts as unexpected. A WITHOUT ROWID table fails
  // because verification reads rowid. Added indexes and SQLite's own tables pass, while any view
  // or trigger fails.
  const Case cases[] = {
      {"", ""},
      {"PRAGMA application_id=0",
       "invalid model schema: not a supported Quillmark user database; import legacy data explicitly"},
      {"PRAGMA user_version=2",
       "invalid model schema: not a supported Quillmark user database; import legacy data explicitly"},
      {"DROP TABLE user_bigram_cache", "invalid model schema: missing user table user_bigram_cache"},
      {"ALTER TABLE user_unigrams RENAME COLUMN backoff TO Backoff",
       "invalid model schema: unexpected columns in user_unigrams"},
      {"ALTER TABLE table_learning ADD COLUMN extra TEXT",
       "invalid model schema: unexpected columns in table_learning"},
      {"DROP TABLE table_learning; CREATE TABLE table_learning (method TEXT NOT NULL, code TEXT NOT NULL,"
       " current TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(method,code,current)) WITHOUT ROWID",
       "invalid model schema: no such column: rowid"},
      {"CREATE TABLE extra(x)", "invalid model schema: unexpected user database tables"},
      {"ALTER TABLE user_unigrams RENAME TO renamed; ALTER TABLE renamed RENAME TO USER_UNIGRAMS",
       "invalid model schema: unexpected user database tables"},
      {"CREATE TABLE SQLiteData(x); ANALYZE", ""},  // sqlite-prefixed names are SQLite's own
      {"CREATE VIEW v AS SELECT 1", "invalid model schema: user database must not contain views or triggers"},
      {"CREATE TRIGGER t AFTER INSERT ON user_unigrams BEGIN SELECT 1; END",
       "invalid model schema: user database must not contain views or triggers"},
      {"CREATE INDEX i ON user_unigrams(current); CREATE UNIQUE INDEX u ON table_learning(code)", ""},
      // SQLite reports the standard type words in upper case whatever their spelling.
      {"DROP TABLE user_bigram_cache; CREATE TABLE user_bigram_cache (qstring text NOT NULL UNIQUE,"
       " previous Text NOT NULL, current TEXT NOT NULL, probability real NOT NULL)",
       ""},
      {"DROP TABLE user_bigram_cache; CREATE TABLE user_bigram_cache (qstring VARCHAR NOT NULL UNIQUE,"
       " previous TEXT NOT NULL, current TEXT NOT NULL, probability REAL NOT NULL)",
       "invalid model schema: unexpected types in user_bigram_cache"},
      {"DROP TABLE table_learning; CREATE TABLE table_learning (method TEXT, code TEXT, current TEXT,"
       " count INT, UNIQUE(method,code,current))",
       "invalid model schema: unexpected types in table_learning"},
      {"DROP TABLE user_candidate_override_cache; CREATE TABLE user_candidate_override_cache ("
       "qstring TEXT NOT NULL, current TEXT NOT NULL, UNIQUE(qstring,current))",
       "invalid model schema: missing unique identity for user_candidate_override_cache"},
      {"DROP TABLE user_unigrams; CREATE TABLE user_unigrams (qstring TEXT, current TEXT, probability REAL,"
       " backoff REAL, UNIQUE(current,qstring))",
       "invalid model schema: missing unique identity for user_unigrams"},
      {"CREATE UNIQUE INDEX e ON user_candidate_override_cache(lower(current))",
       "model query failed: column 0 does not hold text"},
      {"DELETE FROM quillmark_metadata", "model query failed: query returned no row"},
      {std::string(kLooseMetadata) + "INSERT INTO quillmark_metadata VALUES(1,0,-1)",
       "invalid model data: invalid user metadata"},
      {std::string(kLooseMetadata) + "INSERT INTO quillmark_metadata VALUES(1,0,0),(2,0,0)",
       "invalid model data: invalid user metadata"},
      {std::string(kLooseMetadata) + "INSERT INTO quillmark_metadata VALUES(1,'x',0)",
       "model query failed: column 0 does not hold an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    SqliteConnection db = freshSchema(c.edit);
    // Each case starts from a fresh schema, so edits never accumulate across cases.
    EXPECT_EQ(verifyText(db), c.error);
  }
}

TEST(UserDatabase, VerificationWorksOnAQueryOnlyConnection) {
  TempDir dir;
  const std::string path = dir.file("user.db");
  buildUserDatabase(path);
  auto readOnly = SqliteConnection::open(path, SQLITE_OPEN_READONLY);
  ASSERT_TRUE(readOnly);
  // With query_only the connection cannot write, so passing here shows that verification only
  // reads.
  ASSERT_TRUE(readOnly->execute("PRAGMA query_only=ON"));
  EXPECT_EQ(verifyText(*readOnly), "");
}

TEST(UserDatabase, CheckTableColumnsComparesNamesExactlyButFindsTablesIgnoringCase) {
  SqliteConnection db = freshSchema("CREATE TABLE Legacy(Key TEXT, value TEXT)");
  // The table is found although looked up as LEGACY, yet columns must match in exact spelling and
  // number: key for Key fails, and a list missing value fails too.
  EXPECT_TRUE(checkTableColumns(db, "LEGACY", {"Key", "value"}));
  auto renamed = checkTableColumns(db, "legacy", {"key", "value"});
  ASSERT_FALSE(renamed);
  // The error names the table as the caller passed it, not as it is stored.
  EXPECT_EQ(renamed.error().toString(), "invalid model schema: unexpected columns in legacy");
  auto shorter = checkTableColumns(db, "legacy", {"Key"});
  ASSERT_FALSE(shorter);
  EXPECT_EQ(shorter.error().message, "unexpected columns in legacy");
}

TEST(UserDatabase, TableExistsIgnoresCaseAndOnlyCountsTables) {
  SqliteConnection db = freshSchema("CREATE VIEW user_view AS SELECT 1");
  struct Case {
    std::string_view name;
    bool exists;
  };
  const Case cases[] = {
      {"user_unigrams", true}, {"USER_Unigrams", true}, {"user_view", false}, {"missing", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exists = tableExists(db, c.name);
    ASSERT_TRUE(exists);
    EXPECT_EQ(*exists, c.exists);
  }
  auto views = countViewsAndTriggers(db);
  ASSERT_TRUE(views);
  // The one added view is counted; the created schema itself holds no views or triggers.
  EXPECT_EQ(*views, 1);
}

TEST(UserDatabase, RejectsDatabasesHoldingAModelTable) {
  struct Case {
    std::string_view edit;
    bool refused;
  };
  // Matching ignores case (UNIGRAMS is refused), but not every name ending in -cin counts:
  // Generic-simplex-cin passes.
  const Case cases[] = {
      {"", false},
      {"CREATE TABLE UNIGRAMS(x)", true},
      {"CREATE TABLE bigrams(x)", true},
      {"CREATE TABLE \"Mandarin-bpmf-cin\"(x)", true},
      {"CREATE TABLE \"generic-CJ-cin\"(x)", true},
      {"CREATE TABLE \"Generic-simplex-cin\"(x)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    SqliteConnection db = freshSchema(c.edit);
    auto rejected = rejectModelDatabase(db);
    // A refusal is an error result, so !rejected must equal refused.
    EXPECT_EQ(!rejected, c.refused);
    if (!rejected) {
      EXPECT_EQ(rejected.error().toString(),
                "invalid input: shared/model database cannot be used as writable user data");
    }
  }
}

TEST(UserDatabase, ColumnReadersCheckStorageClassEncodingAndRange) {
  SqliteConnection db = freshSchema();
  enum class Reader { Text, Real, Integer };
  struct Case {
    std::string_view value;  // an SQL expression
    Reader reader;
    std::string expected;  // the value as text, or the error
  };
  // The text reader accepts any TEXT value, including an empty one, refuses other storage classes
  // and requires valid UTF-8. The real reader widens INTEGER, refuses TEXT even when it looks
  // numeric, and rejects 9e999, which parses to infinity. The integer reader takes only INTEGER
  // storage, so 2.0 and '3' fail.
  const Case cases[] = {
      {"'abc'", Reader::Text, "abc"},
      {"''", Reader::Text, ""},
      {"1", Reader::Text, "invalid model data: user text must be SQLite TEXT"},
      {"NULL", Reader::Text, "invalid model data: user text must be SQLite TEXT"},
      {"X'6162'", Reader::Text, "invalid model data: user text must be SQLite TEXT"},
      {"CAST(X'FF' AS TEXT)", Reader::Text, "invalid model data: user text is not valid UTF-8"},
      {"2", Reader::Real, "2"},
      {"-1.5", Reader::Real, "-1.5"},
      {"'1.5'", Reader::Real, "invalid model data: user probability must be numeric"},
      {"NULL", Reader::Real, "invalid model data: user probability must be numeric"},
      {"9e999", Reader::Real, "invalid model data: user probability must be finite"},
      {"3", Reader::Integer, "3"},
      {"2.0", Reader::Integer, "invalid model data: user frequency must be SQLite INTEGER"},
      {"'3'", Reader::Integer, "invalid model data: user frequency must be SQLite INTEGER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto stmt = SqliteStatement::prepare(db, "SELECT " + std::string(c.value));
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    std::string got;
    switch (c.reader) {
      case Reader::Text: {
        auto v = readUserText(*stmt, 0);
        got = v ? *v : v.error().toString();
        break;
      }
      case Reader::Real: {
        auto v = readUserReal(*stmt, 0);
        got = v ? std::to_string(*v) : v.error().toString();
        // std::to_string prints six decimals (2 becomes 2.000000), so the two accepted values are
        // mapped to the short forms used in the table.
        if (v) got = (*v == 2.0) ? "2" : (*v == -1.5 ? "-1.5" : got);
        break;
      }
      case Reader::Integer: {
        auto v = readUserInteger(*stmt, 0);
        got = v ? std::to_string(*v) : v.error().toString();
        break;
      }
    }
    EXPECT_EQ(got, c.expected);
  }
  auto stmt = SqliteStatement::prepare(db, "SELECT 1");
  ASSERT_TRUE(stmt);
  ASSERT_TRUE(*stmt->step());
  // Indexes past the row (1 on a one-column row) and negative ones (-1) are query failures, not
  // user-data errors.
  for (auto error :
       {readUserText(*stmt, 1).error(), readUserReal(*stmt, 1).error(), readUserInteger(*stmt, -1).error()}) {
    EXPECT_EQ(error.kind, EngineErrorKind::QueryFailed);
  }
  // The message gives both the requested index and the row's column count.
  EXPECT_EQ(readUserText(*stmt, 1).error().message, "column index 1 out of range for a row of 1 columns");
}

}  // namespace
}  // namespace quillmark
