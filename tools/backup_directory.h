// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_directory.h — the directory a backup is written into, opened once, so that
// creating, checking and renaming the backup all act on that one directory even
// when the path that named it is changed by another process meanwhile.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tinkle::tools {

class BackupDirectory {
 public:
  // Opens the directory part of `destination` ("." when it has none): its path is
  // resolved, then walked from the root one component at a time without following
  // any symbolic link, so a component swapped for a link during the walk fails it.
  // Search permission suffices on every folder of the path. Throws
  // "無法建立私有備份暫存檔" when the directory cannot be opened.
  explicit BackupDirectory(const std::string& destination);
  ~BackupDirectory();
  BackupDirectory(const BackupDirectory&) = delete;
  BackupDirectory& operator=(const BackupDirectory&) = delete;

  // Names the directory for the *at calls and fstat; where the platform allows it,
  // it is open for search only, so it cannot be read, changed or synchronised.
  int fd() const noexcept { return fd_; }
  const std::string& destination() const noexcept { return destination_; }
  // The last component of the destination; may be empty, "." or "..".
  const std::string& name() const noexcept { return name_; }
  // The opened directory's own status.
  const struct stat& status() const noexcept { return status_; }

  // Writes the directory's entries to disk, so that a rename into it outlasts a power
  // loss. Returns without it when the user may not read the directory: without that
  // right no descriptor can synchronise it. Throws "備份同步失敗" when it fails.
  void sync() const;

 private:
  int fd_ = -1;
  std::string destination_;
  std::string name_;
  struct stat status_ {};
};

}  // namespace tinkle::tools
