// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database_fixture.cpp — building and opening user databases for tests.
#include "tests/support/user_database_fixture.h"

#include <filesystem>
#include <stdexcept>

namespace tinkle::test_support {
namespace {

// Opens without SQLITE_OPEN_CREATE, so a missing path is an error rather than a new empty
// database; runSql, queryInteger and openUserDatabaseHandle each get a fresh connection of their
// own from it.
quillmark::SqliteConnection openExisting(const std::string& path) {
  auto connection = quillmark::SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (!connection) throw std::runtime_error("cannot open " + path + ": " + connection.error().message);
  return std::move(*connection);
}

}  // namespace

void buildUserDatabase(const std::string& path, std::string_view edit) {
  // The check makes a second build on the same path throw instead of adding the schema to a file
  // that may already hold rows.
  if (std::filesystem::exists(path)) throw std::runtime_error("database already exists: " + path);
  auto connection =
      quillmark::SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (!connection) throw std::runtime_error("cannot create " + path + ": " + connection.error().message);
  // The schema goes in before `edit`, so the edit can insert into or alter the user tables.
  if (auto schema = quillmark::createUserSchema(*connection); !schema) {
    throw std::runtime_error("cannot create the user schema: " + schema.error().toString());
  }
  // With no edit the file holds just the schema.
  if (edit.empty()) return;
  if (auto edited = connection->execute(edit); !edited) {
    throw std::runtime_error("edit failed on " + path + ": " + edited.error().message);
  }
}

quillmark::UserDatabase openUserDatabaseHandle(const std::string& path) {
  quillmark::SqliteConnection connection = openExisting(path);
  // The busy wait is set before the handle is returned, so writes through it wait on a lock held
  // by another connection to the same file, such as a session's, for the engine's
  // kUserWriteBusyTimeoutMs.
  if (auto busy = connection.setBusyTimeout(quillmark::kUserWriteBusyTimeoutMs); !busy) {
    throw std::runtime_error("cannot set the busy wait: " + busy.error().message);
  }
  // The handle takes ownership of the connection; its second field is given std::nullopt.
  return quillmark::UserDatabase{path, std::nullopt, std::move(connection)};
}

void runSql(const std::string& path, std::string_view script) {
  quillmark::SqliteConnection connection = openExisting(path);
  if (auto done = connection.execute(script); !done) {
    throw std::runtime_error("SQL failed on " + path + ": " + done.error().message);
  }
}

long long queryInteger(const std::string& path, std::string_view query) {
  quillmark::SqliteConnection connection = openExisting(path);
  // Only the first row is stepped and only column 0 read; any later rows are ignored.
  auto stmt = quillmark::SqliteStatement::prepare(connection, query);
  if (!stmt) throw std::runtime_error("cannot prepare: " + stmt.error().message);
  auto row = stmt->step();
  // `!row` is a failed step, `!*row` a step that produced no row; both throw.
  if (!row || !*row) throw std::runtime_error("query gave no row");
  return stmt->columnInt64(0);
}

}  // namespace tinkle::test_support
