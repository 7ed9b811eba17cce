// SPDX-License-Identifier: LGPL-2.1-or-later
// unprivileged.cpp — dropping to an ordinary user in a forked child, and copies of
// build files that such a child can read.
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kFallbackNobody = 65534;
constexpr fs::perms kRead = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadAndSearch = kRead | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

void handOverTree(const char* root, uid_t uid, gid_t gid) {
  if (root == nullptr || *root == '\0') return;
  if (::chown(root, uid, gid) != 0) _exit(3);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (::lchown(it->path().c_str(), uid, gid) != 0) _exit(3);
  }
  if (ec) _exit(3);
}

// Gives up root for good: supplementary groups, then the group, then the user.
void dropToNobody(const char* handOver, const std::string& ownTemp) {
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : kFallbackNobody;
  const gid_t gid = nobody ? nobody->pw_gid : kFallbackNobody;
  handOverTree(handOver, uid, gid);
  handOverTree(ownTemp.c_str(), uid, gid);
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(4);
  if (::setuid(0) == 0) _exit(4);  // the drop must not be undoable
}

// Lets every user read `path`, and search or run it where its owner may. Copies hold
// no symbolic links: fs::copy follows them.
void openToAll(const fs::path& path) {
  const fs::file_status status = fs::status(path);
  const bool searchable = fs::is_directory(status) || (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
  fs::permissions(path, searchable ? kReadAndSearch : kRead, fs::perm_options::add);
}

// Whether any user may reach and read `path`: every folder above it searchable by
// others, and everything in it readable (folders also searchable) by others.
bool readableByOthers(const fs::path& path) {
  auto open = [](const fs::path& entry) {
    const fs::file_status status = fs::status(entry);
    const bool search = (status.permissions() & fs::perms::others_exec) != fs::perms::none;
    const bool read = (status.permissions() & fs::perms::others_read) != fs::perms::none;
    return read && (search || !fs::is_directory(status));
  };
  const fs::path absolute = fs::absolute(path);
  if (!othersCanPass(absolute.parent_path().string()) || !open(absolute)) return false;
  if (!fs::is_directory(absolute)) return true;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(absolute)) {
    if (!open(entry.path())) return false;
  }
  return true;
}

// The temporary directory of the children: one folder in the scratch directory, given
// to the child with what it is handed, since the system's temporary directory may be
// closed to it (a private TMPDIR, as libpam-tmpdir gives root).
const std::string& childTempDir() {
  static const std::string dir = [] {
    const std::string path = processScratchDir().file("unprivileged-tmp");
    fs::create_directory(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    return path;
  }();
  return dir;
}

}  // namespace

std::string readableCopy(const std::string& path) {
  if (::geteuid() != 0 || readableByOthers(path)) return path;
  static int copies = 0;
  const fs::path dir = processScratchDir().file("readable-" + std::to_string(++copies));
  fs::create_directory(dir);
  const fs::path copy = dir / fs::path(path).filename();
  fs::copy(path, copy, fs::copy_options::recursive);
  openToAll(dir);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) openToAll(entry.path());
  return copy.string();
}

void runUnprivileged(const std::function<void()>& body, const char* handOver) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  if (!othersCanPass(processScratchDir().path())) {
    GTEST_SKIP() << "user nobody cannot enter the temporary directory " << systemTempDirectory() << ", nor /tmp";
  }
  loadFixtures();  // the child may be unable to enter the checkout
  const std::string& childTemp = childTempDir();
  const pid_t child = ::fork();
  if (child == 0) {
    dropToNobody(handOver, childTemp);
    ::setenv("TMPDIR", childTemp.c_str(), 1);
    try {
      body();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "unprivileged body threw: " << error.what();
    } catch (...) {
      ADD_FAILURE() << "unprivileged body threw";
    }
    // _exit skips stdio's flush, and the child's report is in those buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ASSERT_GT(child, 0) << "fork failed";
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged child failed (exit status " << status << "; its output is above)";
}

}  // namespace tinkle::test_support
