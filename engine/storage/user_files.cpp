// SPDX-License-Identifier: LGPL-2.1-or-later
// user_files.cpp — path checks and the read-only examination connection.
#include "engine/storage/user_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "engine/storage/model_database.h"
#include "shared/c_ptr.h"
#include "shared/text_checks.h"

namespace quillmark {
namespace {

std::error_code lastSystemError() { return {errno, std::generic_category()}; }

using MallocText = CPtr<char, std::free>;

}  // namespace

// The NUL check matters because later calls hand c_str() to the system, which stops at the first
// NUL and would name a different file.
Result<std::string> databasePathFromText(std::string_view text) {
  if (text.empty() || containsNul(text)) {
    return EngineError::invalidInput("database path must be nonempty and contain no NUL");
  }
  return std::string(text);
}

Result<std::string> canonicalPath(const std::string& path) {
  // The system calls take C strings, which would silently cut at a NUL.
  if (containsNul(path)) return openErrorFromIo(std::make_error_code(std::errc::invalid_argument));
  // With a null buffer realpath allocates its result with malloc, which MallocText frees with
  // std::free; a null result means failure, with errno set.
  MallocText resolved(realpath(path.c_str(), nullptr));
  if (!resolved) return openErrorFromIo(lastSystemError());
  return std::string(resolved.get());
}

Result<void> requireDistinctFiles(const std::string& first, const std::string& second, std::string_view message) {
  auto firstCanonical = canonicalPath(first);
  auto secondCanonical = canonicalPath(second);
  // If either path fails to resolve, `same` stays false, so an unresolvable path counts as
  // distinct rather than as an error.
  bool same = firstCanonical && secondCanonical && *firstCanonical == *secondCanonical;
  // Comparing device and inode catches hard links, whose canonical paths differ; it is skipped for
  // NUL-holding paths because stat would read a cut-off name.
  if (!same && !containsNul(first) && !containsNul(second)) {
    struct stat a {};
    struct stat b {};
    same =
        stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  if (same) return EngineError::invalidInput(std::string(message));
  return {};
}

namespace {

// The shared body of the two query-only openings; `flags` never hold the create flag.
Result<SqliteConnection> openQueryOnly(const std::string& path, int flags) {
  if (containsNul(path)) return openErrorFromIo(std::make_error_code(std::errc::invalid_argument));
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file passes the S_ISREG check.
  if (stat(path.c_str(), &status) != 0) return openErrorFromIo(lastSystemError());
  if (!S_ISREG(status.st_mode)) return EngineError::invalidInput("source must be a regular file");
  auto canonical = canonicalPath(path);
  if (!canonical) return std::move(canonical).error();
  // The canonical path is opened, not the text the caller gave.
  auto connection = SqliteConnection::open(*canonical, flags | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  if (auto busy = connection->setBusyTimeout(kDefaultBusyTimeoutMs); !busy) {
    return queryErrorFromSqlite(std::move(busy).error());
  }
  // query_only makes every later writing statement fail, even on the read-write connection that
  // openExistingForExamination asks for.
  if (auto queryOnly = connection->execute("PRAGMA query_only=ON"); !queryOnly) {
    return queryErrorFromSqlite(std::move(queryOnly).error());
  }
  return std::move(*connection);
}

}  // namespace

Result<SqliteConnection> openImportSource(const std::string& path) { return openQueryOnly(path, SQLITE_OPEN_READONLY); }

Result<SqliteConnection> openExistingForExamination(const std::string& path) {
  return openQueryOnly(path, SQLITE_OPEN_READWRITE);
}

}  // namespace quillmark
