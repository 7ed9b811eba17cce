// SPDX-License-Identifier: LGPL-2.1-or-later
// crash_point.h — leaves database files as a crash would: runs work in a forked
// child and kills it with SIGKILL just before a chosen SQLite file operation.
#pragma once

#include <functional>

namespace tinkle::test_support {

enum class CrashOutcome {
  Killed,    // the child reached the chosen operation and was killed there
  Finished,  // the work ended before it reached that operation
};

// Forks; in the child every SQLite file write, truncation, sync and deletion
// made from then on is counted, and the child stops before the `point`-th one
// (1-based) and is killed by the parent. Returns Finished when `work` ended
// first. `work` returns whether it succeeded; a child whose work fails or
// throws fails the calling test. Call it before the test starts any thread.
CrashOutcome crashAtFileOperation(int point, const std::function<bool()>& work);

}  // namespace tinkle::test_support
