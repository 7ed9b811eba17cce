// user_database_open.cpp — the opening sequence of a session's user database.
#include "engine/storage/user_database_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "engine/storage/model_database.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_files.h"

namespace quillmark {
namespace {

constexpr std::string_view kDistinctFromModel = "user database must differ from shared model";

std::error_code lastSystemError() { return {errno, std::generic_category()}; }

// Identity of a file this call created; used to remove exactly that file.
struct CreatedFile {
  std::string path;
  dev_t device;
  ino_t inode;
};

// Creates the missing file exclusively and private from the first instant: the
// mode is 0600 at creation, and set again in case the umask took owner bits.
Result<CreatedFile> createPrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) return openErrorFromIo(lastSystemError());
  struct stat status {};
  const bool ok = fstat(fd, &status) == 0 && fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  const std::error_code error = ok ? std::error_code{} : lastSystemError();
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());  // nothing but this call can have used the new empty file yet
    return openErrorFromIo(error);
  }
  return CreatedFile{path, status.st_dev, status.st_ino};
}

// Removes the file this call created, unless the path now names another file.
void removeCreatedFile(const CreatedFile& file) {
  struct stat status {};
  if (lstat(file.path.c_str(), &status) != 0) return;
  if (status.st_dev != file.device || status.st_ino != file.inode) return;
  ::unlink(file.path.c_str());
}

// Steps that run on an existing file before anything may write to it; the
// read-only connection is closed whatever the outcome.
Result<void> examineExistingFile(const std::string& path) {
  auto source = openImportSource(path);
  if (!source) return std::move(source).error();
  if (auto refused = rejectModelDatabase(*source); !refused) return refused;
  if (auto verified = verifyUserSchema(*source); !verified) return verified;
  if (auto loaded = loadUserData(*source); !loaded) return std::move(loaded).error();
  return {};
}

// Opens the canonical user path for writing and brings it to a verified schema.
// `schemaCommitted` tells the caller whether this call committed a new schema.
Result<SqliteConnection> openWritable(const std::string& canonicalUser, bool create, bool& schemaCommitted) {
  auto connection = SqliteConnection::open(canonicalUser, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  if (auto busy = connection->setBusyTimeout(kUserWriteBusyTimeoutMs); !busy) {
    return queryErrorFromSqlite(std::move(busy).error());
  }
  if (create) {
    if (auto schema = createUserSchema(*connection); !schema) return std::move(schema).error();
    schemaCommitted = true;
  }
  if (auto verified = verifyUserSchema(*connection); !verified) return std::move(verified).error();
  if (auto loaded = loadUserData(*connection); !loaded) return std::move(loaded).error();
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

  std::optional<CreatedFile> created;
  struct stat linkStatus {};
  if (lstat(userPath->c_str(), &linkStatus) != 0) {
    if (errno != ENOENT) return openErrorFromIo(lastSystemError());
    auto file = createPrivateFile(*userPath);
    if (!file) return std::move(file).error();
    created = std::move(*file);
  } else {
    struct stat status {};
    if (stat(userPath->c_str(), &status) != 0) return openErrorFromIo(lastSystemError());
    if (!S_ISREG(status.st_mode)) return EngineError::invalidInput("user database must be a regular file");
    if (auto examined = examineExistingFile(*userPath); !examined) return std::move(examined).error();
  }

  bool schemaCommitted = false;
  auto opened = [&]() -> Result<UserDatabase> {
    auto canonicalUser = canonicalPath(*userPath);
    if (!canonicalUser) return std::move(canonicalUser).error();
    if (auto distinct = requireDistinctFiles(*canonicalUser, *canonicalModel, kDistinctFromModel); !distinct) {
      return std::move(distinct).error();
    }
    auto connection = openWritable(*canonicalUser, created.has_value(), schemaCommitted);
    if (!connection) return std::move(connection).error();
    return UserDatabase{std::move(*canonicalUser), std::move(*canonicalModel), std::move(*connection)};
  }();
  // The connection is closed by now; an empty file left behind would be refused
  // as foreign at every later opening.
  if (!opened && created && !schemaCommitted) removeCreatedFile(*created);
  return opened;
}

Result<UserDatabase> openMemoryUserDatabase() {
  auto connection = SqliteConnection::open(
      ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return openErrorFromSqlite(std::move(connection).error());
  if (auto schema = createUserSchema(*connection); !schema) return std::move(schema).error();
  return UserDatabase{std::nullopt, std::nullopt, std::move(*connection)};
}

}  // namespace quillmark
