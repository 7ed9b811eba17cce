// SPDX-License-Identifier: LGPL-2.1-or-later
// cangjie_source.cpp — reading the Cangjie code table database through SQLite.
#include "data/generator/cangjie_source.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>

#include "data/generator/source_lines.h"
#include "shared/c_ptr.h"

namespace tinkle::data {
namespace {

using Database = quillmark::CPtr<sqlite3, sqlite3_close_v2>;
using Statement = quillmark::CPtr<sqlite3_stmt, sqlite3_finalize>;

// Uses the byte count rather than the NUL terminator, so embedded NULs survive. A NULL column
// gives an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

class Reader {
 public:
  // Missing paths and non-regular files are refused before SQLite sees them.
  explicit Reader(const std::string& path) : path_(path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      throw DataError("cannot open source file " + path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // db_ takes the handle before rc is checked, so it is closed on failure and fail() can still
    // read its error message.
    db_.reset(raw);
    if (rc != SQLITE_OK) fail();
  }

  // Runs `sql` with `parameter` bound to ?1 when given, calling `row` for each result row.
  template <typename Row>
  void each(const char* sql, std::optional<int> parameter, Row&& row) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    // Owned before the prepare result is checked, so the statement is finalized even when fail()
    // throws.
    Statement statement(raw);
    if (prepared != SQLITE_OK) fail();
    if (parameter && sqlite3_bind_int(raw, 1, *parameter) != SQLITE_OK) fail();
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    // Any step result other than SQLITE_DONE after the rows is an error and throws.
    if (rc != SQLITE_DONE) fail();
  }

 private:
  [[noreturn]] void fail() const {
    throw DataError(path_ + ": not a Cangjie code table database: " + sqlite3_errmsg(db_.get()));
  }

  std::string path_;
  Database db_;
};

// A code is one to five lowercase ASCII letters.
bool isCode(const std::string& code) {
  return !code.empty() && code.size() <= 5 && code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

}  // namespace

CangjieSource readCangjieSource(const std::string& path, int version) {
  CangjieSource source;
  Reader reader(path);
  // Codes come most frequent first, with ties ordered by character index and then rowid, so the
  // order of source.codes is deterministic.
  reader.each(
      "SELECT chars.chchar, codes.code FROM codes JOIN chars ON chars.char_index = codes.char_index "
      "WHERE codes.version = ?1 ORDER BY codes.frequency DESC, codes.char_index, codes.rowid",
      version, [&](sqlite3_stmt* row) {
        CodedCharacter coded{columnText(row, 0), columnText(row, 1)};
        if (coded.text.empty() || !isCode(coded.code)) {
          throw DataError(path + ": malformed code \"" + coded.code + "\" for \"" + coded.text + "\"");
        }
        source.codes.push_back(std::move(coded));
      });
  // A character may land in both sets: the text is copied into big5 before it is moved into hkscs.
  reader.each("SELECT chchar, big5, hkscs FROM chars", std::nullopt, [&](sqlite3_stmt* row) {
    std::string text = columnText(row, 0);
    if (sqlite3_column_int(row, 1) != 0) source.big5.insert(text);
    if (sqlite3_column_int(row, 2) != 0) source.hkscs.insert(std::move(text));
  });
  // Checked after both queries have run, so a version with no codes still fails here even if the
  // chars query succeeded.
  if (source.codes.empty()) throw DataError(path + ": no codes of Cangjie version " + std::to_string(version));
  return source;
}

}  // namespace tinkle::data
