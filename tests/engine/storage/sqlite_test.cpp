// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/sqlite.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace quillmark {
namespace {

using tinkle::test_support::TempDir;

// Opens a private in-memory database with create rights and throws the open error's message, so a
// failure stops the test at once instead of leaving it without a connection.
SqliteConnection openMemory() {
  auto connection = SqliteConnection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!connection) throw std::runtime_error(connection.error().message);
  return std::move(*connection);
}

// Read-only mode on a path that does not exist must fail with SQLITE_CANTOPEN and create nothing;
// only the later READWRITE | CREATE open makes the file.
TEST(SqliteConnection, OpensOnlyWithTheGivenFlags) {
  TempDir dir;
  const std::string path = dir.file("absent.db");
  auto readOnly = SqliteConnection::open(path, SQLITE_OPEN_READONLY);
  ASSERT_FALSE(readOnly);
  EXPECT_EQ(readOnly.error().code, SQLITE_CANTOPEN);
  EXPECT_EQ(readOnly.error().message, "unable to open database file");

  auto created = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(created) << created.error().message;
  // The query returns a result holding a bool: ASSERT_TRUE checks that the query ran, and
  // EXPECT_FALSE checks that the main database is writable.
  auto readOnlyFlag = created->mainIsReadOnly();
  ASSERT_TRUE(readOnlyFlag);
  EXPECT_FALSE(*readOnlyFlag);
}

TEST(SqliteConnection, RefusesPathWithNul) {
  TempDir dir;
  // The two-byte string appends a real NUL and 'b'; a C-string call would stop at the NUL and
  // quietly open "a.db", so open has to refuse the whole path.
  const std::string path = dir.file("a.db") + std::string("\0b", 2);
  auto connection = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error().message, "database path contains a NUL byte");
}

TEST(SqliteConnection, ExecutesScriptsAndCountsStatements) {
  SqliteConnection db = openMemory();
  // The trailing comment counts as no statement, so this script adds 2.
  ASSERT_TRUE(db.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2); -- trailing comment\n"));
  EXPECT_EQ(db.statementsExecuted(), 2u);
  EXPECT_TRUE(db.execute(std::string_view()));
  EXPECT_TRUE(db.execute(" ;"));

  // Only the first INSERT runs, so the count goes from 2 to 3; this also shows that the empty and
  // separator-only scripts above counted nothing, and the value 3 stays in the table.
  auto failed = db.execute("INSERT INTO t VALUES (3); INSERT INTO missing VALUES (4); INSERT INTO t VALUES (5);");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no such table: missing");
  EXPECT_EQ(db.statementsExecuted(), 3u);  // stops at the failing statement, which never ran

  // Two statements from the first script were prepared, plus one INSERT from the failed one; this
  // SELECT makes 4.
  auto stmt = SqliteStatement::prepare(db, "SELECT a FROM t WHERE a > ?1 ORDER BY a");
  ASSERT_TRUE(stmt);
  // The table holds 1, 2 and 3, the 3 coming from the partly failed script, so floor 0 gives 3
  // rows and floor 1 gives 2.
  for (std::int64_t floor : {0, 1}) {
    ASSERT_TRUE(stmt->bindInt64(1, floor));
    int rows = 0;
    while (true) {
      // step yields an error or a bool: true while a row is ready, false once the statement is
      // done.
      auto row = stmt->step();
      ASSERT_TRUE(row);
      if (!*row) break;
      ++rows;
    }
    EXPECT_EQ(rows, 3 - floor);
    // reset lets the same prepared statement run again, and the next bindInt64 replaces the old
    // value.
    stmt->reset();
  }
  EXPECT_EQ(db.statementsExecuted(), 5u);  // one per run, not per row
  EXPECT_EQ(db.statementsPrepared(), 4u);  // the failing INSERT never prepared
}

TEST(SqliteStatement, BindsEmptyTextAsTextNotNull) {
  SqliteConnection db = openMemory();
  auto stmt = SqliteStatement::prepare(db, "SELECT typeof(?1), length(?1), ?1 = ''");
  ASSERT_TRUE(stmt);
  // A default string_view has a null data pointer while "" points at a terminator; both must bind
  // as zero-length text, never as NULL.
  for (std::string_view empty : {std::string_view(), std::string_view("")}) {
    ASSERT_TRUE(stmt->bindText(1, empty));
    auto row = stmt->step();
    ASSERT_TRUE(row && *row);
    EXPECT_EQ(stmt->columnText(0), "text");
    EXPECT_EQ(stmt->columnInt64(1), 0);
    EXPECT_EQ(stmt->columnInt64(2), 1);
    stmt->reset();
  }
}

TEST(SqliteStatement, BindsTextByExactLength) {
  SqliteConnection db = openMemory();
  auto stmt = SqliteStatement::prepare(db, "SELECT hex(?1), typeof(?2), ?3");
  ASSERT_TRUE(stmt);
  // The bytes are 'a', a quote, 'b', then NUL and 'c'; binding the first three must send exactly
  // those, so hex gives 612762 and the quote needs no escaping.
  const std::string_view text("a'b\0c", 5);
  ASSERT_TRUE(stmt->bindText(1, text.substr(0, 3)));
  ASSERT_TRUE(stmt->bindNull(2));
  ASSERT_TRUE(stmt->bindDouble(3, 0.25));
  auto row = stmt->step();
  ASSERT_TRUE(row && *row);
  EXPECT_EQ(stmt->columnText(0), "612762");
  EXPECT_EQ(stmt->columnText(1), "null");
  EXPECT_EQ(stmt->columnDouble(2), 0.25);
  EXPECT_EQ(stmt->dataCount(), 3);
}

TEST(SqliteStatement, ReportsPrepareBindAndParameterFailures) {
  SqliteConnection db = openMemory();
  auto missing = SqliteStatement::prepare(db, "SELECT x FROM nowhere");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "no such table: nowhere");

  // Right after another failure, so a stale connection error would show.
  for (std::string_view text : {std::string_view("  -- nothing\n"), std::string_view()}) {
    // Comment-only text and empty text must each fail with this message rather than yield a
    // statement with nothing to run.
    auto empty = SqliteStatement::prepare(db, text);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "statement text holds no statement");
  }

  auto stmt = SqliteStatement::prepare(db, "SELECT ?1");
  ASSERT_TRUE(stmt);
  // Index 2 lies past the single ?1 parameter; the error carries SQLITE_RANGE and SQLite's own
  // message text.
  auto outOfRange = stmt->bindText(2, "x");
  ASSERT_FALSE(outOfRange);
  EXPECT_EQ(outOfRange.error().code, SQLITE_RANGE);
  EXPECT_EQ(outOfRange.error().message, "column index out of range");

  EXPECT_TRUE(stmt->requireParameterCount(1));
  auto wrongCount = stmt->requireParameterCount(2);
  ASSERT_FALSE(wrongCount);
  EXPECT_EQ(wrongCount.error().message, "wrong number of parameters: the statement has 1, expected 2");
}

TEST(SqliteStatement, HasNoRowDataBeforeStepping) {
  SqliteConnection db = openMemory();
  auto stmt = SqliteStatement::prepare(db, "SELECT 1");
  ASSERT_TRUE(stmt);
  // dataCount is 0 before the first step, and again once step reports no more rows.
  EXPECT_EQ(stmt->dataCount(), 0);
  auto row = stmt->step();
  ASSERT_TRUE(row && *row);
  EXPECT_EQ(stmt->dataCount(), 1);
  row = stmt->step();
  ASSERT_TRUE(row);
  EXPECT_FALSE(*row);
  EXPECT_EQ(stmt->dataCount(), 0);
}

// Runs a one-parameter statement through the cache and returns its single text column.
std::string cachedAnswer(SqliteConnection& db, std::string_view sql, std::string_view argument) {
  // Errors come back as text so each test compares a single string; the argument is bound only
  // when the statement has exactly one parameter, so parameterless SQL runs with the argument
  // ignored.
  auto stmt = SqliteStatement::prepareCached(db, sql);
  if (!stmt) return "error: " + stmt.error().message;
  if (stmt->parameterCount() == 1 && !stmt->bindText(1, argument)) return "bind failed";
  auto row = stmt->step();
  if (!row) return "error: " + row.error().message;
  // Returns "no row" when step reports the statement done.
  return *row ? std::string(stmt->columnText(0)) : "no row";
}

TEST(SqliteStatement, CachedStatementsAnswerAsFreshOnes) {
  SqliteConnection db = openMemory();
  constexpr std::string_view kLookup = "SELECT b FROM t WHERE a = ?1";
  // A failed prepare is not kept: once the table exists the same text works.
  EXPECT_EQ(cachedAnswer(db, kLookup, "x"), "error: no such table: t");
  ASSERT_TRUE(db.execute("CREATE TABLE t (a, b); INSERT INTO t VALUES ('x', 'one'), ('y', 'two');"));
  // Taken after the schema exists; the two lookups with different arguments add only one prepare,
  // so the second reuses the kept statement.
  const std::uint64_t prepared = db.statementsPrepared();
  EXPECT_EQ(cachedAnswer(db, kLookup, "x"), "one");
  EXPECT_EQ(cachedAnswer(db, kLookup, "y"), "two");
  EXPECT_EQ(db.statementsPrepared(), prepared + 1);

  // Handed back with its bindings cleared, so an unbound use sees NULL.
  EXPECT_EQ(cachedAnswer(db, "SELECT typeof(?1)", "x"), "text");
  {
    // Held across the nested call below, so that call cannot be handed this same statement.
    auto unbound = SqliteStatement::prepareCached(db, "SELECT typeof(?1)");
    ASSERT_TRUE(unbound);
    auto row = unbound->step();
    ASSERT_TRUE(row && *row);
    EXPECT_EQ(unbound->columnText(0), "null");

    // A nested use of a text already lent out gets a statement of its own.
    EXPECT_EQ(cachedAnswer(db, "SELECT typeof(?1)", "x"), "text");
  }

  // A kept statement follows schema changes as a fresh prepare would.
  ASSERT_TRUE(db.execute("DROP TABLE t;"));
  // After DROP TABLE the kept lookup fails just as a fresh prepare does, and once the table is
  // recreated it reads the new row.
  EXPECT_EQ(cachedAnswer(db, kLookup, "x"), "error: no such table: t");
  ASSERT_TRUE(db.execute("CREATE TABLE t (a, b); INSERT INTO t VALUES ('x', 'three');"));
  EXPECT_EQ(cachedAnswer(db, kLookup, "x"), "three");
}

TEST(SqliteReadTransaction, HoldsOneTransactionOnAReadOnlyConnection) {
  TempDir dir;
  const std::string path = dir.file("model.db");
  {
    auto writer = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->execute("CREATE TABLE t (a); INSERT INTO t VALUES ('x');"));
  }
  auto reader = SqliteConnection::open(path, SQLITE_OPEN_READONLY);
  ASSERT_TRUE(reader);
  // query_only makes the connection refuse writes on top of the read-only open.
  ASSERT_TRUE(reader->execute("PRAGMA query_only = ON;"));
  {
    SqliteReadTransaction outer(*reader);
    EXPECT_EQ(sqlite3_get_autocommit(reader->handle()), 0);
    EXPECT_EQ(cachedAnswer(*reader, "SELECT a FROM t", ""), "x");
    {
      SqliteReadTransaction nested(*reader);  // inside a transaction: does nothing
    }
    EXPECT_EQ(sqlite3_get_autocommit(reader->handle()), 0);
  }
  // Nonzero again: the outer guard's destructor ended the transaction, while the nested guard left
  // it alone.
  EXPECT_NE(sqlite3_get_autocommit(reader->handle()), 0);

  // Once it has ended, a writer is not kept waiting.
  auto writer = SqliteConnection::open(path, SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(writer);
  // A zero busy timeout makes a locked database fail at once instead of waiting, so a successful
  // INSERT shows that the reader's still-open connection holds no lock.
  ASSERT_TRUE(writer->setBusyTimeout(0));
  EXPECT_TRUE(writer->execute("INSERT INTO t VALUES ('y');"));
}

}  // namespace
}  // namespace quillmark
