// backup_guard.cpp — alias tests of a backup destination against the databases.
#include "tools/backup_guard.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "linux_ime/quillmark_session.h"
#include "tools/data_paths.h"

namespace tinkle::tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSideFileSuffixes[] = {"", "-wal", "-shm", "-journal"};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Same file by resolved path (the file need not exist) or by device and inode.
bool aliases(const fs::path& destination, const fs::path& candidate) {
  std::error_code destinationError;
  std::error_code candidateError;
  const fs::path resolvedDestination = fs::weakly_canonical(destination, destinationError);
  const fs::path resolvedCandidate = fs::weakly_canonical(candidate, candidateError);
  if (!destinationError && !candidateError && resolvedDestination == resolvedCandidate) return true;
  std::error_code equivalentError;
  return fs::equivalent(destination, candidate, equivalentError) && !equivalentError;
}

}  // namespace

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
  std::erase(paths, std::string());
  return paths;
}

void guardBackupDestination(const std::string& destination, const std::string& modelPath) {
  constexpr char kNotPlainFile[] = "備份目的地不可為空或符號連結";
  if (destination.empty()) throw std::runtime_error(kNotPlainFile);
  std::error_code statusError;
  const fs::file_status status = fs::symlink_status(destination, statusError);
  if (status.type() == fs::file_type::symlink) throw std::runtime_error(kNotPlainFile);
  if (statusError && status.type() != fs::file_type::not_found) {
    throw fs::filesystem_error("cannot read the backup destination's status", destination, statusError);
  }
  for (const std::string& path : protectedDatabasePaths(modelPath)) {
    for (const char* suffix : kSideFileSuffixes) {
      if (aliases(destination, path + suffix)) {
        throw std::runtime_error("備份不可覆蓋模型、使用者資料庫或其別名");
      }
    }
  }
}

}  // namespace tinkle::tools
