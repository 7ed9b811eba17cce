// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/learning_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <limits>
#include <random>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::openUserDatabaseHandle;
using tinkle::test_support::queryInteger;
using tinkle::test_support::runSql;
using tinkle::test_support::TempDir;
using C = UserDataChange;

// Each test gets its own user database file, built in SetUp inside a per-test temporary directory.
class LearningWriter : public ::testing::Test {
 protected:
  void SetUp() override { buildUserDatabase(path_); }

  // Every call opens a new handle, so a test can hold several independent connections to the same
  // file, as the lock and stale-write tests need.
  UserDatabase open() const { return openUserDatabaseHandle(path_); }

  // What a fresh connection reads now.
  UserData reload() const {
    UserDatabase db = open();
    auto data = readUserDataSnapshot(db);
    EXPECT_TRUE(data) << data.error().toString();
    return data ? *data : UserData{};
  }

  // A failed commit is recorded as a test failure, and a default CommitOutcome lets the test go on
  // to its other checks.
  CommitOutcome commit(UserDatabase& db, std::int64_t generation, const std::vector<UserDataChange>& changes) const {
    auto outcome = commitLearningChanges(db, generation, changes);
    EXPECT_TRUE(outcome) << outcome.error().toString();
    return outcome ? std::move(*outcome) : CommitOutcome{};
  }

  TempDir dir_;
  // path_ is declared after dir_, so dir_ is already constructed when this initializer runs.
  std::string path_ = dir_.file("quillmark-user.db");
};

// Generation 2 and revision 5 are set by hand. An empty list at the matching generation commits
// without moving revision and asks for no reread. Generation 1 is reported as Stale, together with
// the stored data at generation 2.
TEST_F(LearningWriter, EmptyListCommitsNothingOrReportsStale) {
  runSql(path_, "UPDATE quillmark_metadata SET generation=2, revision=5");
  UserDatabase db = open();
  const CommitOutcome same = commit(db, 2, {});
  EXPECT_EQ(same.status, CommitStatus::Committed);
  EXPECT_EQ(same.userData.revision, 5);
  EXPECT_FALSE(same.rereadBeforeNextOperation);
  const CommitOutcome other = commit(db, 1, {});
  EXPECT_EQ(other.status, CommitStatus::Stale);
  EXPECT_EQ(other.userData.generation, 2);
  EXPECT_TRUE(other.rereadBeforeNextOperation);
  EXPECT_EQ(reload().revision, 5);
}

TEST_F(LearningWriter, CommitReadsBackWhatTheInMemoryTwinComputes) {
  runSql(path_,
         "INSERT INTO user_unigrams VALUES('a','x',-1,0),('b','y',-2,0);"
         "INSERT INTO user_candidate_override_cache VALUES('q1','o1'),('q2','o2');"
         "INSERT INTO table_learning VALUES('cangjie','c','z',4);");
  // The twin starts from the stored state, so twin and database begin equal.
  const UserData before = reload();
  // InsertPhrase on the existing (a, x) keeps its -1/0 scores, as the check at the end confirms.
  // The increment for simplex, which has no stored row, creates a count of 1.
  std::vector<UserDataChange> changes = {
      C{C::InsertPhrase{{"a", "x", -9, -9}}},
      C{C::UpsertPhrase{{"b", "y", -3, -1}}},
      C{C::SetOverride{"o1b", "q1"}},
      C{C::SetOverride{std::nullopt, "q2"}},
      C{C::IncrementTableCount{"cangjie", "c", "z"}},
      C{C::IncrementTableCount{"simplex", "c", "z"}},
  };
  // 201 distinct bigram keys, so that the order of the bigram cache after many writes is compared
  // between twin and database.
  for (int i = 0; i < 201; ++i) changes.push_back(C{C::SetBigram{{"k" + std::to_string(i), "", "w", -1}}});
  auto expected = applyUserDataChanges(before, changes);
  ASSERT_TRUE(expected);
  UserDatabase db = open();
  const CommitOutcome outcome = commit(db, before.generation, changes);
  EXPECT_EQ(outcome.status, CommitStatus::Committed);
  // A committed non-empty list asks for a reread, unlike the empty list in the previous test.
  EXPECT_TRUE(outcome.rereadBeforeNextOperation);
  EXPECT_EQ(outcome.userData, *expected);
  EXPECT_EQ(reload(), *expected);
  EXPECT_EQ(expected->phrases[0], (Unigram{"a", "x", -1, 0}));
  EXPECT_EQ(expected->bigrams.front().qstring, "k1");
  EXPECT_EQ(expected->table.back(), (TableLearning{"simplex", "c", "z", 1}));
}

// The other connection holds a write lock through BEGIN IMMEDIATE. Each invalid input must be
// reported without waiting for that lock, which shows that validation runs first. The second case
// puts valid changes before a count of 0, so the whole list is checked, not just its head.
TEST_F(LearningWriter, ChecksEverythingBeforeTakingTheLock) {
  UserDatabase db = open();
  UserDatabase other = open();
  ASSERT_TRUE(other.connection.execute("BEGIN IMMEDIATE"));  // a write lock the commit would wait for
  struct Case {
    std::int64_t generation;
    std::vector<UserDataChange> changes;
    std::string error;
  };
  const Case cases[] = {
      {-1, {}, "invalid input: negative learning generation"},
      {0,
       {C{C::RemovePhrase{"a", "x"}}, C{C::ResetLearning{}}, C{C::SetTableCount{{"cangjie", "c", "z", 0}}}},
       "invalid input: table frequency must be positive"},
      {0, {C{C::ResetMethodLearning{"smart"}}}, "invalid input: invalid table learning method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto outcome = commitLearningChanges(db, c.generation, c.changes);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().toString(), c.error);
  }
  // With no busy wait, a valid list then fails at the lock at once, which shows that the invalid
  // cases above never got that far.
  ASSERT_TRUE(db.connection.setBusyTimeout(0));  // fail at once instead of after the wait
  auto busy = commitLearningChanges(db, 0, {C{C::RemovePhrase{"a", "x"}}});
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().toString(), "user database query failed: database is locked");
  // sqlite3_get_autocommit returns non-zero when no transaction is open, so the failed attempt
  // left none behind.
  EXPECT_NE(sqlite3_get_autocommit(db.connection.handle()), 0);
}

TEST_F(LearningWriter, AFailureInsideTheTransactionRollsEverythingBack) {
  // A count at the int64 maximum, so one more increment must overflow.
  runSql(path_, "INSERT INTO table_learning VALUES('cangjie','c','z',9223372036854775807)");
  const UserData before = reload();
  // plain is valid on its own. overflowing adds the increment last, so the upsert and the reset
  // are already applied inside the transaction when it fails.
  const std::vector<UserDataChange> plain = {C{C::UpsertPhrase{{"a", "x", -1, 0}}}, C{C::ResetSmartLearning{}}};
  std::vector<UserDataChange> overflowing = plain;
  overflowing.push_back(C{C::IncrementTableCount{"cangjie", "c", "z"}});
  struct Case {
    std::string name;
    bool readerHoldsTheFile;  // COMMIT cannot get the exclusive lock while another connection reads
    std::vector<UserDataChange> changes;
    std::string error;
  };
  const Case cases[] = {
      {"a change fails", false, overflowing, "invalid model data: table frequency overflow"},
      {"COMMIT fails", true, plain, "user database query failed: database is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reader and writer are opened per case and destroyed at the end of each iteration, so a lock
    // from one case does not carry into the next.
    UserDatabase reader = open();
    if (c.readerHoldsTheFile) {
      // The SELECT inside the transaction is what takes the shared lock, because a plain BEGIN is
      // deferred and takes none.
      ASSERT_TRUE(reader.connection.execute("BEGIN; SELECT count(*) FROM user_unigrams;"));
    }
    UserDatabase db = open();
    ASSERT_TRUE(db.connection.setBusyTimeout(0));
    auto outcome = commitLearningChanges(db, 0, c.changes);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().toString(), c.error);
    // In both cases no transaction stays open and a fresh load equals the earlier state, so the
    // changes applied before the failure were rolled back.
    EXPECT_NE(sqlite3_get_autocommit(db.connection.handle()), 0);
    EXPECT_EQ(reload(), before);
  }
}

// Revision grows by one per committed list, generation by one per reset change in the list.
// Worked: the other writer commits twice at generation 0, taking revision from 0 to 2. The
// session's list holds two resets and still commits, ending at generation 2 and revision 3.
TEST_F(LearningWriter, CountersFollowResetsAndOtherWritersRevisions) {
  UserDatabase session = open();
  UserDatabase other = open();
  // Another writer's plain change moves only revision and does not stop this write.
  commit(other, 0, {C{C::UpsertPhrase{{"a", "x", -1, 0}}}});
  commit(other, 0, {C{C::UpsertPhrase{{"b", "x", -1, 0}}}});
  const CommitOutcome written =
      commit(session, 0, {C{C::ResetMethodLearning{"simplex"}}, C{C::ResetLearning{}}, C{C::SetOverride{"o", "q"}}});
  EXPECT_EQ(written.status, CommitStatus::Committed);
  EXPECT_EQ(written.userData.generation, 2);
  EXPECT_EQ(written.userData.revision, 3);
  // Now a reset by the other writer makes the session's generation stale.
  commit(other, 2, {C{C::ResetSmartLearning{}}});
  const CommitOutcome stale = commit(session, 2, {C{C::SetOverride{"o2", "q"}}});
  EXPECT_EQ(stale.status, CommitStatus::Stale);
  EXPECT_EQ(stale.userData.generation, 3);
  EXPECT_TRUE(stale.userData.overrides.empty());
  EXPECT_EQ(reload(), stale.userData);
}

// Random change lists over small key spaces, so that entries collide, caches
// overflow and every kind meets existing and missing entries. The twin and the
// database must agree after every list, and a fresh load must agree with both.
TEST_F(LearningWriter, InMemoryTwinAndDatabaseAgreeOnRandomChangeLists) {
  // A fixed seed makes every run draw the same lists, so a failure can be replayed.
  std::mt19937 random(20240611);
  // pick(n) yields 0 to n-1 by modulo. Small n keeps key spaces small, so changes hit the same
  // entries.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr std::array<const char*, 3> kMethods = {"traditional", "cangjie", "simplex"};
  auto text = [&](const char* prefix, int n) { return std::string(prefix) + std::to_string(pick(n)); };
  // Scores run from 0 down to -15.75 in quarter steps. Quarters are exact in binary floating
  // point, so rounding cannot upset the equality checks.
  auto score = [&] { return -static_cast<double>(pick(64)) / 4.0; };
  // Long lists favour the two caches, so that both grow past their capacity.
  auto randomChange = [&](bool long_) -> UserDataChange {
    // In long lists four changes in five are cache writes, split evenly between overrides and
    // bigrams over 400 keys.
    if (long_ && pick(5) != 0) {
      if (pick(2) == 0) return C{C::SetOverride{text("o", 3), text("k", 400)}};
      return C{C::SetBigram{{text("k", 400), text("w", 3), text("w", 3), score()}}};
    }
    switch (pick(10)) {
      case 0: return C{C::UpsertPhrase{{text("q", 4), text("p", 4), score(), score()}}};
      case 1: return C{C::InsertPhrase{{text("q", 4), text("p", 4), score(), score()}}};
      case 2: return C{C::RemovePhrase{text("q", 4), text("p", 4)}};
      case 3: {
        std::optional<std::string> current;
        if (pick(4) != 0) current = text("o", 3);
        return C{C::SetOverride{current, text("k", 400)}};
      }
      // One bigram in three gets an empty second field.
      case 4: return C{C::SetBigram{{text("k", 400), pick(3) == 0 ? "" : text("w", 3), text("w", 3), score()}}};
      case 5: return C{C::IncrementTableCount{kMethods[pick(3)], text("c", 3), text("t", 2)}};
      // Counts run from 1 to 9, always positive, as the validation in the lock test requires.
      case 6: return C{C::SetTableCount{{kMethods[pick(3)], text("c", 3), text("t", 2), 1 + pick(9)}}};
      case 7: return C{C::ResetLearning{}};
      case 8: return C{C::ResetSmartLearning{}};
      default: return C{C::ResetMethodLearning{kMethods[pick(3)]}};
    }
  };
  std::array<int, 10> seenKinds{};
  bool cachesFilled = false;
  UserDatabase db = open();
  UserData model = reload();
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    std::vector<UserDataChange> changes;
    // Rounds 9, 19, …, 79 are long, giving eight lists of 800 draws. Other rounds draw 0 to 29
    // changes, so empty lists occur too.
    const bool long_ = round % 10 == 9;
    const int length = long_ ? 800 : pick(30);
    for (int i = 0; i < length; ++i) {
      UserDataChange change = randomChange(long_);
      // Resets would empty the caches, so long lists skip every kind ordered at or after
      // ResetLearning. Skipped draws are not counted in seenKinds.
      if (long_ && change.kind() >= UserDataChangeKind::ResetLearning) continue;
      ++seenKinds[static_cast<std::size_t>(change.kind())];
      changes.push_back(std::move(change));
    }
    auto expected = applyUserDataChanges(model, changes);
    ASSERT_TRUE(expected) << expected.error().toString();
    // This connection is the only writer, so committing at the twin's generation must always give
    // Committed.
    const CommitOutcome outcome = commit(db, model.generation, changes);
    ASSERT_EQ(outcome.status, CommitStatus::Committed);
    ASSERT_EQ(outcome.userData, *expected);
    ASSERT_EQ(reload(), *expected);
    // The twin's result carries over to the next round, so any disagreement would compound instead
    // of starting fresh.
    model = std::move(*expected);
    // Both caches must sit at kLearningCacheCapacity in the same round at least once, so that the
    // full-cache path is reached for both.
    cachesFilled = cachesFilled ||
                   (model.overrides.size() == kLearningCacheCapacity && model.bigrams.size() == kLearningCacheCapacity);
  }
  // Each of the ten kinds must have been drawn at least once during the run.
  for (int count : seenKinds) EXPECT_GT(count, 0);
  EXPECT_TRUE(cachesFilled);
}

// After one commit with a reset, the upserted phrase survives ResetLearning, the snapshot shows
// generation 1 and revision 1, and reading it leaves no transaction open.
TEST_F(LearningWriter, SnapshotReadsTheCommittedState) {
  UserDatabase db = open();
  commit(db, 0, {C{C::UpsertPhrase{{"a", "x", -1, 0}}}, C{C::ResetLearning{}}});
  auto snapshot = readUserDataSnapshot(db);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->phrases.size(), 1u);
  EXPECT_EQ(snapshot->generation, 1);
  EXPECT_EQ(snapshot->revision, 1);
  EXPECT_NE(sqlite3_get_autocommit(db.connection.handle()), 0);
}

// The session's sequence against a second writer that resets learning between
// the session's read and its write.
class StaleWrite : public LearningWriter {
 protected:
  // Order matters here. q0 is stored, the session reads it into sessionData_, and only then does
  // the other writer reset. So sessionData_ is one generation behind and holds a q0 override the
  // store no longer has.
  void SetUp() override {
    LearningWriter::SetUp();
    runSql(path_, "INSERT INTO user_candidate_override_cache VALUES('q0','o0')");
    sessionData_ = reload();  // what the session read
    resetByOther();
  }

  // The current generation is read first, so this commit is never stale. It then resets smart
  // learning, which raises generation by one and clears the overrides.
  void resetByOther() {
    UserDatabase other = open();
    auto current = readUserDataSnapshot(other);
    ASSERT_TRUE(current);
    commit(other, current->generation, {C{C::ResetSmartLearning{}}});
  }

  UserData sessionData_;
};

// The list holds only cache updates and a table count. Against a stale generation these are
// dropped rather than retried, and the call still succeeds. The store keeps the other writer's
// state: generation 1, no overrides and no table rows.
TEST_F(StaleWrite, LearningCacheUpdatesAreDroppedAndSucceed) {
  UserDatabase session = open();
  const std::vector<UserDataChange> changes = {C{C::SetOverride{"o1", "q1"}}, C{C::SetBigram{{"k", "", "w", -1}}},
                                               C{C::IncrementTableCount{"cangjie", "c", "z"}}};
  int installs = 0;
  // The callback receives the data with the changes applied, before the write settles. A single
  // call means that no retry happened.
  auto written = writeLearningChanges(session, sessionData_, changes, [&](const UserData& applied) {
    ++installs;
    EXPECT_EQ(applied.overrides.size(), 2u);  // the session shows its change until the write settles it
    return Result<void>{};
  });
  ASSERT_TRUE(written) << written.error().toString();
  EXPECT_TRUE(written->changesDropped);
  EXPECT_TRUE(written->rereadBeforeNextOperation);
  EXPECT_EQ(installs, 1);
  EXPECT_EQ(written->userData, reload());
  EXPECT_EQ(written->userData.generation, 1);
  EXPECT_TRUE(written->userData.overrides.empty());
  EXPECT_TRUE(written->userData.table.empty());
}

// A phrase edit makes a stale write retry: the first install sees the old data, then the list is
// applied to the reread state and installed again. The whole list goes through on the retry,
// override included, so the store holds the phrase and q1 only. Revision 2 counts the reset commit
// and this one.
TEST_F(StaleWrite, PhraseEditsAreAppliedOnceMoreToTheRereadData) {
  UserDatabase session = open();
  const std::vector<UserDataChange> changes = {C{C::UpsertPhrase{{"ab", "x", -1, 0}}}, C{C::SetOverride{"o1", "q1"}}};
  std::vector<UserData> installed;
  auto written = writeLearningChanges(session, sessionData_, changes, [&](const UserData& applied) {
    installed.push_back(applied);
    return Result<void>{};
  });
  ASSERT_TRUE(written) << written.error().toString();
  EXPECT_FALSE(written->changesDropped);
  EXPECT_TRUE(written->rereadBeforeNextOperation);
  ASSERT_EQ(installed.size(), 2u);
  EXPECT_EQ(installed[0].overrides.size(), 2u);  // first attempt on the session's old data
  EXPECT_EQ(installed[1].overrides.size(), 1u);  // second on the re-read data, without q0
  const UserData stored = reload();
  EXPECT_EQ(written->userData, stored);
  EXPECT_EQ(stored.phrases, (std::vector<Unigram>{{"ab", "x", -1, 0}}));
  EXPECT_EQ(stored.overrides, (std::vector<CandidateOverride>{{"q1", "o1"}}));
  EXPECT_EQ(stored.generation, 1);
  EXPECT_EQ(stored.revision, 2);
}

// The second install triggers another reset, so the retry is also stale. The call fails after
// exactly two installs and stores none of its changes. Generation 2 reflects only the two resets,
// and the overrides stay empty.
TEST_F(StaleWrite, ASecondMismatchFailsAndWritesNothing) {
  UserDatabase session = open();
  int installs = 0;
  auto written = writeLearningChanges(
      session, sessionData_, {C{C::RemovePhrase{"ab", "x"}}, C{C::SetOverride{"o", "q"}}}, [&](const UserData&) {
        if (++installs == 2) resetByOther();  // strikes again before the retry
        return Result<void>{};
      });
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().toString(),
            "model query failed: user data changed during dictionary edit; retry the operation");
  EXPECT_EQ(installs, 2);
  const UserData stored = reload();
  EXPECT_EQ(stored.generation, 2);
  EXPECT_TRUE(stored.overrides.empty());
}

// Without a callback argument the write commits directly. An empty list returns the given data
// unchanged and asks for no reread. A failing install is returned as it is and stops the commit,
// so revision stays at 1 from the override write.
TEST_F(LearningWriter, WriteSequenceCommitsDirectlyAndPassesInstallFailuresOn) {
  UserDatabase session = open();
  const UserData start = reload();
  auto nothing = writeLearningChanges(session, start, {});
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->rereadBeforeNextOperation);
  EXPECT_EQ(nothing->userData, start);

  auto written = writeLearningChanges(session, start, {C{C::SetOverride{"o", "q"}}});
  ASSERT_TRUE(written);
  EXPECT_FALSE(written->changesDropped);
  EXPECT_TRUE(written->rereadBeforeNextOperation);
  EXPECT_EQ(written->userData, reload());

  auto refused =
      writeLearningChanges(session, written->userData, {C{C::RemovePhrase{"a", "x"}}},
                           [](const UserData&) -> Result<void> { return EngineError::invalidInput("walker refused"); });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().toString(), "invalid input: walker refused");
  EXPECT_EQ(reload().revision, 1);
}

// Where the writer is stopped inside its transaction.
enum class KillPoint { FirstRow, AfterCacheSpill, Commit };

// Pipe ends used by the child, plus a countdown of row changes left before it stops.
struct KillHook {
  int ready;  // written once the child is inside the transaction
  int hold;   // never written: the child blocks on it until it is killed
  int rowsLeft;
};

// Tells the parent that the child has reached the kill point, then blocks on a pipe the parent
// keeps open but never writes. The child therefore stays inside its transaction until SIGKILL.
// _exit skips destructors and atexit handlers, so no cleanup can finish or undo the transaction.
void stopHere(KillHook& hook) {
  char byte = 'k';
  // If the parent cannot be told, exit with a distinct code instead of blocking forever.
  if (write(hook.ready, &byte, 1) != 1) _exit(3);
  (void)read(hook.hold, &byte, 1);
  _exit(4);  // only if the parent died first
}

// The database is first seeded with 50 phrases and 50 overrides, so ResetLearning has rows to
// remove. For each kill point, a forked child starts a large commit and is killed at that point.
// The parent then checks for a hot journal, a fresh load matching the earlier state, a passing
// integrity check and a working next commit.
TEST_F(LearningWriter, AWriterKilledInsideItsTransactionLeavesTheDatabaseAsBefore) {
  {
    UserDatabase db = open();
    std::vector<UserDataChange> seed;
    for (int i = 0; i < 50; ++i) {
      seed.push_back(C{C::UpsertPhrase{{"q" + std::to_string(i), "p", -1, 0}}});
      seed.push_back(C{C::SetOverride{"o", "k" + std::to_string(i)}});
    }
    commit(db, 0, seed);
  }
  for (KillPoint point : {KillPoint::FirstRow, KillPoint::AfterCacheSpill, KillPoint::Commit}) {
    SCOPED_TRACE(static_cast<int>(point));
    const UserData before = reload();
    int ready[2];
    int hold[2];
    // ready carries the child's signal to the parent. hold is never written and only makes the
    // child block.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the pipe ends it does not use, so a read sees end-of-file once the other
      // process is gone instead of hanging on its own open end.
      close(ready[0]);
      close(hold[1]);
      // AfterCacheSpill waits for 3000 row changes, far more pages than a two-page cache holds.
      // The first-row point stops at the first change, and the commit point does not use the
      // count.
      KillHook hook{ready[1], hold[0], point == KillPoint::AfterCacheSpill ? 3000 : 1};
      UserDatabase db = openUserDatabaseHandle(path_);
      // A tiny page cache makes SQLite write pages into the database file before COMMIT.
      if (!db.connection.execute("PRAGMA cache_size=2")) _exit(2);
      if (point == KillPoint::Commit) {
        // The commit hook runs when COMMIT starts. It never returns here, so the commit is cut off
        // in progress.
        sqlite3_commit_hook(
            db.connection.handle(),
            [](void* h) {
              stopHere(*static_cast<KillHook*>(h));
              return 0;
            },
            &hook);
      } else {
        // The update hook runs for each row inserted, updated or deleted, and the countdown picks
        // the row at which to stop.
        sqlite3_update_hook(
            db.connection.handle(),
            [](void* h, int, const char*, const char*, sqlite3_int64) {
              auto* state = static_cast<KillHook*>(h);
              if (--state->rowsLeft == 0) stopHere(*state);
            },
            &hook);
      }
      // ResetLearning plus 4000 upserts with 200-byte values make a transaction far larger than
      // the cache.
      std::vector<UserDataChange> changes = {C{C::ResetLearning{}}};
      for (int i = 0; i < 4000; ++i) {
        changes.push_back(C{C::UpsertPhrase{{"new" + std::to_string(i), std::string(200, 'x'), -2, 0}}});
      }
      (void)commitLearningChanges(db, before.generation, changes);
      _exit(1);  // the hook should have stopped the write
    }
    // Closing the parent's write end of ready means that if the child exits without signalling,
    // the read returns 0 and the assert below reports it.
    close(ready[1]);
    close(hold[0]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    ASSERT_EQ(got, 1) << "the writer never reached the kill point";
    // SIGKILL cannot be caught, so nothing runs in the child after it. waitpid reaps the child,
    // and its status shows that it died by that signal.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    close(ready[0]);
    close(hold[1]);

    struct stat journal {};
    EXPECT_EQ(stat((path_ + "-journal").c_str(), &journal), 0) << "the kill should leave a hot journal";
    EXPECT_EQ(reload(), before);  // the next reader rolls the hot journal back
    // integrity_check returns a single row 'ok' for a sound file, so a count of 1 means no damage.
    EXPECT_EQ(queryInteger(path_, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check='ok'"), 1);
    UserDatabase db = open();
    const CommitOutcome after = commit(db, before.generation, {C{C::UpsertPhrase{{"after", "p", -1, 0}}}});
    // The killed commit did not raise revision, so the next commit lands exactly one past the
    // earlier value.
    EXPECT_EQ(after.userData.revision, before.revision + 1);
  }
}

}  // namespace
}  // namespace quillmark
