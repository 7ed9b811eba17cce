// SPDX-License-Identifier: LGPL-2.1-or-later
// model_database.cpp — opening and checking the model database, reading its values.
#include "engine/storage/model_database.h"

#include <cmath>
#include <filesystem>

#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

struct ProbedTable {
  std::string_view name;
  std::string_view probe;
};

// Tables every model must have, in the order they are checked.
constexpr ProbedTable kRequiredTables[] = {
    {"unigrams", "SELECT rowid, qstring, current, probability, backoff FROM unigrams WHERE 0"},
    {"bigrams", "SELECT rowid, qstring, previous, current, probability FROM bigrams WHERE 0"},
    {"Mandarin-bpmf-cin", "SELECT rowid, key, value FROM \"Mandarin-bpmf-cin\" WHERE 0"},
    {"Generic-cj-cin", "SELECT rowid, key, value FROM \"Generic-cj-cin\" WHERE 0"},
    {"Generic-simplex-cin", "SELECT rowid, key, value FROM \"Generic-simplex-cin\" WHERE 0"},
};

// Keeps SQLite's message but reports it as InvalidSchema, for catalogue lookups where no table
// name is added.
EngineError schemaErrorFromSqlite(SqliteError error) { return EngineError::invalidSchema(std::move(error.message)); }

// Folds only A-Z and leaves every other byte, UTF-8 included, unchanged; e.g. "RowID" becomes
// "rowid", which is all the alias comparison needs.
std::string asciiLower(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// dataCount is 0 when no row is ready, so every column fails then; column 4 of a four-column row
// fails as SQLITE_RANGE, reported as QueryFailed.
Result<void> requireColumn(const SqliteStatement& row, int column) {
  const int count = row.dataCount();
  if (column < 0 || column >= count) return queryErrorFromSqlite(columnIndexError(column, count));
  return {};
}

// An SQLite URI naming the file at the absolute `path` as immutable. The model
// never changes while it is in use, so SQLite may skip its file locks and change
// checks, which it would otherwise repeat for every transaction.
std::string immutableUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte outside this unreserved set is percent-encoded in upper-case hex: a space (0x20)
    // becomes %20, and a '?' or '#' that would otherwise start the query or fragment becomes %3F
    // or %23.
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  // The immutable parameter is read only because open() also passes SQLITE_OPEN_URI; without that
  // flag the whole string would be taken as a file name.
  return uri + "?immutable=1";
}

}  // namespace

// The names match the probed entries of kRequiredTables; a value outside the enum falls through
// the switch to the Bopomofo name.
std::string_view cinTableName(CinTable table) {
  switch (table) {
    case CinTable::Bopomofo: return "Mandarin-bpmf-cin";
    case CinTable::Cangjie: return "Generic-cj-cin";
    case CinTable::Simplex: return "Generic-simplex-cin";
  }
  return "Mandarin-bpmf-cin";
}

Result<ModelDatabase> ModelDatabase::open(std::string_view path) {
  namespace fs = std::filesystem;
  // The file system calls take C strings, which would silently cut at a NUL.
  if (containsNul(path)) return openErrorFromIo(std::make_error_code(std::errc::invalid_argument));
  const fs::path given{std::string(path)};
  std::error_code ec;
  // fs::status follows symlinks, so a link to a regular file is accepted; a missing path sets ec
  // and becomes OpenModel rather than InvalidInput.
  const fs::file_status status = fs::status(given, ec);
  if (ec) return openErrorFromIo(ec);
  if (!fs::is_regular_file(status))
    return EngineError::invalidInput("database path must name an existing regular file");
  const fs::path canonical = fs::canonical(given, ec);
  if (ec) return openErrorFromIo(ec);

  auto connection = SqliteConnection::open(immutableUri(canonical.string()),
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  // The read-only open flag is checked again through sqlite3_db_readonly, and a connection that
  // still reports itself writable is refused.
  auto readOnly = connection->mainIsReadOnly();
  if (!readOnly) return openErrorFromSqlite(std::move(readOnly).error());
  if (!*readOnly) return EngineError::openModel("SQLite did not open the main database read-only");
  // query_only makes SQLite reject any write statement on this connection, a second barrier
  // besides the read-only open.
  if (auto queryOnly = connection->execute("PRAGMA query_only = ON;"); !queryOnly) {
    return openErrorFromSqlite(std::move(queryOnly).error());
  }
  // Schema errors pass through unchanged, so the caller sees InvalidSchema and not OpenModel.
  if (auto schema = checkModelSchema(*connection); !schema) return std::move(schema).error();
  return ModelDatabase(std::move(*connection));
}

// Only the first failure is reported: a model lacking both bigrams and the CIN tables reports only
// bigrams.
Result<void> checkModelSchema(SqliteConnection& model) {
  for (const ProbedTable& table : kRequiredTables) {
    if (auto checked = checkModelTable(model, table.name, table.probe); !checked) return checked;
  }
  return {};
}

Result<void> checkModelTable(SqliteConnection& model, std::string_view table, std::string_view probe) {
  {
    // The bound name is compared with the default binary collation, so a name with a hyphen needs
    // no quoting here.
    auto lookup = SqliteStatement::prepare(model, "SELECT type FROM sqlite_master WHERE name = ?1");
    if (!lookup) return schemaErrorFromSqlite(std::move(lookup).error());
    if (auto bound = lookup->bindText(1, table); !bound) return schemaErrorFromSqlite(std::move(bound).error());
    auto row = lookup->step();
    if (!row) return schemaErrorFromSqlite(std::move(row).error());
    // Byte comparison: a view, an index or a table of another letter case is not the table.
    if (!*row || lookup->columnType(0) != SQLITE_TEXT || lookup->columnText(0) != "table") {
      return EngineError::invalidSchema("required table " + std::string(table) + " is missing or is not a table");
    }
  }
  {
    // Preparing alone proves every column exists and that there is a rowid.
    auto prepared = SqliteStatement::prepare(model, probe);
    // The failure carries the table as context, e.g. "bigrams: no such column: previous".
    if (!prepared) return schemaErrorWithContext(table, std::move(prepared).error());
  }
  // table_xinfo, not table_info: a generated column named rowid hides the rowid
  // as well, and table_info leaves generated columns out.
  auto columns = SqliteStatement::prepare(model, "SELECT name FROM pragma_table_xinfo(?1)");
  if (!columns) return schemaErrorFromSqlite(std::move(columns).error());
  if (auto bound = columns->bindText(1, table); !bound) return schemaErrorFromSqlite(std::move(bound).error());
  while (true) {
    auto row = columns->step();
    if (!row) return schemaErrorFromSqlite(std::move(row).error());
    if (!*row) break;
    // A name that SQLite returns as NULL reads as an empty view and is skipped below.
    const std::string name = asciiLower(columns->columnText(0));
    if (name.empty()) continue;
    // A column named after any of the three aliases makes that alias refer to the column, so the
    // probe's rowid would no longer be the real rowid.
    if (name == "rowid" || name == "_rowid_" || name == "oid") {
      return EngineError::invalidSchema(std::string(table) + " must not shadow SQLite rowid");
    }
  }
  return {};
}

Result<std::string> readModelText(const SqliteStatement& row, int column, std::string_view label) {
  if (auto present = requireColumn(row, column); !present) return std::move(present).error();
  // The storage class is checked before the bytes are read, so an INTEGER or BLOB is refused
  // rather than converted to text by SQLite.
  if (row.columnType(column) != SQLITE_TEXT) {
    return EngineError::invalidData(std::string(label) + " must contain SQLite TEXT");
  }
  const std::string_view bytes = row.columnText(column);
  // The bytes are copied only after validation, so the returned string is valid UTF-8; an empty
  // TEXT value passes.
  if (!isValidUtf8(bytes)) return EngineError::invalidData(std::string(label) + " is not valid UTF-8");
  return std::string(bytes);
}

Result<double> readModelReal(const SqliteStatement& row, int column, std::string_view label) {
  if (auto present = requireColumn(row, column); !present) return std::move(present).error();
  double value;
  switch (row.columnType(column)) {
    // The cast rounds large integers to the nearest double; 2^53 + 1 reads as 2^53.
    case SQLITE_INTEGER: value = static_cast<double>(row.columnInt64(column)); break;
    case SQLITE_FLOAT: value = row.columnDouble(column); break;
    default: return EngineError::invalidData(std::string(label) + " must contain a SQLite number");
  }
  // Only a REAL can be NaN or infinite here; every int64 converts to a finite double.
  if (!std::isfinite(value)) return EngineError::invalidData(std::string(label) + " must contain a finite number");
  return value;
}

EngineError openErrorFromSqlite(SqliteError error) { return EngineError::openModel(std::move(error.message)); }

EngineError openErrorFromIo(std::error_code error) { return EngineError::openModel(error.message()); }

EngineError queryErrorFromSqlite(SqliteError error) { return EngineError::queryFailed(std::move(error.message)); }

// Joins the table name and SQLite's text, e.g. "unigrams: no such column: backoff".
EngineError schemaErrorWithContext(std::string_view table, SqliteError error) {
  return EngineError::invalidSchema(std::string(table) + ": " + error.message);
}

}  // namespace quillmark
