// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database.cpp — creating and verifying the user database, its metadata and column readers.
#include "engine/storage/user_database.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/storage/model_database.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// The metadata row starts at generation 0 and revision 0. The UNIQUE constraints declared here are
// the unique keys that checkTypesAndUniqueKey later expects, column for column and in the same
// order.
constexpr std::string_view kCreateUserSchema = R"(
CREATE TABLE quillmark_metadata (
    id INTEGER PRIMARY KEY CHECK(id=1),
    generation INTEGER NOT NULL CHECK(generation>=0),
    revision INTEGER NOT NULL CHECK(revision>=0)
);
INSERT INTO quillmark_metadata VALUES(1,0,0);
CREATE TABLE user_unigrams (
    qstring TEXT NOT NULL,
    current TEXT NOT NULL,
    probability REAL NOT NULL,
    backoff REAL NOT NULL,
    UNIQUE(qstring,current)
);
CREATE TABLE user_candidate_override_cache (
    qstring TEXT NOT NULL UNIQUE,
    current TEXT NOT NULL
);
CREATE TABLE user_bigram_cache (
    qstring TEXT NOT NULL UNIQUE,
    previous TEXT NOT NULL,
    current TEXT NOT NULL,
    probability REAL NOT NULL
);
CREATE TABLE table_learning (
    method TEXT NOT NULL,
    code TEXT NOT NULL,
    current TEXT NOT NULL,
    count INTEGER NOT NULL CHECK(count>0),
    UNIQUE(method,code,current)
);
)";

struct ExpectedTable {
  std::string_view name;
  std::initializer_list<std::string_view> columns;
  std::initializer_list<std::string_view> types;      // empty: not verified
  std::initializer_list<std::string_view> uniqueKey;  // empty: not verified
};

// In verification order.
const ExpectedTable kUserTables[] = {
    {"quillmark_metadata", {"id", "generation", "revision"}, {}, {}},
    {"user_unigrams",
     {"qstring", "current", "probability", "backoff"},
     {"TEXT", "TEXT", "REAL", "REAL"},
     {"qstring", "current"}},
    {"user_candidate_override_cache", {"qstring", "current"}, {"TEXT", "TEXT"}, {"qstring"}},
    {"user_bigram_cache",
     {"qstring", "previous", "current", "probability"},
     {"TEXT", "TEXT", "TEXT", "REAL"},
     {"qstring"}},
    {"table_learning",
     {"method", "code", "current", "count"},
     {"TEXT", "TEXT", "TEXT", "INTEGER"},
     {"method", "code", "current"}},
};

// The five table names as SQLite lists them in byte order.
constexpr std::string_view kSortedUserTables[] = {
    "quillmark_metadata", "table_learning", "user_bigram_cache", "user_candidate_override_cache", "user_unigrams",
};

// rejectModelDatabase checks these names in this order and stops at the first one found.
constexpr std::string_view kModelTables[] = {"unigrams", "bigrams", "Mandarin-bpmf-cin", "Generic-cj-cin"};

// SQLITE_DONE marks a query that finished without producing the row the caller needed.
SqliteError noRowError() { return {SQLITE_DONE, "query returned no row"}; }
SqliteError notIntegerError(int column) {
  return {SQLITE_MISMATCH, "column " + std::to_string(column) + " does not hold an integer"};
}
SqliteError notTextError(int column) {
  return {SQLITE_MISMATCH, "column " + std::to_string(column) + " does not hold text"};
}

// Runs a one-row query (with an optional text parameter) and reads column 0 as an integer.
SqliteResult<std::int64_t> queryInteger(SqliteConnection& db, std::string_view sql,
                                        std::optional<std::string_view> parameter = std::nullopt) {
  // Requiring the exact parameter count makes a query with a stray or missing placeholder fail
  // instead of running with an unbound value.
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt) return std::move(stmt).error();
  if (auto count = stmt->requireParameterCount(parameter ? 1 : 0); !count) return std::move(count).error();
  if (parameter) {
    if (auto bound = stmt->bindText(1, *parameter); !bound) return std::move(bound).error();
  }
  auto row = stmt->step();
  if (!row) return std::move(row).error();
  if (!*row) return noRowError();
  // Only INTEGER storage is accepted. A TEXT or REAL column 0 is reported as a mismatch rather
  // than converted.
  if (stmt->columnType(0) != SQLITE_INTEGER) return notIntegerError(0);
  return stmt->columnInt64(0);
}

// Column 0 of every row as text, for a query with one text parameter.
SqliteResult<std::vector<std::string>> queryTexts(SqliteConnection& db, std::string_view sql,
                                                  std::string_view parameter) {
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt) return std::move(stmt).error();
  // The query must have exactly one placeholder, which is bound to `parameter`.
  if (auto count = stmt->requireParameterCount(1); !count) return std::move(count).error();
  if (auto bound = stmt->bindText(1, parameter); !bound) return std::move(bound).error();
  std::vector<std::string> texts;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::move(row).error();
    // A query that returns no rows gives an empty vector, which is not an error.
    if (!*row) return texts;
    // A row whose column 0 is NULL or has any storage class other than TEXT ends the whole read
    // with a mismatch.
    if (stmt->columnType(0) != SQLITE_TEXT) return notTextError(0);
    texts.emplace_back(stmt->columnText(0));
  }
}

// Sizes must match, and then every element in position order. A reordering therefore fails just as
// a missing name does. `expected` may be an initializer_list or a C array.
template <typename List>
bool sameTexts(const std::vector<std::string>& actual, const List& expected) {
  if (actual.size() != std::size(expected)) return false;
  std::size_t i = 0;
  for (std::string_view name : expected) {
    if (actual[i++] != name) return false;
  }
  return true;
}

// Wraps the name in double quotes and doubles each embedded quote, so a"b becomes "a""b". The
// result can then be pasted into SQL as an identifier.
std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

Result<void> checkTypesAndUniqueKey(SqliteConnection& db, const ExpectedTable& table) {
  auto types = queryTexts(db, "SELECT type FROM pragma_table_info(?1) ORDER BY cid", table.name);
  if (!types) return queryErrorFromSqlite(std::move(types).error());
  if (!sameTexts(*types, table.types)) {
    return EngineError::invalidSchema("unexpected types in " + std::string(table.name));
  }
  // Only unique indexes are listed, which includes the ones SQLite creates automatically for
  // UNIQUE constraints.
  auto indexes = queryTexts(db, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\"=1", table.name);
  if (!indexes) return queryErrorFromSqlite(std::move(indexes).error());
  bool matched = false;
  for (const std::string& index : *indexes) {
    // Every unique index is read, so a broken one fails even after a match.
    auto columns = queryTexts(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", index);
    if (!columns) return queryErrorFromSqlite(std::move(columns).error());
    // A match needs the index's exact columns in seqno order. An index on (current,qstring)
    // therefore does not match the expected key (qstring,current).
    if (sameTexts(*columns, table.uniqueKey)) matched = true;
  }
  if (!matched) return EngineError::invalidSchema("missing unique identity for " + std::string(table.name));
  return {};
}

// dataCount is the number of columns in the current row. A negative index, or one at or past that
// count, fails before any value is read.
Result<void> requireUserColumn(const SqliteStatement& row, int column) {
  const int count = row.dataCount();
  if (column < 0 || column >= count) return queryErrorFromSqlite(columnIndexError(column, count));
  return {};
}

}  // namespace

Result<void> createUserSchema(SqliteConnection& db) {
  // BEGIN IMMEDIATE takes the write lock before any schema statement runs, so another connection
  // cannot interleave its own writes.
  if (auto begin = db.execute("BEGIN IMMEDIATE"); !begin) return queryErrorFromSqlite(std::move(begin).error());
  auto body = db.execute(kCreateUserSchema);
  // Each step runs only if the previous one succeeded. The first failure is kept and reported.
  if (body) body = db.execute("PRAGMA application_id=" + std::to_string(kUserApplicationId));
  if (body) body = db.execute("PRAGMA user_version=" + std::to_string(kUserSchemaVersion));
  if (!body) {
    rollbackIfInTransaction(db);
    return queryErrorFromSqlite(std::move(body).error());
  }
  // If COMMIT fails, the transaction can still be open. The rollback that follows closes it. After
  // a successful commit the connection is in autocommit mode and the rollback does nothing.
  auto commit = db.execute("COMMIT");
  rollbackIfInTransaction(db);
  if (!commit) return queryErrorFromSqlite(std::move(commit).error());
  return {};
}

Result<void> verifyUserSchema(SqliteConnection& db) {
  auto applicationId = readApplicationId(db);
  if (!applicationId) return queryErrorFromSqlite(std::move(applicationId).error());
  auto userVersion = queryInteger(db, "PRAGMA user_version");
  if (!userVersion) return queryErrorFromSqlite(std::move(userVersion).error());
  // Both header values must match, so a file with the right tables but another application id or
  // schema version is refused.
  if (*applicationId != kUserApplicationId || *userVersion != kUserSchemaVersion) {
    return EngineError::invalidSchema("not a supported Quillmark user database; import legacy data explicitly");
  }
  // Columns and rowids are checked first, in kUserTables order. A missing table is therefore
  // reported by name before the table list is compared.
  for (const ExpectedTable& table : kUserTables) {
    if (auto columns = checkTableColumns(db, table.name, table.columns); !columns) return columns;
  }
  {
    // ORDER BY name uses SQLite's default binary collation. That yields byte order, which
    // kSortedUserTables assumes.
    auto list = SqliteStatement::prepare(
        db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (!list) return queryErrorFromSqlite(std::move(list).error());
    std::vector<std::string> names;
    while (true) {
      auto row = list->step();
      if (!row) return queryErrorFromSqlite(std::move(row).error());
      if (!*row) break;
      // Table names go through the same TEXT and UTF-8 checks as user data.
      auto name = readUserText(*list, 0);
      if (!name) return std::move(name).error();
      names.push_back(std::move(*name));
    }
    // Any extra table, or any missing one, fails here because the lists must be equal in length
    // and content.
    if (!sameTexts(names, kSortedUserTables)) return EngineError::invalidSchema("unexpected user database tables");
  }
  auto viewsAndTriggers = countViewsAndTriggers(db);
  if (!viewsAndTriggers) return queryErrorFromSqlite(std::move(viewsAndTriggers).error());
  if (*viewsAndTriggers != 0) return EngineError::invalidSchema("user database must not contain views or triggers");
  for (const ExpectedTable& table : kUserTables) {
    // Every other table has a non-empty `types` list. The empty list marks the metadata table.
    if (table.types.size() == 0) continue;  // the metadata table's types and key are not verified
    if (auto checked = checkTypesAndUniqueKey(db, table); !checked) return checked;
  }
  // The metadata row is read last. That way a database whose structure is already known to be
  // right can still be refused for duplicate or negative counters.
  if (auto metadata = readUserMetadata(db); !metadata) return std::move(metadata).error();
  return {};
}

Result<void> checkTableColumns(SqliteConnection& db, std::string_view table,
                               std::initializer_list<std::string_view> columns) {
  // The existence check compares names ignoring ASCII case. The column check that follows compares
  // names byte for byte.
  auto exists = tableExists(db, table);
  if (!exists) return std::move(exists).error();
  if (!*exists) return EngineError::invalidSchema("missing user table " + std::string(table));
  auto names = queryTexts(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", table);
  if (!names) return queryErrorFromSqlite(std::move(names).error());
  if (!sameTexts(*names, columns)) return EngineError::invalidSchema("unexpected columns in " + std::string(table));
  // Preparing alone shows whether the table has a rowid (WITHOUT ROWID tables do not).
  auto probe = SqliteStatement::prepare(db, "SELECT rowid FROM " + quoteIdentifier(table) + " WHERE 0");
  // SQLite's prepare error message is kept, but the failure is classed as a schema problem rather
  // than a query failure.
  if (!probe) return EngineError::invalidSchema(std::move(probe).error().message);
  return {};
}

SqliteResult<std::int64_t> countViewsAndTriggers(SqliteConnection& db) {
  return queryInteger(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('view','trigger')");
}

Result<UserMetadata> readUserMetadata(SqliteConnection& db) {
  // Run before every operation: kept prepared.
  auto stmt = SqliteStatement::prepareCached(
      db, "SELECT generation,revision,(SELECT count(*) FROM quillmark_metadata) FROM quillmark_metadata WHERE id=1");
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return queryErrorFromSqlite(std::move(row).error());
  // When no row has id 1, the failure is QueryFailed and not InvalidData.
  if (!*row) return queryErrorFromSqlite(noRowError());
  // All three columns must be stored as INTEGER before any of them is read.
  for (int column = 0; column < 3; ++column) {
    if (stmt->columnType(column) != SQLITE_INTEGER) return queryErrorFromSqlite(notIntegerError(column));
  }
  const UserMetadata metadata{stmt->columnInt64(0), stmt->columnInt64(1)};
  // The count must be exactly 1, and both counters must be zero or greater.
  if (stmt->columnInt64(2) != 1 || metadata.generation < 0 || metadata.revision < 0) {
    return EngineError::invalidData("invalid user metadata");
  }
  return metadata;
}

Result<bool> tableExists(SqliteConnection& db, std::string_view name) {
  auto exists = queryInteger(
      db, "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE)", name);
  if (!exists) return queryErrorFromSqlite(std::move(exists).error());
  return *exists != 0;
}

SqliteResult<std::int64_t> readApplicationId(SqliteConnection& db) {
  return queryInteger(db, "PRAGMA main.application_id");
}

Result<void> rejectModelDatabase(SqliteConnection& db) {
  for (std::string_view table : kModelTables) {
    auto exists = tableExists(db, table);
    if (!exists) return std::move(exists).error();
    // The first model table found ends the search with InvalidInput.
    if (*exists) return EngineError::invalidInput("shared/model database cannot be used as writable user data");
  }
  return {};
}

Result<std::string> readUserText(const SqliteStatement& row, int column) {
  if (auto present = requireUserColumn(row, column); !present) return std::move(present).error();
  // NULL, BLOB and numeric values are all refused. Only TEXT storage is read.
  if (row.columnType(column) != SQLITE_TEXT) return EngineError::invalidData("user text must be SQLite TEXT");
  const std::string_view bytes = row.columnText(column);
  if (!isValidUtf8(bytes)) return EngineError::invalidData("user text is not valid UTF-8");
  return std::string(bytes);
}

Result<double> readUserReal(const SqliteStatement& row, int column) {
  if (auto present = requireUserColumn(row, column); !present) return std::move(present).error();
  double value;
  switch (row.columnType(column)) {
    // An INTEGER value is converted to double, so a probability stored as 1 reads as 1.0.
    case SQLITE_INTEGER: value = static_cast<double>(row.columnInt64(column)); break;
    case SQLITE_FLOAT: value = row.columnDouble(column); break;
    default: return EngineError::invalidData("user probability must be numeric");
  }
  // Infinite values are refused even though SQLite can store them.
  if (!std::isfinite(value)) return EngineError::invalidData("user probability must be finite");
  return value;
}

Result<std::int64_t> readUserInteger(const SqliteStatement& row, int column) {
  if (auto present = requireUserColumn(row, column); !present) return std::move(present).error();
  // REAL values are refused here, unlike readUserReal, so a count of 2.0 fails.
  if (row.columnType(column) != SQLITE_INTEGER)
    return EngineError::invalidData("user frequency must be SQLite INTEGER");
  return row.columnInt64(column);
}

void rollbackIfInTransaction(SqliteConnection& db) {
  // sqlite3_get_autocommit returns 0 only while a transaction is open. Outside one, no ROLLBACK is
  // issued.
  if (sqlite3_get_autocommit(db.handle()) == 0) (void)db.execute("ROLLBACK");
}

EngineError userDatabaseError(EngineError error) {
  // Only these two kinds are remapped. Every other kind passes through unchanged.
  if (error.kind == EngineErrorKind::OpenModel) error.kind = EngineErrorKind::OpenUserDatabase;
  if (error.kind == EngineErrorKind::QueryFailed) error.kind = EngineErrorKind::UserDatabaseFailed;
  return error;
}

}  // namespace quillmark
