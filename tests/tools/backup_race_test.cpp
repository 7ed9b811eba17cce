// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_race_test.cpp — exports whose destination directory is swapped for a link
// while they run, or reached through a second mount of the database's directory,
// never write into that directory; folders the user may enter but not list do not
// stop an export.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "linux_ime/quillmark_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/tools/tool_process.h"
#include "tools/backup_commands.h"
#include "tools/phrase_tool.h"

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

const std::string kSqliteHeader("SQLite format 3\0", 16);

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Runs the export in-process, so this process's HOME picks the protected user
// database; the variables are restored afterwards.
class InProcessExport : public ToolTest {
 protected:
  InProcessExport() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", home().c_str(), 1);
  }
  ~InProcessExport() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

  static constexpr const char* kNames[] = {"MARIGOLD_TINKLE_QUILLMARK_USER_DB", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

using BackupRace = InProcessExport;
using SearchOnlyFolders = InProcessExport;

TEST_F(BackupRace, ParentSwappedForALinkToTheDatabaseDirectory) {
  runOk({"list"}, "");  // creates the user database
  const std::string databaseDirectory = fs::path(userDatabase()).parent_path().string();
  const std::string swapped = dir_.file("rd");
  linux_ime::QuillmarkSession session(modelPath_, userDatabase(), linux_ime::QuillmarkConfig(),
                                      tools::acceptAllCandidates);

  // The parent flips between absent and a link to the database's directory, held
  // for a random few microseconds each way so that every step of an export meets
  // both states now and then.
  std::atomic<bool> done{false};
  std::thread flipper([&] {
    std::minstd_rand random(20);
    std::uniform_int_distribution<int> spins(0, 20000);
    std::atomic<int> sink{0};  // keeps the waiting loops
    while (!done.load()) {
      ::symlink(databaseDirectory.c_str(), swapped.c_str());
      for (int i = spins(random); i > 0; --i) sink.store(i, std::memory_order_relaxed);
      ::unlink(swapped.c_str());
      for (int i = spins(random); i > 0; --i) sink.store(i, std::memory_order_relaxed);
    }
  });
  int exported = 0;
  for (int round = 0; round < 1500 && readFile(userDatabase()).substr(0, 16) == kSqliteHeader; ++round) {
    try {
      tools::exportBackupCommand(session, modelPath_, swapped + "/quillmark-user.db");
      ++exported;
    } catch (const std::exception&) {
      // refused or failed: either is fine, as long as the database stays
    }
  }
  done = true;
  flipper.join();

  EXPECT_EQ(readFile(userDatabase()).substr(0, 16), kSqliteHeader);
  EXPECT_EQ(entriesOf(databaseDirectory), std::vector<std::string>{"quillmark-user.db"});
  EXPECT_EQ(exported, 0);  // the link names the database, a missing parent has no room for it
}

#ifdef __linux__
// A bind mount is a second path to the very directory: the side-file names the
// database does not have yet must be refused through it as well.
TEST_F(BackupRace, BindMountOfTheDatabaseDirectory) {
  runOk({"list"}, "");
  const std::string databaseDirectory = fs::path(userDatabase()).parent_path().string();
  const std::string mountPoint = dir_.file("mounted");
  fs::create_directory(mountPoint);
  const std::string program = TINKLE_PHRASES_PROGRAM;
  std::vector<std::string> environmentTexts = environment();
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environmentTexts.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& text : environmentTexts) envp.push_back(text.data());
  envp.push_back(nullptr);

  constexpr int kCannotMount = 77;
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    SCOPED_TRACE(suffix);
    std::string destination = mountPoint + "/quillmark-user.db" + suffix;
    std::string exportWord = "export";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), exportWord.data(), destination.data(), nullptr};
    const std::string outputPath = dir_.file("output.txt");
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // a private mount namespace: the mount ends with the child
      // Where it cannot be had, the skip quotes the call that refused and its reason.
      auto cannotMount = [output](const char* step) {
        const int error = errno;
        const std::string reason = std::string(step) + ": " + std::strerror(error);
        [[maybe_unused]] ssize_t written = ::write(output, reason.data(), reason.size());
        _exit(kCannotMount);
      };
      if (::unshare(CLONE_NEWNS) != 0) cannotMount("unshare");
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) cannotMount("making / a private mount");
      if (::mount(databaseDirectory.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        cannotMount("bind mount");
      }
      if (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0) _exit(127);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::close(output);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "cannot bind-mount here: " << readFile(outputPath);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(outputPath), "備份不可覆蓋模型、使用者資料庫或其別名\n");
  }
  EXPECT_EQ(entriesOf(databaseDirectory), std::vector<std::string>{"quillmark-user.db"});
  EXPECT_EQ(readFile(userDatabase()).substr(0, 16), kSqliteHeader);
}
#endif

// Another account's home that others may enter but not list, holding a shared
// folder; a drop folder that others may write and enter but not list, as the
// backup's own folder and on the way to it. The owner may not list them either, so
// they bind whoever runs the exports.
TEST_F(SearchOnlyFolders, DoNotStopAnExport) {
  runOk({"list"}, "");  // creates the user database
  const TempDir otherHome;
  const TempDir drop;
  const std::string shared = otherHome.file("shared");
  const std::string pastDrop = drop.file("open");
  fs::create_directory(shared);
  fs::create_directory(pastDrop);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(pastDrop.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(otherHome.path().c_str(), 0311), 0);
  ASSERT_EQ(::chmod(drop.path().c_str(), 01333), 0);
  const std::vector<std::string> destinations = {shared + "/backup.json", drop.file("backup.json"),
                                                 pastDrop + "/backup.json"};

  runUnprivileged(
      [&] {
        linux_ime::QuillmarkSession session(modelPath_, userDatabase(), linux_ime::QuillmarkConfig(),
                                            tools::acceptAllCandidates);
        const std::string reference = dir_.file("reference.json");
        tools::exportBackupCommand(session, modelPath_, reference);
        for (const std::string& destination : destinations) {
          SCOPED_TRACE(destination);
          EXPECT_NO_THROW(tools::exportBackupCommand(session, modelPath_, destination));
          EXPECT_EQ(fs::exists(destination) ? readFile(destination) : "missing", readFile(reference));
        }
      },
      dir_.path().c_str());
  if (IsSkipped()) return;

  ASSERT_EQ(::chmod(otherHome.path().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(drop.path().c_str(), 0700), 0);
  EXPECT_EQ(entriesOf(shared), std::vector<std::string>{"backup.json"});  // no temporary file left
  EXPECT_EQ(entriesOf(pastDrop), std::vector<std::string>{"backup.json"});
  std::vector<std::string> dropEntries = entriesOf(drop.path());
  std::sort(dropEntries.begin(), dropEntries.end());
  EXPECT_EQ(dropEntries, (std::vector<std::string>{"backup.json", "open"}));
}

}  // namespace
}  // namespace tinkle::test_support
