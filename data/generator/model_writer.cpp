// SPDX-License-Identifier: LGPL-2.1-or-later
// model_writer.cpp — the model database schema and its rows, through SQLite.
#include "data/generator/model_writer.h"

#include <sqlite3.h>

#include <cstdio>

#include "data/generator/output_files.h"
#include "data/generator/source_lines.h"
#include "shared/c_ptr.h"

namespace tinkle::data {
namespace {

using Database = quillmark::CPtr<sqlite3, sqlite3_close_v2>;
using Statement = quillmark::CPtr<sqlite3_stmt, sqlite3_finalize>;

// No table has a primary key or constraint beyond NOT NULL, so rows take rowids in insertion
// order. The row vectors are already in that order.
constexpr const char* kSchema = R"sql(
CREATE TABLE unigrams (qstring TEXT NOT NULL, current TEXT NOT NULL, probability REAL NOT NULL, backoff REAL NOT NULL);
CREATE TABLE bigrams (qstring TEXT NOT NULL, previous TEXT NOT NULL, current TEXT NOT NULL, probability REAL NOT NULL);
CREATE TABLE "Mandarin-bpmf-cin" (key TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE "Generic-cj-cin" (key TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE "Generic-simplex-cin" (key TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE "Punctuations-cj-halfwidth-cin" (key TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE "Punctuations-cj-mixedwidth-cin" (key TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE associated_phrases (headchar TEXT NOT NULL, data TEXT NOT NULL, source TEXT NOT NULL);
CREATE TABLE collection_names (source TEXT NOT NULL, display TEXT NOT NULL, sortorder INTEGER NOT NULL);
)sql";

// Built after the rows are in, which is faster than keeping them up to date.
constexpr const char* kIndexes = R"sql(
CREATE INDEX unigrams_qstring ON unigrams (qstring);
-- Turns the bigram-learning start-up scan for the highest probability into one lookup.
CREATE INDEX unigrams_probability ON unigrams (probability);
CREATE INDEX bigrams_qstring ON bigrams (qstring);
CREATE INDEX "Mandarin-bpmf-cin_key" ON "Mandarin-bpmf-cin" (key);
CREATE INDEX "Generic-cj-cin_key" ON "Generic-cj-cin" (key);
CREATE INDEX "Generic-simplex-cin_key" ON "Generic-simplex-cin" (key);
CREATE INDEX "Punctuations-cj-halfwidth-cin_key" ON "Punctuations-cj-halfwidth-cin" (key);
CREATE INDEX "Punctuations-cj-mixedwidth-cin_key" ON "Punctuations-cj-mixedwidth-cin" (key);
CREATE INDEX associated_phrases_headchar_source ON associated_phrases (headchar, source);
)sql";

class Writer {
 public:
  // Opened without SQLITE_OPEN_CREATE, so the path must already exist. The handle is stored before
  // rc is checked, so fail can read its error message and CPtr closes it on the way out.
  explicit Writer(const std::string& path) : path_(path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) fail();
  }

  void exec(const char* sql) {
    // Runs every statement of the string in turn and stops at the first error.
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }

  // Inserts each row through one prepared statement; `bind` binds a row's columns.
  template <typename Row, typename Bind>
  void insert(const char* sql, const std::vector<Row>& rows, Bind&& bind) {
    sqlite3_stmt* raw = nullptr;
    // A length of -1 reads the SQL up to its terminating NUL.
    const int prepared = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    // The statement is wrapped before prepared is checked, so it is finalized when fail throws.
    Statement statement(raw);
    if (prepared != SQLITE_OK) fail();
    for (const Row& row : rows) {
      // The binder sets every column of the row again, so values from the previous row are not
      // left behind.
      bind(raw, row);
      if (sqlite3_step(raw) != SQLITE_DONE) fail();
      // Returns the statement to its start so it can run for the next row.
      sqlite3_reset(raw);
    }
  }

  void close() {
    // Close fails while a statement is still unfinalized, but each insert finalizes its own. On
    // success the handle is released so CPtr does not close it a second time.
    if (sqlite3_close(db_.get()) != SQLITE_OK) fail();
    db_.release();
  }

 private:
  [[noreturn]] void fail() const {
    throw DataError("cannot write the model database " + path_ + ": " + sqlite3_errmsg(db_.get()));
  }

  std::string path_;
  Database db_;
};

void bindText(sqlite3_stmt* statement, int column, const std::string& text) {
  // SQLITE_STATIC makes SQLite use the bytes without copying them. This holds because the row's
  // string outlives the step and the reset that follow.
  sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void insertCin(Writer& writer, const char* sql, const std::vector<CinRow>& rows) {
  writer.insert(sql, rows, [](sqlite3_stmt* s, const CinRow& row) {
    bindText(s, 1, row.key);
    bindText(s, 2, row.value);
  });
}

void fill(Writer& writer, const ModelContent& content) {
  // The file is private to this run until it is renamed, so nothing needs a journal.
  writer.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;");
  writer.exec(kSchema);
  writer.insert("INSERT INTO unigrams VALUES (?1, ?2, ?3, ?4)", content.unigrams,
                [](sqlite3_stmt* s, const UnigramRow& row) {
                  bindText(s, 1, row.qstring);
                  bindText(s, 2, row.current);
                  sqlite3_bind_double(s, 3, row.probability);
                  sqlite3_bind_double(s, 4, row.backoff);
                });
  writer.insert("INSERT INTO bigrams VALUES (?1, ?2, ?3, ?4)", content.bigrams,
                [](sqlite3_stmt* s, const BigramRow& row) {
                  bindText(s, 1, row.qstring);
                  bindText(s, 2, row.previous);
                  bindText(s, 3, row.current);
                  sqlite3_bind_double(s, 4, row.probability);
                });
  insertCin(writer, R"(INSERT INTO "Mandarin-bpmf-cin" VALUES (?1, ?2))", content.bopomofo);
  insertCin(writer, R"(INSERT INTO "Generic-cj-cin" VALUES (?1, ?2))", content.cangjie);
  insertCin(writer, R"(INSERT INTO "Generic-simplex-cin" VALUES (?1, ?2))", content.simplex);
  insertCin(writer, R"(INSERT INTO "Punctuations-cj-halfwidth-cin" VALUES (?1, ?2))", content.halfWidthPunctuation);
  insertCin(writer, R"(INSERT INTO "Punctuations-cj-mixedwidth-cin" VALUES (?1, ?2))", content.mixedWidthPunctuation);
  writer.insert("INSERT INTO associated_phrases VALUES (?1, ?2, ?3)", content.associatedPhrases,
                [](sqlite3_stmt* s, const AssociatedRow& row) {
                  bindText(s, 1, row.headchar);
                  bindText(s, 2, row.data);
                  bindText(s, 3, row.source);
                });
  writer.insert("INSERT INTO collection_names VALUES (?1, ?2, ?3)", content.collections,
                [](sqlite3_stmt* s, const CollectionRow& row) {
                  bindText(s, 1, row.source);
                  bindText(s, 2, row.display);
                  sqlite3_bind_int64(s, 3, row.sortorder);
                });
  // Indexes are built inside the same transaction, after the last insert.
  writer.exec(kIndexes);
  // ANALYZE runs after the commit and stores statistics for the query planner in the file.
  writer.exec("COMMIT; ANALYZE;");
}

}  // namespace

void writeModelDatabase(const std::string& path, const ModelContent& content) {
  // Everything goes to a temporary path, and replaceFile runs only after writing has succeeded, so
  // the target is never left half written.
  const std::string temporary = temporaryFileBeside(path);
  try {
    Writer writer(temporary);
    fill(writer, content);
    writer.close();
  } catch (...) {
    // Any failure removes the temporary file before rethrowing. The Writer has already gone out of
    // scope, so its handle has been closed.
    std::remove(temporary.c_str());
    throw;
  }
  replaceFile(temporary, path);
}

}  // namespace tinkle::data
