// SPDX-License-Identifier: LGPL-2.1-or-later
// sqlite.h — the thin owner layer over the SQLite C API that all storage code uses.
// Connections and statements own their handles; parameters are always bound, never
// spliced into SQL text. Each connection counts the statements it has run.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/json/result.h"
#include "shared/sqlite_ptr.h"

namespace quillmark {

// A failure of SQLite or of this layer: the result code (extended when the
// connection has extended codes on) and the text that describes it.
struct SqliteError {
  int code = SQLITE_ERROR;
  std::string message;

  friend bool operator==(const SqliteError&, const SqliteError&) = default;
};

template <typename T>
using SqliteResult = Result<T, SqliteError>;

// Busy wait every connection gets when it is opened.
constexpr int kDefaultBusyTimeoutMs = 5000;

class SqliteStatement;

// Statements run by every connection of the process so far, for benchmarks
// that see the engine only through its interface.
std::uint64_t sqliteStatementsExecutedInProcess() noexcept;

class SqliteConnection {
 public:
  // Opens `path` with exactly `flags` (SQLITE_OPEN_*), turns extended result
  // codes on and sets the default busy wait. A path containing NUL is refused
  // before SQLite sees it.
  static SqliteResult<SqliteConnection> open(std::string_view path, int flags);

  SqliteConnection(SqliteConnection&&) noexcept = default;
  SqliteConnection& operator=(SqliteConnection&&) noexcept = default;
  ~SqliteConnection() = default;

  sqlite3* handle() const noexcept { return db_.get(); }

  // The connection's last error: its extended code and sqlite3_errmsg text.
  SqliteError lastError() const;

  SqliteResult<void> setBusyTimeout(int milliseconds);

  // Runs every statement of a script in turn, discarding any rows; stops at
  // the first failure. For fixed statement texts only.
  SqliteResult<void> execute(std::string_view script);

  // True when the main database is read-only; fails when SQLite cannot tell.
  SqliteResult<bool> mainIsReadOnly() const;

  // Statements prepared and statements run (first step after a prepare or a
  // reset) on this connection since it was opened.
  std::uint64_t statementsPrepared() const noexcept { return prepared_; }
  std::uint64_t statementsExecuted() const noexcept { return executed_; }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  // Prepared statements by SQL text; a slot is empty while its statement is lent out.
  using StatementCache = std::unordered_map<std::string, SqliteStmt, TextHash, std::equal_to<>>;

  explicit SqliteConnection(SqliteDb db) noexcept : db_(std::move(db)) {}

  friend class SqliteStatement;

  SqliteDb db_;
  StatementCache cache_;  // after db_, so its statements are finalized before the connection closes
  std::uint64_t prepared_ = 0;
  std::uint64_t executed_ = 0;
};

// One prepared statement. It borrows its connection, which must outlive it.
class SqliteStatement {
 public:
  // Prepares the first statement of `sql`. Text after it is ignored; an empty
  // or comment-only text is an error.
  static SqliteResult<SqliteStatement> prepare(SqliteConnection& connection, std::string_view sql);

  // The same through the connection's statement cache, for the fixed texts run
  // on every key press: the first use prepares, later uses rewind the kept
  // statement. Rows and errors are those of a fresh prepare (SQLite prepares
  // again by itself when the schema changed). The statement goes back to the
  // cache, reset and with its bindings cleared, when this object goes away; a
  // text already lent out (a nested use) gets a statement of its own.
  static SqliteResult<SqliteStatement> prepareCached(SqliteConnection& connection, std::string_view sql);

  SqliteStatement(SqliteStatement&&) noexcept = default;
  SqliteStatement& operator=(SqliteStatement&&) noexcept = default;
  ~SqliteStatement() = default;

  sqlite3_stmt* handle() const noexcept { return stmt_.get(); }

  int parameterCount() const noexcept;

  // Fails unless the statement has exactly `expected` parameters.
  SqliteResult<void> requireParameterCount(int expected) const;

  // Binds UTF-8 text (copied). An empty view binds the empty text, never NULL.
  SqliteResult<void> bindText(int index, std::string_view text);
  SqliteResult<void> bindInt64(int index, std::int64_t value);
  SqliteResult<void> bindDouble(int index, double value);
  SqliteResult<void> bindNull(int index);

  // Advances to the next row: true when a row is ready, false when done.
  SqliteResult<bool> step();

  // Rewinds the statement and clears its bindings for the next use.
  void reset() noexcept;

  // Column access on the current row. `dataCount` is 0 when no row is ready.
  int dataCount() const noexcept;
  int columnType(int column) const noexcept;               // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
  std::string_view columnText(int column) const noexcept;  // the TEXT bytes; no conversion check
  std::int64_t columnInt64(int column) const noexcept;
  double columnDouble(int column) const noexcept;

 private:
  // Finalizes a statement of its own; hands a cached one back to its slot.
  struct Release {
    SqliteStmt* slot = nullptr;  // in the connection's cache, whose nodes never move
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  using OwnedStmt = std::unique_ptr<sqlite3_stmt, Release>;

  SqliteStatement(SqliteConnection& connection, OwnedStmt stmt) noexcept
      : connection_(&connection), stmt_(std::move(stmt)) {}

  SqliteResult<void> checkBind(int rc) const;

  SqliteConnection* connection_;
  OwnedStmt stmt_;
  bool running_ = false;
};

// One read transaction held for the life of the object, so that a run of
// queries takes the file lock and checks for a hot journal once rather than
// once per statement. Nothing happens when the connection is already inside a
// transaction or BEGIN fails: the queries then run as they would without it.
// Ending it cannot lose anything, so its errors are ignored.
class SqliteReadTransaction {
 public:
  explicit SqliteReadTransaction(SqliteConnection& connection) noexcept;
  ~SqliteReadTransaction();
  SqliteReadTransaction(const SqliteReadTransaction&) = delete;
  SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

 private:
  SqliteConnection* connection_ = nullptr;  // null when no transaction was begun
};

// The layer's own description of a column index outside the current row.
SqliteError columnIndexError(int column, int columnCount);

}  // namespace quillmark
