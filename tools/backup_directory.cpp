// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_directory.cpp — opening the backup's directory by a walk that follows no link.
#include "tools/backup_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "shared/c_ptr.h"

namespace tinkle::tools {
namespace {

namespace fs = std::filesystem;

constexpr char kNoTemporary[] = "無法建立私有備份暫存檔";
constexpr char kNotSynced[] = "備份同步失敗";

// Opening a folder only to name it needs search permission alone, so a folder the
// user may enter but not list (another account's 0711 home) does not stop the walk.
#if defined(O_PATH)
constexpr int kSearchOnly = O_PATH;
#elif defined(O_SEARCH)
constexpr int kSearchOnly = O_SEARCH;
#else
constexpr int kSearchOnly = O_RDONLY;
#endif

using MallocText = quillmark::CPtr<char, std::free>;

// The directory `canonical` names, opened component by component from the root with
// O_NOFOLLOW: each step opens what is there now and never a link's target.
int openWithoutLinks(std::string_view canonical) {
  constexpr int kFlags = kSearchOnly | O_DIRECTORY | O_CLOEXEC;
  int fd = ::open("/", kFlags);
  std::size_t start = 0;
  while (fd >= 0 && start < canonical.size()) {
    const std::size_t end = std::min(canonical.find('/', start), canonical.size());
    if (end > start) {
      const std::string component(canonical.substr(start, end - start));
      const int next = ::openat(fd, component.c_str(), kFlags | O_NOFOLLOW);
      ::close(fd);
      fd = next;
    }
    start = end + 1;
  }
  return fd;
}

}  // namespace

BackupDirectory::BackupDirectory(const std::string& destination)
    : destination_(destination), name_(fs::path(destination).filename().string()) {
  const fs::path parent = fs::path(destination).parent_path();
  const MallocText canonical(::realpath(parent.empty() ? "." : parent.c_str(), nullptr));
  if (!canonical) throw std::runtime_error(kNoTemporary);
  fd_ = openWithoutLinks(canonical.get());
  if (fd_ < 0 || ::fstat(fd_, &status_) != 0) {
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error(kNoTemporary);
  }
}

BackupDirectory::~BackupDirectory() { ::close(fd_); }

void BackupDirectory::sync() const {
  const int readable = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder the user may write but not read gives no descriptor that can be
  // synchronised, to this or any other program. The backup's content is on disk and
  // the rename done, so refusing would only report a backup that exists as failed;
  // the entry reaches the disk with the file system's next commit.
  if (readable < 0 && errno == EACCES) return;
  if (readable < 0) throw std::runtime_error(kNotSynced);
  // EINVAL: a file system that cannot synchronise a folder, which no caller can help.
  const bool synced = ::fsync(readable) == 0 || errno == EINVAL;
  ::close(readable);
  if (!synced) throw std::runtime_error(kNotSynced);
}

}  // namespace tinkle::tools
