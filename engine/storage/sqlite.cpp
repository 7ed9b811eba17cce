// SPDX-License-Identifier: LGPL-2.1-or-later
// sqlite.cpp — owners of SQLite connections and statements.
#include "engine/storage/sqlite.h"
#include "shared/text_checks.h"

#include <atomic>
#include <climits>
#include <string>

namespace quillmark {
namespace {

// Wraps SQLite connections and statements so that handles are released by their owners and every
// failure becomes a SqliteError. A connection keeps prepared statements keyed by SQL text.
// prepareCached lends one out by moving it from its slot, and the Release deleter puts it back,
// reset, when the SqliteStatement is destroyed, or finalizes it when it has no slot or the slot is
// filled. execute() and the first step() after a prepare or reset count each statement run, on the
// connection and in the process-wide total. SqliteReadTransaction wraps a run of reads in cached
// BEGIN, COMMIT and ROLLBACK statements.
std::atomic<std::uint64_t> processExecuted{0};

// The process total is atomic with relaxed order: only its value is read, never used to order
// other memory.
void countExecuted(std::uint64_t& connectionCount) noexcept {
  ++connectionCount;
  processExecuted.fetch_add(1, std::memory_order_relaxed);
}

SqliteError errorOf(sqlite3* db, int rc) {
  // Misuse returns (a null statement text, say) leave the connection's error
  // untouched, so its text would belong to an earlier failure.
  if (db == nullptr || (sqlite3_extended_errcode(db) & 0xFF) != (rc & 0xFF)) return {rc, sqlite3_errstr(rc)};
  // The low byte is the primary code, so an extended SQLITE_IOERR_READ (266) still matches
  // SQLITE_IOERR (10) and keeps the connection's detailed message.
  return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
}

}  // namespace

std::uint64_t sqliteStatementsExecutedInProcess() noexcept { return processExecuted.load(std::memory_order_relaxed); }

// e.g. column 4 of a four-column row gives SQLITE_RANGE with "column index 4 out of range for a
// row of 4 columns".
SqliteError columnIndexError(int column, int columnCount) {
  return {SQLITE_RANGE, "column index " + std::to_string(column) + " out of range for a row of " +
                            std::to_string(columnCount) + " columns"};
}

SqliteResult<SqliteConnection> SqliteConnection::open(std::string_view path, int flags) {
  if (containsNul(path)) return SqliteError{SQLITE_CANTOPEN, "database path contains a NUL byte"};
  // The owned copy supplies the NUL-terminated text that sqlite3_open_v2 reads.
  const std::string owned(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(owned.c_str(), &raw, flags, nullptr);
  SqliteDb db(raw);  // SQLite hands back a handle even when opening fails
  // errorOf copies the message from the failed handle before db closes it on return.
  if (rc != SQLITE_OK) return errorOf(db.get(), rc);
  // Turned on before any statement runs, so every later error carries an extended code.
  sqlite3_extended_result_codes(db.get(), 1);
  SqliteConnection connection(std::move(db));
  // A failed busy timeout destroys the connection and so closes its handle.
  if (auto busy = connection.setBusyTimeout(kDefaultBusyTimeoutMs); !busy) return std::move(busy).error();
  return connection;
}

// With SQLITE_ERROR as rc, errorOf uses the connection's code and message only when its last
// primary code is SQLITE_ERROR; otherwise it gives the generic text for SQLITE_ERROR.
SqliteError SqliteConnection::lastError() const { return errorOf(db_.get(), SQLITE_ERROR); }

SqliteResult<void> SqliteConnection::setBusyTimeout(int milliseconds) {
  const int rc = sqlite3_busy_timeout(db_.get(), milliseconds);
  if (rc != SQLITE_OK) return errorOf(db_.get(), rc);
  return {};
}

SqliteResult<void> SqliteConnection::execute(std::string_view script) {
  while (!script.empty()) {  // an empty view may hold a null pointer, which SQLite calls misuse
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    // The size check comes before the int cast that SQLite's length argument needs.
    if (script.size() > static_cast<std::size_t>(INT_MAX))
      return SqliteError{SQLITE_TOOBIG, "statement text is too long"};
    const int rc = sqlite3_prepare_v2(db_.get(), script.data(), static_cast<int>(script.size()), &raw, &tail);
    SqliteStmt stmt(raw);
    if (rc != SQLITE_OK) return errorOf(db_.get(), rc);
    if (!stmt) return {};  // only white space or comments were left
    // Counted as prepared and run before stepping, so a statement that fails is counted too.
    ++prepared_;
    countExecuted(executed_);
    int step;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) return errorOf(db_.get(), step);
    // tail points just past the statement that ran, so "A; B;" runs A and then B.
    script.remove_prefix(static_cast<std::size_t>(tail - script.data()));
  }
  return {};
}

SqliteResult<bool> SqliteConnection::mainIsReadOnly() const {
  // sqlite3_db_readonly gives 1 or 0, or -1 when no database of that name is attached.
  const int answer = sqlite3_db_readonly(db_.get(), "main");
  if (answer < 0) return SqliteError{SQLITE_ERROR, "SQLite has no main database on this connection"};
  return answer == 1;
}

SqliteResult<SqliteStatement> SqliteStatement::prepare(SqliteConnection& connection, std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return SqliteError{SQLITE_TOOBIG, "statement text is too long"};
  sqlite3_stmt* raw = nullptr;
  // A null text is misuse to SQLite; an empty one is merely no statement.
  const char* text = sql.data() != nullptr ? sql.data() : "";
  const int rc = sqlite3_prepare_v2(connection.db_.get(), text, static_cast<int>(sql.size()), &raw, nullptr);
  SqliteStmt stmt(raw);
  if (rc != SQLITE_OK) return errorOf(connection.db_.get(), rc);
  // A text holding only white space or comments prepares with SQLITE_OK but yields no statement,
  // which this layer reports as misuse.
  if (!stmt) return SqliteError{SQLITE_MISUSE, "statement text holds no statement"};
  // Counted as prepared only; step() counts it as run.
  ++connection.prepared_;
  return SqliteStatement(connection, OwnedStmt(stmt.release(), Release{}));
}

SqliteResult<SqliteStatement> SqliteStatement::prepareCached(SqliteConnection& connection, std::string_view sql) {
  // The transparent hash looks the view up without building a std::string on a hit.
  auto slot = connection.cache_.find(sql);
  if (slot == connection.cache_.end()) {
    auto fresh = prepare(connection, sql);
    if (!fresh) return fresh;  // failures are not kept: the next use prepares again
    // The slot starts empty and fresh's deleter points at it, so this first statement fills it
    // when released; unordered_map nodes keep their address across rehashing.
    slot = connection.cache_.emplace(std::string(sql), SqliteStmt()).first;
    fresh->stmt_.get_deleter().slot = &slot->second;
    return fresh;
  }
  if (!slot->second) return prepare(connection, sql);  // lent out to an outer use
  // Moving the statement out empties the slot, which marks it as lent until Release puts it back.
  return SqliteStatement(connection, OwnedStmt(slot->second.release(), Release{&slot->second}));
}

void SqliteStatement::Release::operator()(sqlite3_stmt* stmt) const noexcept {
  // No slot means a statement of its own; a filled slot means another statement for this text
  // already went back, so this one is finalized.
  if (slot == nullptr || *slot) {
    sqlite3_finalize(stmt);
    return;
  }
  // Reset and cleared before it is stored, so the next borrower starts at the first row with no
  // bound values.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  slot->reset(stmt);
}

int SqliteStatement::parameterCount() const noexcept { return sqlite3_bind_parameter_count(stmt_.get()); }

SqliteResult<void> SqliteStatement::requireParameterCount(int expected) const {
  const int count = parameterCount();
  if (count == expected) return {};
  // e.g. a statement with ?1 and ?2 checked against 1 gives "wrong number of parameters: the
  // statement has 2, expected 1".
  return SqliteError{SQLITE_RANGE, "wrong number of parameters: the statement has " + std::to_string(count) +
                                       ", expected " + std::to_string(expected)};
}

SqliteResult<void> SqliteStatement::checkBind(int rc) const {
  // A bad index returns SQLITE_RANGE, reported with the connection's message when its last code
  // matches.
  if (rc != SQLITE_OK) return errorOf(connection_->db_.get(), rc);
  return {};
}

SqliteResult<void> SqliteStatement::bindText(int index, std::string_view text) {
  // A null pointer would bind NULL, so an empty view gets a real empty text.
  const char* bytes = text.data() != nullptr ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the length is in bytes.
  return checkBind(sqlite3_bind_text64(stmt_.get(), index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqliteResult<void> SqliteStatement::bindInt64(int index, std::int64_t value) {
  return checkBind(sqlite3_bind_int64(stmt_.get(), index, value));
}

SqliteResult<void> SqliteStatement::bindDouble(int index, double value) {
  return checkBind(sqlite3_bind_double(stmt_.get(), index, value));
}

SqliteResult<void> SqliteStatement::bindNull(int index) { return checkBind(sqlite3_bind_null(stmt_.get(), index)); }

SqliteResult<bool> SqliteStatement::step() {
  // running_ limits counting to the first step of each use; reset() clears it so the next use
  // counts again.
  if (!running_) {
    running_ = true;
    countExecuted(connection_->executed_);
  }
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return errorOf(connection_->db_.get(), rc);
}

void SqliteStatement::reset() noexcept {
  sqlite3_reset(stmt_.get());  // repeats the last step's error, which step() already reported
  sqlite3_clear_bindings(stmt_.get());
  running_ = false;
}

int SqliteStatement::dataCount() const noexcept { return sqlite3_data_count(stmt_.get()); }

int SqliteStatement::columnType(int column) const noexcept { return sqlite3_column_type(stmt_.get(), column); }

std::string_view SqliteStatement::columnText(int column) const noexcept {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  // The text is fetched before its byte count, as SQLite requires for the count to describe that
  // text form; the view stays valid only until the next step or reset.
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(size)};
}

std::int64_t SqliteStatement::columnInt64(int column) const noexcept {
  return sqlite3_column_int64(stmt_.get(), column);
}

double SqliteStatement::columnDouble(int column) const noexcept { return sqlite3_column_double(stmt_.get(), column); }

SqliteReadTransaction::SqliteReadTransaction(SqliteConnection& connection) noexcept {
  // A value of 0 means a transaction is already open, so connection_ stays null and the destructor
  // does nothing.
  if (sqlite3_get_autocommit(connection.handle()) == 0) return;
  auto begin = SqliteStatement::prepareCached(connection, "BEGIN");
  // Only an error from the BEGIN step leaves connection_ null; SQLITE_DONE gives false, which is
  // success.
  if (!begin || !begin->step()) return;
  connection_ = &connection;
}

SqliteReadTransaction::~SqliteReadTransaction() {
  // SQLite may already have ended the transaction after an I/O or busy error.
  if (connection_ == nullptr || sqlite3_get_autocommit(connection_->handle()) != 0) return;
  // COMMIT ends the read transaction and releases its shared lock; ROLLBACK below runs only when
  // COMMIT cannot be prepared or fails.
  auto commit = SqliteStatement::prepareCached(*connection_, "COMMIT");
  if (commit && commit->step()) return;
  // A transaction left open would hold the file lock until the connection closes.
  if (auto rollback = SqliteStatement::prepareCached(*connection_, "ROLLBACK")) (void)rollback->step();
}

}  // namespace quillmark
