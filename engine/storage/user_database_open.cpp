// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database_open.cpp — the opening sequence of a session's user database.
#include "engine/storage/user_database_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/storage/model_database.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_files.h"
#include "shared/scratch_file.h"

namespace quillmark {
namespace {

constexpr std::string_view kDistinctFromModel = "user database must differ from shared model";

std::error_code lastSystemError() { return {errno, std::generic_category()}; }

// Removes a private file this call made, with the journal a failed schema write may leave.
void removeScratchFile(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink((path + "-journal").c_str());
}

Result<void> writeNewSchema(const std::string& path) {
  auto connection = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  return createUserSchema(*connection);
}

// Builds a complete new database under a scratch name and links it into place
// in one step, so that no other opener, and no crash, ever finds the path
// naming a file without its schema. False when another opener's file got
// there first; the caller then opens that one as an existing database.
Result<bool> createDatabaseFile(const std::string& path) {
  std::error_code scratchError;
  const std::string scratch = createScratchFileBeside(path, ".quillmark-new-", scratchError);
  if (scratchError) return openErrorFromIo(scratchError);
  if (auto schema = writeNewSchema(scratch); !schema) {
    removeScratchFile(scratch);
    return std::move(schema).error();
  }
  const bool linked = ::link(scratch.c_str(), path.c_str()) == 0;
  const int linkErrno = errno;
  removeScratchFile(scratch);
  if (linked) return true;
  if (linkErrno == EEXIST) return false;
  return openErrorFromIo({linkErrno, std::generic_category()});
}

// Steps that run on an existing file before anything may write to it; the
// examination connection is closed whatever the outcome.
Result<void> examineExistingFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return openErrorFromIo(lastSystemError());
  if (!S_ISREG(status.st_mode)) return EngineError::invalidInput("user database must be a regular file");
  auto source = openExistingForExamination(path);
  if (!source) return std::move(source).error();
  // One read transaction: one file lock for all the checks, not one per statement.
  SqliteReadTransaction examination(*source);
  if (auto refused = rejectModelDatabase(*source); !refused) return refused;
  if (auto verified = verifyUserSchema(*source); !verified) return verified;
  if (auto loaded = loadUserData(*source); !loaded) return std::move(loaded).error();
  return {};
}

// A missing file is created; an existing one, or one another opener has just
// created, is examined.
Result<void> createOrExamine(const std::string& path) {
  struct stat linkStatus {};
  if (lstat(path.c_str(), &linkStatus) != 0) {
    if (errno != ENOENT) return openErrorFromIo(lastSystemError());
    auto created = createDatabaseFile(path);
    if (!created) return std::move(created).error();
    if (*created) return {};
  }
  return examineExistingFile(path);
}

// Opens the canonical user path for writing and checks its schema and data.
Result<SqliteConnection> openWritable(const std::string& canonicalUser) {
  auto connection = SqliteConnection::open(canonicalUser, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  // SQLite quietly opens a write-protected file read-only; every later write would fail.
  auto readOnly = connection->mainIsReadOnly();
  if (!readOnly) return openErrorFromSqlite(std::move(readOnly).error());
  if (*readOnly) return EngineError::openModel("user database is read-only");
  if (auto busy = connection->setBusyTimeout(kUserWriteBusyTimeoutMs); !busy) {
    return queryErrorFromSqlite(std::move(busy).error());
  }
  {
    SqliteReadTransaction checks(*connection);
    if (auto verified = verifyUserSchema(*connection); !verified) return std::move(verified).error();
    if (auto loaded = loadUserData(*connection); !loaded) return std::move(loaded).error();
  }
  return std::move(*connection);
}

}  // namespace

Result<UserDatabase> openUserDatabase(std::string_view userPathText, std::string_view modelPathText) {
  auto userPath = databasePathFromText(userPathText);
  if (!userPath) return std::move(userPath).error();
  auto modelPath = databasePathFromText(modelPathText);
  if (!modelPath) return std::move(modelPath).error();
  auto canonicalModel = canonicalPath(*modelPath);
  if (!canonicalModel) return std::move(canonicalModel).error();
  if (auto distinct = requireDistinctFiles(*userPath, *canonicalModel, kDistinctFromModel); !distinct) {
    return std::move(distinct).error();
  }
  if (auto ready = onUserDatabase(createOrExamine(*userPath)); !ready) return std::move(ready).error();

  auto canonicalUser = onUserDatabase(canonicalPath(*userPath));
  if (!canonicalUser) return std::move(canonicalUser).error();
  if (auto distinct = requireDistinctFiles(*canonicalUser, *canonicalModel, kDistinctFromModel); !distinct) {
    return std::move(distinct).error();
  }
  auto connection = onUserDatabase(openWritable(*canonicalUser));
  if (!connection) return std::move(connection).error();
  return UserDatabase{std::move(*canonicalUser), std::move(*canonicalModel), std::move(*connection)};
}

Result<UserDatabase> openMemoryUserDatabase() {
  auto connection = SqliteConnection::open(
      ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  if (auto schema = createUserSchema(*connection); !schema) return std::move(schema).error();
  return UserDatabase{std::nullopt, std::nullopt, std::move(*connection)};
}

}  // namespace quillmark
