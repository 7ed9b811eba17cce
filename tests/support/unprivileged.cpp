// SPDX-License-Identifier: LGPL-2.1-or-later
// unprivileged.cpp — dropping to an ordinary user in a forked child.
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tinkle::test_support {
namespace {

constexpr uid_t kFallbackNobody = 65534;

void handOverTree(const char* root, uid_t uid, gid_t gid) {
  if (root == nullptr || *root == '\0') return;
  if (::chown(root, uid, gid) != 0) _exit(3);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (::lchown(it->path().c_str(), uid, gid) != 0) _exit(3);
  }
  if (ec) _exit(3);
}

// Gives up root for good: supplementary groups, then the group, then the user.
void dropToNobody(const char* handOver) {
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : kFallbackNobody;
  const gid_t gid = nobody ? nobody->pw_gid : kFallbackNobody;
  handOverTree(handOver, uid, gid);
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(4);
  if (::setuid(0) == 0) _exit(4);  // the drop must not be undoable
}

}  // namespace

void runUnprivileged(const std::function<void()>& body, const char* handOver) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    dropToNobody(handOver);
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
