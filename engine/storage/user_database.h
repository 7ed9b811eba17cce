// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database.h — the private user database's format: creating its schema, verifying
// an existing file down to column types and unique keys, reading the metadata counters,
// and the column readers through which every user table is read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// "QLMK" read as a big-endian 32-bit number.
inline constexpr std::int64_t kUserApplicationId = 1363955019;
inline constexpr std::int64_t kUserSchemaVersion = 1;

// The read-write connection a session writes through waits this long for a lock, as
// every other connection does: long enough to cover another process's write
// transaction (an import of many phrases included), so that a keystroke or a tool
// command waits for it instead of failing. Its writes start with BEGIN IMMEDIATE,
// which waits before it holds any lock, so the wait never holds up a reader.
inline constexpr int kUserWriteBusyTimeoutMs = kDefaultBusyTimeoutMs;

// The session's handle of its user database. Both paths are canonical and absent
// for an in-memory database.
struct UserDatabase {
  std::optional<std::string> userPath;
  std::optional<std::string> modelPath;
  SqliteConnection connection;
};

// The two counters of the single metadata row.
struct UserMetadata {
  std::int64_t generation = 0;  // learning resets stored so far
  std::int64_t revision = 0;    // write transactions that carried a change

  friend bool operator==(const UserMetadata&, const UserMetadata&) = default;
};

// Creates the five tables, the metadata row (1, 0, 0), the application id and the
// schema version in one BEGIN IMMEDIATE transaction; on failure nothing stays.
// REQUIRES: an empty database and no open transaction on the connection.
Result<void> createUserSchema(SqliteConnection& db);

// Accepts a database only when it matches the format exactly: header values, the
// five tables with their columns, rowids, declared types and unique keys, no other
// table, no view or trigger, and a sound metadata row. Reads only.
Result<void> verifyUserSchema(SqliteConnection& db);

// The table must exist (name compared ignoring ASCII case), have exactly `columns`
// in column order (byte for byte) and have a rowid. All failures are InvalidSchema
// except SQLite failures of the lookups, which are QueryFailed.
Result<void> checkTableColumns(SqliteConnection& db, std::string_view table,
                               std::initializer_list<std::string_view> columns);

// The number of views and triggers in the main schema.
SqliteResult<std::int64_t> countViewsAndTriggers(SqliteConnection& db);

// Reads (generation, revision) of the metadata row with id 1. A missing row is
// QueryFailed; a second row or a negative counter is InvalidData.
Result<UserMetadata> readUserMetadata(SqliteConnection& db);

// True when the main schema has a table of that name, ignoring ASCII case.
Result<bool> tableExists(SqliteConnection& db, std::string_view name);

// The application_id header value of the main database.
SqliteResult<std::int64_t> readApplicationId(SqliteConnection& db);

// Refuses a database holding one of the model's tables (names compared ignoring
// ASCII case) with InvalidInput.
Result<void> rejectModelDatabase(SqliteConnection& db);

// Column readers for the current row of a user-table query. A column outside the
// row is QueryFailed; a value of the wrong storage class is InvalidData.
Result<std::string> readUserText(const SqliteStatement& row, int column);      // TEXT, valid UTF-8
Result<double> readUserReal(const SqliteStatement& row, int column);           // INTEGER or REAL, finite
Result<std::int64_t> readUserInteger(const SqliteStatement& row, int column);  // INTEGER only

// Runs a fixed query without parameters and hands each row to `readRow`, which
// returns Result<void>; the first failure ends the read. SQLite failures are
// QueryFailed. The statement is released before the function returns.
template <typename ReadRow>
Result<void> forEachUserRow(SqliteConnection& db, std::string_view sql, ReadRow&& readRow) {
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt) return EngineError::queryFailed(std::move(stmt).error().message);
  if (auto count = stmt->requireParameterCount(0); !count)
    return EngineError::queryFailed(std::move(count).error().message);
  while (true) {
    auto row = stmt->step();
    if (!row) return EngineError::queryFailed(std::move(row).error().message);
    if (!*row) return {};
    if (auto read = readRow(static_cast<const SqliteStatement&>(*stmt)); !read) return read;
  }
}

// forEachUserRow that collects what `readRecord` makes of each row (a Result<Record>),
// in row order; the first failure is returned instead.
template <typename Record, typename ReadRecord>
Result<std::vector<Record>> readUserRows(SqliteConnection& db, std::string_view sql, ReadRecord&& readRecord) {
  std::vector<Record> rows;
  auto read = forEachUserRow(db, sql, [&](const SqliteStatement& row) -> Result<void> {
    auto record = readRecord(row);
    if (!record) return std::move(record).error();
    rows.push_back(std::move(*record));
    return {};
  });
  if (!read) return std::move(read).error();
  return rows;
}

// Runs ROLLBACK when the connection is inside a transaction; its failure is ignored.
void rollbackIfInTransaction(SqliteConnection& db);

// `error` as a failure of the user database: OpenModel becomes OpenUserDatabase and
// QueryFailed UserDatabaseFailed, so that a locked, full or read-only user database
// is not reported as the model's fault. Other kinds are returned unchanged.
EngineError userDatabaseError(EngineError error);

// A result whose failure is marked with userDatabaseError.
template <typename T>
Result<T> onUserDatabase(Result<T> result) {
  if (!result) return userDatabaseError(std::move(result).error());
  return result;
}

}  // namespace quillmark
