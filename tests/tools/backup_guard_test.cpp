// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_guard_test.cpp — exports aimed at the databases, their side files or any
// alias of them are refused and leave every file as it was.
#include "tools/backup_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/tool_process.h"

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

// Expected standard error when the destination resolves to the model, the user database or one of
// its side files, whether it is named directly, relatively, through a hard link, through a linked
// directory or with dot segments.
constexpr char kAliasRefusal[] = "備份不可覆蓋模型、使用者資料庫或其別名\n";
// Expected standard error for an empty destination or one that is itself a symbolic link;
// user-link.db points at the database yet gets this message, so a link destination is reported as
// a link rather than as an alias.
constexpr char kLinkRefusal[] = "備份目的地不可為空或符號連結\n";

// One export call and the outcome expected from it.
struct Case {
  std::string destination;
  std::string err;  // empty: the export succeeds
};

// Runs each case in its own child process with the given environment and working directory; a
// refusal must exit 1 with nothing on standard output, and a success must exit 0 printing only the
// confirmation line.
void runExports(const std::vector<Case>& cases, const std::vector<std::string>& environment,
                const std::string& workingDirectory) {
  for (const Case& c : cases) {
    // Tags any failed expectation with the destination, so the failing case in the loop can be
    // told apart.
    SCOPED_TRACE(c.destination);
    const ToolRun result = runTool({"export", c.destination}, environment, workingDirectory);
    EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(result.out, c.err.empty() ? "已匯出完整 Quillmark 備份。\n" : "");
    EXPECT_EQ(result.err, c.err);
  }
}

using BackupGuard = ToolTest;

TEST_F(BackupGuard, RefusesDatabasesSideFilesAndTheirAliases) {
  writeFile(dir_.file("phrases.json"), R"({"format":"quillmark_user_data","schema_version":1,"phrases":[
      {"qstring":"9>KP","current":"中馬","probability":-2,"backoff":0}],"smart":null,"table":null})");
  // Importing one phrase gives the user database real content, so the byte comparisons and the
  // final listing show that the exports left it intact.
  runOk({"import", dir_.file("phrases.json")}, kUpdatedLine);
  const std::string userDb = userDatabase();
  const std::string userDir = fs::path(userDb).parent_path().string();
  const std::string plain = dir_.file("plain.txt");
  writeFile(plain, "keep me");
  // Hard links are other names for the very same files, so refusing them takes more than comparing
  // path strings.
  fs::create_hard_link(userDb, dir_.file("hard-user.db"));
  fs::create_hard_link(modelPath_, dir_.file("hard-model.db"));
  // The destination built through home-link reaches the user database's directory by way of a
  // directory symlink, while its last component is no link, so it must be caught as an alias.
  fs::create_directory_symlink(home(), dir_.file("home-link"));
  fs::create_symlink(userDb, dir_.file("user-link.db"));
  fs::create_symlink(userDb + "-wal", dir_.file("wal-link"));  // dangling: no side file exists
  fs::create_symlink(plain, dir_.file("plain-link.txt"));
  // Snapshots are taken after all setup, so the comparisons at the end cover only what the exports
  // did.
  const std::string userDbBefore = readFile(userDb);
  const std::string modelBefore = readFile(modelPath_);

  // The working directory is the data directory, so the bare name smart-mandarin.db names the
  // model file there.
  runExports(
      {
          {modelPath_, kAliasRefusal},
          {"smart-mandarin.db", kAliasRefusal},  // relative to the working directory
          {userDb, kAliasRefusal},
          {userDb + "-wal", kAliasRefusal},
          {userDb + "-shm", kAliasRefusal},
          {userDb + "-journal", kAliasRefusal},
          {dir_.file("hard-user.db"), kAliasRefusal},
          {dir_.file("hard-model.db"), kAliasRefusal},
          {dir_.file("home-link/.local/share/marigold-tinkle/quillmark-user.db-wal"), kAliasRefusal},
          {userDir + "/../marigold-tinkle/./quillmark-user.db", kAliasRefusal},
          {dir_.file("user-link.db"), kLinkRefusal},
          {dir_.file("wal-link"), kLinkRefusal},
          {dir_.file("plain-link.txt"), kLinkRefusal},  // even to an ordinary file
          {"", kLinkRefusal},
      },
      environment(), dataDirectory());

  // Every refused export must leave the database, the model and the ordinary file byte for byte as
  // they were.
  EXPECT_EQ(readFile(userDb), userDbBefore);
  EXPECT_EQ(readFile(modelPath_), modelBefore);
  EXPECT_EQ(readFile(plain), "keep me");
  // None of the side files existed before the exports, so none may have been created by a refused
  // one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(userDb + suffix)) << suffix;
  // The dangling link must still be a link, neither replaced by a file nor removed.
  EXPECT_TRUE(fs::is_symlink(dir_.file("wal-link")));
  EXPECT_EQ(fs::directory_iterator(userDir)->path(), userDb);  // the database alone, no temporary file
  // Reading back through the tool shows that the database still opens and still holds the imported
  // phrase.
  runOk({"list"}, "中馬\tㄓㄨㄥ ㄇㄚˇ\n");
}

// The default user databases under XDG_DATA_HOME and HOME are protected even when the
// run uses another one; a relative XDG_DATA_HOME names no protected place.
TEST_F(BackupGuard, ProtectsEveryDefaultUserDatabase) {
  // This run uses explicitDb as its database, so the XDG and HOME defaults checked below are files
  // it does not use, yet they must still be protected.
  const std::string explicitDb = dir_.file("explicit.db");
  const std::string xdg = dir_.file("xdg");
  fs::create_directories(xdg + "/marigold-tinkle");
  // XDG_DATA_HOME is placed last so that the relative run below can swap it through back().
  const std::vector<std::string> absoluteXdg = {"MARIGOLD_TINKLE_DATA_DIR=" + dataDirectory(), "HOME=" + home(),
                                                "MARIGOLD_TINKLE_QUILLMARK_USER_DB=" + explicitDb,
                                                "XDG_DATA_HOME=" + xdg};
  runExports(
      {
          {explicitDb + "-shm", kAliasRefusal},
          {xdg + "/marigold-tinkle/quillmark-user.db", kAliasRefusal},
          {home() + "/.local/share/marigold-tinkle/quillmark-user.db-journal", kAliasRefusal},
      },
      absoluteXdg, dataDirectory());

  std::vector<std::string> relativeXdg = absoluteXdg;
  relativeXdg.back() = "XDG_DATA_HOME=xdg";
  // With a relative XDG_DATA_HOME, the same file reached relatively from the data directory is an
  // ordinary destination, and the export succeeds.
  runExports({{"xdg/marigold-tinkle/quillmark-user.db", ""}}, relativeXdg, dataDirectory());
  // The successful export wrote a real file at the path the absolute run refused.
  EXPECT_TRUE(fs::is_regular_file(xdg + "/marigold-tinkle/quillmark-user.db"));
}

// A FIFO, a device or a directory would be replaced by the rename or stop it
// halfway; each stays what it was.
TEST_F(BackupGuard, RefusesDestinationsThatAreNotRegularFiles) {
  constexpr char kNotRegular[] = "備份目的地必須是一般檔案\n";
  const std::string fifo = dir_.file("fifo");
  // Asserted because the rest of the test relies on the FIFO existing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = dir_.file("null-device");
  // Creating a character device normally needs privilege; when it fails, the device case is left
  // out instead of failing the test.
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  const std::string directory = dir_.file("folder");
  fs::create_directory(directory);
  // The forms with a trailing slash and with a trailing dot name the same directory and must also
  // be recognised as not a regular file.
  std::vector<Case> cases = {
      {fifo, kNotRegular}, {directory, kNotRegular}, {directory + "/", kNotRegular}, {directory + "/.", kNotRegular}};
  if (haveDevice) cases.push_back({device, kNotRegular});
  runExports(cases, environment(), dataDirectory());
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (haveDevice) {
    EXPECT_TRUE(fs::is_character_file(device));
  }
  // The directory must still be empty, so no temporary file was left inside it.
  EXPECT_TRUE(fs::is_empty(directory));
}

}  // namespace
}  // namespace tinkle::test_support
