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

TempDir::TempDir() : creator_(::getpid()) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "tinkle-test-XXXXXX").string();
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary directory in " + base.string());
  path_ = buffer.data();
}

TempDir::~TempDir() {
  if (::getpid() != creator_) return;  // a forked child leaves its parent's files alone
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);  // best effort: a destructor must not throw
}

std::string TempDir::file(std::string_view name) const { return (std::filesystem::path(path_) / name).string(); }

const TempDir& processScratchDir() {
  static const TempDir scratch;  // destroyed, and so removed, at exit
  static const bool passable = ::chmod(scratch.path().c_str(), 0711) == 0;
  if (!passable) throw std::runtime_error("cannot let other users pass through " + scratch.path());
  return scratch;
}

}  // namespace tinkle::test_support
