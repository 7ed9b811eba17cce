// SPDX-License-Identifier: LGPL-2.1-or-later
// scratch_file.cpp — mkstemp beside a target file.
#include "shared/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace quillmark {

std::string createScratchFileBeside(const std::string& path, std::string_view prefix, std::error_code& error) {
  // The prefix and six X's replace the file name, so "/data/user.db" with prefix ".user.db-"
  // becomes "/data/.user.db-XXXXXX", which mkstemp fills in place.
  std::string name = std::filesystem::path(path).replace_filename(std::string(prefix) + "XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return {};
  }
  const bool ok = ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // The cause is taken from errno before close runs, since close could change errno.
  error = ok ? std::error_code{} : std::error_code(errno, std::generic_category());
  ::close(fd);
  if (ok) return name;
  ::unlink(name.c_str());
  return {};
}

}  // namespace quillmark
