// SPDX-License-Identifier: LGPL-2.1-or-later
// temp_dir.cpp — creating and removing the private test directories.
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

// Root's test directories must be ones a child of runUnprivileged can reach.
bool tempDirectoryClosedToOthers() { return ::geteuid() == 0 && !othersCanPass(systemTempDirectory()); }

}  // namespace

TempDir::TempDir() : TempDir(tempDirectoryClosedToOthers() ? processScratchDir().path() : systemTempDirectory()) {}

TempDir::TempDir(const std::string& base) : creator_(::getpid()) {
  std::string templ = (fs::path(base) / "tinkle-test-XXXXXX").string();
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory in " + base);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  if (::getpid() != creator_) return;  // a forked child leaves its parent's files alone
  std::error_code ec;
  fs::remove_all(path_, ec);  // best effort: a destructor must not throw
}

std::string TempDir::file(std::string_view name) const { return (fs::path(path_) / name).string(); }

const TempDir& processScratchDir() {
  // Destroyed, and so removed, at exit.
  static const TempDir scratch(tempDirectoryClosedToOthers() && othersCanPass("/tmp") ? "/tmp" : systemTempDirectory());
  static const bool passable = ::chmod(scratch.path().c_str(), 0711) == 0;
  if (!passable) throw std::runtime_error("cannot let other users pass through " + scratch.path());
  return scratch;
}

std::string systemTempDirectory() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  return ec ? "/tmp" : base.string();
}

bool othersCanPass(const std::string& dir) {
  std::error_code ec;
  const fs::path real = fs::canonical(dir, ec);  // the folders passed are those of the target of a link
  if (ec) return false;
  for (fs::path folder = real;; folder = folder.parent_path()) {
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::is_directory(status) || (status.permissions() & fs::perms::others_exec) == fs::perms::none) {
      return false;
    }
    if (folder == folder.root_path()) return true;
  }
}

}  // namespace tinkle::test_support
