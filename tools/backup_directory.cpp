// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_directory.cpp — opening the backup's directory by a walk that follows no link.
#include "tools/backup_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

using MallocText = quillmark::CPtr<char, std::free>;

// The directory `canonical` names, opened component by component from the root with
// O_NOFOLLOW: each step opens what is there now and never a link's target.
int openWithoutLinks(std::string_view canonical) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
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
  std::string parent = fs::path(destination).parent_path().string();
  if (parent.empty()) parent = ".";
  const MallocText canonical(::realpath(parent.c_str(), nullptr));
  if (!canonical) throw std::runtime_error(kNoTemporary);
  fd_ = openWithoutLinks(canonical.get());
  if (fd_ < 0 || ::fstat(fd_, &status_) != 0) {
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error(kNoTemporary);
  }
}

BackupDirectory::~BackupDirectory() { ::close(fd_); }

}  // namespace tinkle::tools
