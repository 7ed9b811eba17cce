// SPDX-License-Identifier: LGPL-2.1-or-later
// temp_dir.h — a private temporary directory for one test, removed with its contents
// when the owner goes away, and the scratch directory of the whole test process.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tinkle::test_support {

class TempDir {
 public:
  // Creates a fresh directory (mode 0700) under the system's temporary directory; as
  // root, where other users cannot pass through that, in the scratch directory
  // instead (see processScratchDir). Throws std::runtime_error when it cannot.
  TempDir();
  // Removes the directory, unless this is a forked child of the process that made it.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const noexcept { return path_; }

  // The path of `name` inside the directory; nothing is created.
  std::string file(std::string_view name) const;

 private:
  friend const TempDir& processScratchDir();
  explicit TempDir(const std::string& base);

  std::string path_;
  pid_t creator_;
};

// The scratch directory of this test process, for what lives as long as the process:
// made on first use and removed with everything in it at exit, so one removal takes
// all it leaves. Other users may pass through it (mode 0711), so a child of
// runUnprivileged reaches what is handed to it there; each entry guards itself. As
// root it lies under /tmp where other users cannot pass through the system's
// temporary directory (a private TMPDIR, as libpam-tmpdir gives root).
const TempDir& processScratchDir();

// The system's temporary directory: TMPDIR, or /tmp.
std::string systemTempDirectory();

// Whether users other than the owner may pass through `dir` and every folder above it.
bool othersCanPass(const std::string& dir);

}  // namespace tinkle::test_support
