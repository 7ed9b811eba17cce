// SPDX-License-Identifier: LGPL-2.1-or-later
// model_database.h — the read-only model database: opening, the schema check, the
// column readers every model query reads values through, and the conversions of
// SQLite and system failures into EngineError shared by the storage code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/json/engine_error.h"
#include "engine/json/result.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// The three code tables of the model.
enum class CinTable : std::uint8_t { Bopomofo = 0, Cangjie = 1, Simplex = 2 };

// The SQL name of the table: "Mandarin-bpmf-cin", "Generic-cj-cin" or "Generic-simplex-cin".
std::string_view cinTableName(CinTable table);

// A read-only, query-only connection to a model whose schema has passed
// checkModelSchema. Only open() makes one.
class ModelDatabase {
 public:
  // Opens the model file at `path`: the file must exist and be a regular file;
  // it is opened by its canonical path read-only, as an immutable file and
  // without the connection mutex, confirmed read-only, set to
  // "PRAGMA query_only = ON;" and checked.
  // Missing files and SQLite failures are OpenModel; a path naming anything
  // but a regular file is InvalidInput; schema faults come from checkModelSchema.
  static Result<ModelDatabase> open(std::string_view path);

  SqliteConnection& connection() noexcept { return connection_; }

 private:
  explicit ModelDatabase(SqliteConnection connection) noexcept : connection_(std::move(connection)) {}

  SqliteConnection connection_;
};

// Verifies unigrams, bigrams and the three CIN tables in that order and returns
// the first failure unchanged. Issues reading statements only.
Result<void> checkModelSchema(SqliteConnection& model);

// Verifies one table: an ordinary table of that exact name, with a rowid, with
// every column `probe` selects, and with no column (generated ones included)
// named rowid, _rowid_ or oid (ASCII case folded). `probe` is a fixed "SELECT ... WHERE 0" text; it is
// prepared but never run. Every failure is InvalidSchema.
Result<void> checkModelTable(SqliteConnection& model, std::string_view table, std::string_view probe);

// Reads a column of the current row as owned text. The value must be of storage
// class TEXT and valid UTF-8; `label` names it in InvalidData messages. A column
// outside the row is QueryFailed.
Result<std::string> readModelText(const SqliteStatement& row, int column, std::string_view label);

// Reads a column of the current row as a finite double (INTEGER is converted,
// REAL taken as is). Other classes and non-finite values are InvalidData.
Result<double> readModelReal(const SqliteStatement& row, int column, std::string_view label);

EngineError openErrorFromSqlite(SqliteError error);                             // OpenModel, SQLite's text
EngineError openErrorFromIo(std::error_code error);                             // OpenModel, the system's text
EngineError queryErrorFromSqlite(SqliteError error);                            // QueryFailed, SQLite's text
EngineError schemaErrorWithContext(std::string_view table, SqliteError error);  // InvalidSchema "{table}: {text}"

}  // namespace quillmark
