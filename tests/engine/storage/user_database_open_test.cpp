// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_database_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "engine/storage/learning_writer.h"
#include "tests/support/crash_point.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildTestModel;
using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::crashAtFileOperation;
using tinkle::test_support::CrashOutcome;
using tinkle::test_support::openUserDatabaseHandle;
using tinkle::test_support::queryInteger;
using tinkle::test_support::runUnprivileged;
using tinkle::test_support::TempDir;

// lstat rather than stat, so a symbolic link counts as present even when its target is gone.
bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Restores the process's umask when the test ends.
class UmaskGuard {
 public:
  // umask returns the previous mask, which is kept so the destructor can put it back even when an
  // assertion leaves the test early.
  explicit UmaskGuard(mode_t mask) : saved_(umask(mask)) {}
  ~UmaskGuard() { umask(saved_); }

 private:
  mode_t saved_;
};

// On failure the error is recorded and an empty UserData is returned, so the caller's comparison
// also fails instead of dereferencing an empty Result.
UserData snapshotOf(UserDatabase& db) {
  auto data = readUserDataSnapshot(db);
  EXPECT_TRUE(data) << data.error().toString();
  return data ? *data : UserData{};
}

bool integrityOk(const std::string& path) {
  // integrity_check yields a single 'ok' row for an intact file, so exactly one matching row means
  // no damage was found.
  return queryInteger(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check='ok'") == 1;
}

// Removes `path` and whatever journal a killed writer left beside it.
void removeDatabase(const std::string& path) {
  // std::filesystem::remove returns false rather than failing when the file is absent, so this
  // also works on a clean directory.
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
}

// SQLite opens a write-protected file read-only without a word; a session on such a
// connection would fail at its first write, so the file is refused at once.
TEST(UserDatabaseOpen, RefusesAWriteProtectedFileAndLeavesIt) {
  runUnprivileged([] {
    TempDir dir;
    const std::string model = buildTestModel(dir);
    const std::string user = dir.file("quillmark-user.db");
    buildUserDatabase(user, "");
    ASSERT_EQ(chmod(user.c_str(), 0400), 0);
    auto db = openUserDatabase(user, model);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().toString(), "could not open user database: user database is read-only");
    struct stat status {};
    ASSERT_EQ(stat(user.c_str(), &status), 0);
    // Masking with 07777 drops the file-type bits. The mode is still 0400, so the refusal did not
    // change permissions.
    EXPECT_EQ(status.st_mode & 07777, 0400u);
  });
}

TEST(UserDatabaseOpen, CreatesAMissingFilePrivateWithAVerifiedEmptySchema) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("quillmark-user.db");
  UmaskGuard permissive(0);  // a umask cannot widen the mode the file is created with
  auto db = openUserDatabase(user, model);
  ASSERT_TRUE(db) << db.error().toString();
  // Both paths are stored in canonical form, resolved through the temporary directory.
  EXPECT_EQ(db->userPath, std::filesystem::canonical(user).string());
  EXPECT_EQ(db->modelPath, std::filesystem::canonical(model).string());
  struct stat status {};
  ASSERT_EQ(stat(user.c_str(), &status), 0);
  // The mode is 0600 even with umask 0: the file is created readable and writable by its owner
  // only.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  auto data = readUserDataSnapshot(*db);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, UserData{});
}

TEST(UserDatabaseOpen, OpensAnExistingDatabaseThroughASymbolicLink) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("real.db");
  buildUserDatabase(user, "INSERT INTO user_unigrams VALUES('ab','x',-1,0); UPDATE quillmark_metadata SET revision=4");
  ASSERT_EQ(symlink(user.c_str(), dir.file("link.db").c_str()), 0);
  auto db = openUserDatabase(dir.file("link.db"), model);
  ASSERT_TRUE(db) << db.error().toString();
  // The link is resolved: userPath names the real file, and its existing rows (one phrase,
  // revision 4) are kept rather than replaced.
  EXPECT_EQ(db->userPath, std::filesystem::canonical(user).string());
  auto data = readUserDataSnapshot(*db);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->phrases.size(), 1u);
  EXPECT_EQ(data->revision, 4);
}

TEST(UserDatabaseOpen, RefusesUnusableFilesAndNeverRemovesOrChangesThem) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  // Setup builds one path per refusal: a link to the model, a directory, an empty file, a byte
  // copy of the model, a database with an extra table, and one with an invalid table_learning
  // method.
  ASSERT_EQ(symlink(model.c_str(), dir.file("model-link.db").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("folder.db").c_str(), 0700), 0);
  { std::ofstream empty(dir.file("empty.db")); }
  std::filesystem::copy_file(model, dir.file("model-copy.db"));
  buildUserDatabase(dir.file("extra.db"), "CREATE TABLE mine(x)");
  buildUserDatabase(dir.file("bad-row.db"), "INSERT INTO table_learning VALUES('Cangjie','a','x',1)");
  struct Case {
    std::string user;
    std::string error;
  };
  // The empty file is refused rather than initialized as a new database. The model and the link to
  // it fail the comparison with the model path, while the byte copy is caught by its content with
  // a different message.
  const Case cases[] = {
      {"", "invalid input: database path must be nonempty and contain no NUL"},
      {model, "invalid input: user database must differ from shared model"},
      {dir.file("model-link.db"), "invalid input: user database must differ from shared model"},
      {dir.file("folder.db"), "invalid input: user database must be a regular file"},
      {dir.file("no-such-dir/user.db"), "could not open user database: No such file or directory"},
      {dir.file("empty.db"),
       "invalid model schema: not a supported Quillmark user database; import legacy data explicitly"},
      {dir.file("model-copy.db"), "invalid input: shared/model database cannot be used as writable user data"},
      {dir.file("extra.db"), "invalid model schema: unexpected user database tables"},
      {dir.file("bad-row.db"), "invalid input: invalid table learning method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // Size is sampled only for paths that exist and are not directories, because file_size fails
    // on a directory.
    const bool existed = !c.user.empty() && exists(c.user);
    const auto sizeBefore = existed && !std::filesystem::is_directory(c.user) ? std::filesystem::file_size(c.user) : 0;
    auto db = openUserDatabase(c.user, model);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().toString(), c.error);
    // Presence before and after must match: a refused open neither creates nor deletes the path.
    EXPECT_EQ(!c.user.empty() && exists(c.user), existed);
    if (existed && !std::filesystem::is_directory(c.user)) {
      EXPECT_EQ(std::filesystem::file_size(c.user), sizeBefore);
    }
  }
  // A missing model is reported and no user.db appears, so the model is opened before the user
  // file is created.
  auto missingModel = openUserDatabase(dir.file("user.db"), dir.file("missing-model.db"));
  ASSERT_FALSE(missingModel);
  EXPECT_EQ(missingModel.error().toString(), "could not open model: No such file or directory");
  EXPECT_FALSE(exists(dir.file("user.db")));
}

TEST(UserDatabaseOpen, AFailureAfterCreationLeavesACompleteDatabaseAndNoScratchFile) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("quillmark-user.db");
  // SQLite cannot use the database's rollback journal where a directory stands.
  ASSERT_EQ(mkdir((user + "-journal").c_str(), 0700), 0);
  auto db = openUserDatabase(user, model);
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, EngineErrorKind::UserDatabaseFailed) << db.error().toString();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the user file, the directory at the journal path and the model remain; no other file is
  // left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"quillmark-user.db", "quillmark-user.db-journal", "smart-mandarin.db"}));

  // Once the obstacle is gone the same path opens, with the schema it was given.
  ASSERT_EQ(rmdir((user + "-journal").c_str()), 0);
  // This reopen succeeding shows the first attempt left a complete database: a zero-length file
  // would be refused here, like empty.db in the previous test.
  auto again = openUserDatabase(user, model);
  ASSERT_TRUE(again) << again.error().toString();
  EXPECT_EQ(snapshotOf(*again), UserData{});
}

TEST(UserDatabaseOpen, OpensAfterAWriterWasKilledAnywhereInItsCommit) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("quillmark-user.db");
  const std::string pristine = dir.file("pristine.db");
  buildUserDatabase(pristine,
                    "INSERT INTO user_unigrams VALUES('ab','x',-1,0); INSERT INTO user_bigram_cache "
                    "VALUES('ab cd','x','y',-1)");
  // The reset plus 60 phrases with 90-character texts makes the commit span many file operations,
  // giving many distinct places to kill it.
  std::vector<UserDataChange> changes = {UserDataChange{UserDataChange::ResetLearning{}}};
  for (int i = 0; i < 60; ++i) {
    changes.push_back(
        UserDataChange{UserDataChange::UpsertPhrase{{"q" + std::to_string(i), std::string(90, 'x'), -2, 0}}});
  }
  // Each attempt starts from the same pristine copy, and any leftover journal is removed first so
  // it cannot be replayed onto the fresh copy.
  const auto restore = [&] {
    removeDatabase(user);
    std::filesystem::copy_file(pristine, user);
  };
  const auto commitAll = [&] {
    UserDatabase db = openUserDatabaseHandle(user);
    return commitLearningChanges(db, 0, changes).has_value();
  };
  restore();
  // reference stays open across the first commit. Its snapshots before and after fix the only two
  // states a killed commit may leave.
  UserDatabase reference = openUserDatabaseHandle(user);
  const UserData before = snapshotOf(reference);
  ASSERT_TRUE(commitAll());
  const UserData after = snapshotOf(reference);
  ASSERT_NE(before, after);

  int kills = 0;
  for (int point = 1; point < 1000; ++point) {
    restore();
    // Point n kills the writer at its nth file operation. Once n exceeds the operations the commit
    // needs, the commit finishes and the loop ends.
    if (crashAtFileOperation(point, commitAll) == CrashOutcome::Finished) break;
    ++kills;
    SCOPED_TRACE(point);
    auto db = openUserDatabase(user, model);
    ASSERT_TRUE(db) << db.error().toString();
    const UserData data = snapshotOf(*db);
    // After a kill, the next open must succeed and see the commit either fully applied or not at
    // all, and SQLite's integrity check must pass.
    EXPECT_TRUE(data == before || data == after);
    EXPECT_TRUE(integrityOk(user));
  }
  // More than 10 kill points shows the commit really crossed many file operations.
  EXPECT_GT(kills, 10) << kills;
}

TEST(UserDatabaseOpen, AProcessKilledWhileCreatingTheFileLeavesNothingThatRefusesTheNextOpen) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("quillmark-user.db");
  int kills = 0;
  for (int point = 1; point < 1000; ++point) {
    // The file and any journal are removed so each attempt creates the database from nothing.
    removeDatabase(user);
    const auto create = [&] { return openUserDatabase(user, model).has_value(); };
    if (crashAtFileOperation(point, create) == CrashOutcome::Finished) break;
    ++kills;
    SCOPED_TRACE(point);
    auto db = openUserDatabase(user, model);
    ASSERT_TRUE(db) << db.error().toString();
    // Whatever the kill point, the next open yields the empty schema rather than refusing a
    // half-created file.
    EXPECT_EQ(snapshotOf(*db), UserData{});
    EXPECT_TRUE(integrityOk(user));
  }
  EXPECT_GT(kills, 2) << kills;
}

TEST(UserDatabaseOpen, SessionsCreatingOneMissingFileAtOnceAllOpenTheSameDatabase) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string user = dir.file("quillmark-user.db");
  constexpr int kOpeners = 6;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    removeDatabase(user);
    std::vector<std::optional<UserDatabase>> opened(kOpeners);
    std::vector<std::string> errors(kOpeners);
    // The latch holds every thread until all six have arrived, so their opens race on the same
    // missing file.
    std::latch start(kOpeners);
    std::vector<std::thread> threads;
    for (int i = 0; i < kOpeners; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        auto db = openUserDatabase(user, model);
        if (db) {
          opened[i] = std::move(*db);
        } else {
          errors[i] = db.error().toString();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    // Every opener must succeed, so each error slot is expected to stay empty.
    EXPECT_EQ(errors, std::vector<std::string>(kOpeners));
    // The write check is skipped if the first opener failed, since that failure is already
    // reported above.
    if (!opened[0]) continue;
    // A write through one opener is seen by all: they hold one database.
    auto written =
        commitLearningChanges(*opened[0], 0, {UserDataChange{UserDataChange::UpsertPhrase{{"ab", "x", -1, 0}}}});
    ASSERT_TRUE(written) << written.error().toString();
    for (auto& db : opened) {
      if (db) {
        EXPECT_EQ(snapshotOf(*db).phrases.size(), 1u);
      }
    }
  }
}

TEST(UserDatabaseOpen, MemoryDatabaseHasNoPathsAndAnEmptySchema) {
  auto db = openMemoryUserDatabase();
  ASSERT_TRUE(db) << db.error().toString();
  // An in-memory database has neither a user nor a model path, yet it passes the same schema
  // verification as a file.
  EXPECT_FALSE(db->userPath);
  EXPECT_FALSE(db->modelPath);
  EXPECT_TRUE(verifyUserSchema(db->connection));
  auto data = readUserDataSnapshot(*db);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, UserData{});
}

}  // namespace
}  // namespace quillmark
