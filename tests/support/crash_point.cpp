// SPDX-License-Identifier: LGPL-2.1-or-later
// crash_point.cpp — a pass-through SQLite VFS that the forked child installs as
// its default, stopping at the chosen file operation until the parent kills it.
#include "tests/support/crash_point.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace tinkle::test_support {
namespace {

// State of the child only: the fork gives it its own copy.
struct Stopper {
  int operationsLeft = 0;
  int ready = -1;  // written once the child has stopped
  int hold = -1;   // never written: the child blocks on it until it is killed
  sqlite3_vfs* real = nullptr;
};
Stopper stopper;

void countOperation() {
  if (--stopper.operationsLeft != 0) return;
  char byte = 's';
  if (write(stopper.ready, &byte, 1) != 1) _exit(3);
  (void)read(stopper.hold, &byte, 1);
  _exit(4);  // only when the parent went away first
}

// Our file record, followed in memory by the real VFS's own.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

int shimClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  countOperation();
  return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  countOperation();
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
  countOperation();
  return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int shimLock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); }
int shimUnlock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory and no memory mapping, so every page goes through xWrite.
const sqlite3_io_methods kShimMethods = {
    1,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->base.pMethods = nullptr;
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = stopper.real->xOpen(stopper.real, name, shim->real, flags, outFlags);
  if (rc == SQLITE_OK) shim->base.pMethods = &kShimMethods;
  return rc;
}

// Deleting the rollback journal is the commit point, so it counts too.
int shimDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  countOperation();
  return stopper.real->xDelete(stopper.real, name, syncDirectory);
}

void installShim() {
  static sqlite3_vfs shim;
  stopper.real = sqlite3_vfs_find(nullptr);
  std::memcpy(&shim, stopper.real, sizeof shim);
  shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + stopper.real->szOsFile;
  shim.zName = "crash-point";
  shim.pNext = nullptr;
  shim.xOpen = shimOpen;
  shim.xDelete = shimDelete;
  if (sqlite3_vfs_register(&shim, 1) != SQLITE_OK) _exit(5);
}

}  // namespace

CrashOutcome crashAtFileOperation(int point, const std::function<bool()>& work) {
  int ready[2];
  int hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) {
    ADD_FAILURE() << "pipe failed";
    return CrashOutcome::Finished;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(hold[1]);
    stopper = Stopper{point, ready[1], hold[0], nullptr};
    installShim();
    bool done = false;
    try {
      done = work();
    } catch (...) {
    }
    _exit(done ? 0 : 2);
  }
  close(ready[1]);
  close(hold[0]);
  CrashOutcome outcome = CrashOutcome::Finished;
  char byte = 0;
  if (child > 0 && read(ready[0], &byte, 1) == 1) {
    kill(child, SIGKILL);
    outcome = CrashOutcome::Killed;
  }
  int status = 0;
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
  } else if (waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "waitpid failed";
  } else if (outcome == CrashOutcome::Killed) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's work failed, status " << status;
  }
  close(ready[0]);
  close(hold[1]);
  return outcome;
}

}  // namespace tinkle::test_support
