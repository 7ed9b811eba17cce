// SPDX-License-Identifier: LGPL-2.1-or-later
// temp_dir.h — a private temporary directory for one test, removed with its contents
// when the owner goes away.
#pragma once

#include <string>
#include <string_view>

namespace tinkle::test_support {

class TempDir {
 public:
  // Creates a fresh directory (mode 0700) under the system's temporary directory.
  // Throws std::runtime_error when it cannot.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const noexcept { return path_; }

  // The path of `name` inside the directory; nothing is created.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace tinkle::test_support
