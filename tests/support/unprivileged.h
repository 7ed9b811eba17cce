// SPDX-License-Identifier: LGPL-2.1-or-later
// unprivileged.h — runs part of a test as an ordinary user, so checks that depend on
// file permissions hold also when the suite runs as root (root ignores them).
#pragma once

#include <functional>
#include <string>

namespace tinkle::test_support {

// Runs `body` in this process when it is not root. As root, runs it in a forked
// child that has first given `handOver` (a directory the child must write, may be
// empty) to the user "nobody" and then dropped to that user; the child's failed
// expectations fail the calling test. The checkout may lie in a directory only root
// can enter, so the parent reads the committed fixtures before the fork (readFixture
// serves them from memory); anything else `body` reads must be readable by "nobody",
// e.g. a readableCopy made before the call. The child's TMPDIR is a folder of its own.
// As root where "nobody" can pass through neither the system's temporary directory
// nor /tmp, so that nothing can be handed over, the calling test is skipped instead:
// code after the call then checks ::testing::Test::IsSkipped().
void runUnprivileged(const std::function<void()>& body, const char* handOver = nullptr);

// The path to use for `path` (a file or directory tree of the checkout or the build
// tree) where a child of runUnprivileged must read it: `path` itself when this
// process is not root or every user may already read it; else a copy that every user
// can read, in the process's scratch directory. Throws std::filesystem::filesystem_error when it cannot copy.
std::string readableCopy(const std::string& path);

}  // namespace tinkle::test_support
