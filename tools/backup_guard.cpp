// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_guard.cpp — alias tests of a backup destination against the databases.
#include "tools/backup_guard.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "linux_ime/quillmark_session.h"
#include "tools/backup_directory.h"
#include "tools/data_paths.h"

namespace tinkle::tools {
namespace {

namespace fs = std::filesystem;

// The empty suffix comes first, so each protected path is tested as itself and then with each
// SQLite side-file suffix, giving four candidates per path.
constexpr const char* kSideFileSuffixes[] = {"", "-wal", "-shm", "-journal"};
constexpr char kNotPlainFile[] = "備份目的地不可為空或符號連結";
constexpr char kProtected[] = "備份不可覆蓋模型、使用者資料庫或其別名";
constexpr char kNotRegularFile[] = "備份目的地必須是一般檔案";

// An unset variable gives an empty string, which protectedDatabasePaths handles like absence: an
// empty XDG_DATA_HOME is not absolute and an empty HOME is skipped.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Same file by resolved path (the file need not exist) or by device and inode.
bool aliases(const fs::path& destination, const fs::path& candidate) {
  // weakly_canonical resolves the existing prefix and keeps the rest lexically, so a destination
  // not yet created still matches a protected path spelled differently, such as
  // "dir/../quillmark-user.db". When either resolution fails, that test is skipped. The
  // device-and-inode test then needs both files to exist; any error there counts as no alias.
  std::error_code destinationError;
  std::error_code candidateError;
  const fs::path resolvedDestination = fs::weakly_canonical(destination, destinationError);
  const fs::path resolvedCandidate = fs::weakly_canonical(candidate, candidateError);
  if (!destinationError && !candidateError && resolvedDestination == resolvedCandidate) return true;
  std::error_code equivalentError;
  return fs::equivalent(destination, candidate, equivalentError) && !equivalentError;
}

// Two stat results name one file only when both the device and the inode agree; the inode alone
// can repeat across file systems.
bool sameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The protected file `candidate` is the entry `name` of the opened directory, or
// the entry exists and is that file under another name.
bool protects(const fs::path& candidate, const BackupDirectory& directory, const struct stat* entry) {
  // The first test uses the candidate's directory, resolved by stat through links and compared
  // with the opened directory, plus the bare name. It therefore catches a destination that would
  // become the database, even when that file does not exist yet. The second test catches an
  // existing entry that is the database under another name, such as a hard link.
  struct stat status {};
  fs::path parent = candidate.parent_path();
  if (parent.empty()) parent = ".";
  if (candidate.filename() == directory.name() && ::stat(parent.c_str(), &status) == 0 &&
      sameNode(status, directory.status())) {
    return true;
  }
  return entry && ::stat(candidate.c_str(), &status) == 0 && sameNode(status, *entry);
}

}  // namespace

// For example, HOME=/home/u adds "/home/u/.local/share/marigold-tinkle/quillmark-user.db" even
// when it is the same as the default user database path; duplicates only repeat a check.
std::vector<std::string> protectedDatabasePaths(const std::string& modelPath) {
  std::vector<std::string> paths{modelPath, linux_ime::QuillmarkSession::defaultUserDatabasePath(),
                                 modelPathIn(kDefaultDataDirectory)};
  // A relative XDG_DATA_HOME counts as unset: it names no fixed place.
  if (const std::string data = environment("XDG_DATA_HOME"); fs::path(data).is_absolute()) {
    paths.push_back(fs::path(data) / "marigold-tinkle" / "quillmark-user.db");
  }
  if (const std::string home = environment("HOME"); !home.empty()) {
    paths.push_back(fs::path(home) / ".local/share/marigold-tinkle" / "quillmark-user.db");
  }
  // Removes empty entries, such as an empty modelPath, so that no empty candidate plus a suffix is
  // compared.
  std::erase(paths, std::string());
  return paths;
}

// symlink_status does not follow a final link, so a link is refused here before any alias test
// could resolve it to a harmless target.
void guardBackupDestination(const std::string& destination, const std::string& modelPath) {
  if (destination.empty()) throw std::runtime_error(kNotPlainFile);
  std::error_code statusError;
  const fs::file_status status = fs::symlink_status(destination, statusError);
  if (status.type() == fs::file_type::symlink) throw std::runtime_error(kNotPlainFile);
  // A missing destination is allowed to continue, because the export then creates it; any other
  // status error is reported as is.
  if (statusError && status.type() != fs::file_type::not_found) {
    throw fs::filesystem_error("cannot read the backup destination's status", destination, statusError);
  }
  for (const std::string& path : protectedDatabasePaths(modelPath)) {
    for (const char* suffix : kSideFileSuffixes) {
      if (aliases(destination, path + suffix)) throw std::runtime_error(kProtected);
    }
  }
  // A FIFO or a device would be replaced by the rename, a directory not written.
  if (!statusError && status.type() != fs::file_type::regular) throw std::runtime_error(kNotRegularFile);
}

// Checks the very entry the rename will replace, through the opened directory's descriptor rather
// than the path. An empty name comes from a destination ending in "/".
void guardBackupEntry(const BackupDirectory& directory, const std::string& modelPath) {
  const std::string& name = directory.name();
  if (name.empty() || name == "." || name == "..") throw std::runtime_error(kNotRegularFile);
  struct stat entry {};
  const bool exists = ::fstatat(directory.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  // errno is read only when fstatat failed. ENOENT means the backup will be a new entry and
  // passes.
  if (const int error = exists ? 0 : errno; error != 0 && error != ENOENT) {
    throw fs::filesystem_error("cannot read the backup destination's status", directory.destination(),
                               std::error_code(error, std::generic_category()));
  }
  if (exists && S_ISLNK(entry.st_mode)) throw std::runtime_error(kNotPlainFile);
  for (const std::string& path : protectedDatabasePaths(modelPath)) {
    for (const char* suffix : kSideFileSuffixes) {
      // Without an existing entry, only the test by directory and name applies.
      if (protects(path + suffix, directory, exists ? &entry : nullptr)) throw std::runtime_error(kProtected);
    }
  }
  if (exists && !S_ISREG(entry.st_mode)) throw std::runtime_error(kNotRegularFile);
}

}  // namespace tinkle::tools
