// SPDX-License-Identifier: LGPL-2.1-or-later
// unprivileged.h — runs part of a test as an ordinary user, so checks that depend on
// file permissions hold also when the suite runs as root (root ignores them).
#pragma once

#include <functional>

namespace tinkle::test_support {

// Runs `body` in this process when it is not root. As root, runs it in a forked
// child that has first given `handOver` (a directory the child must write, may be
// empty) to the user "nobody" and then dropped to that user; the child's failed
// expectations fail the calling test. `body` must not need anything that only the
// parent can reach after the fork.
void runUnprivileged(const std::function<void()>& body, const char* handOver = nullptr);

}  // namespace tinkle::test_support
