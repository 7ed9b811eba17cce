// SPDX-License-Identifier: LGPL-2.1-or-later
// The apply transaction driven with handlers chosen by each test: request
// checks, rollback, the re-read of user data another writer changed, the
// learning write under the generation rule, phrase requests and full width.
#include "engine/session/operation_transaction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/session/session_creation.h"
#include "engine/session/session_snapshot.h"
#include "engine/storage/learning_writer.h"
#include "tests/support/model_fixture.h"
#include "tests/support/session_fixture.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::SessionTest;

using Dispatch = std::function<OperationResult<void>(InputSession&, const InputOperation&, OperationEffects&)>;

// The handlers reach the test's dispatch through this slot.
Dispatch& dispatchSlot() {
  // kHandlers is constexpr, so it can only name plain functions. The capturing lambdas that each
  // test installs reach the dispatch through this static slot.
  static Dispatch slot;
  return slot;
}
int& dispatchCount() {
  // Counts the calls that reach the dispatch, so a test can tell whether the transaction ran the
  // handler or stopped before it.
  static int count = 0;
  return count;
}

OperationResult<void> dispatchThroughSlot(InputSession& s, const InputOperation& op, OperationEffects& effects) {
  ++dispatchCount();
  // An empty slot dispatches nothing and reports success, which lets tests run an operation purely
  // for its re-read and learning steps.
  return dispatchSlot() ? dispatchSlot()(s, op, effects) : OperationResult<void>();
}

// The table-refresh handler must never run here, so a call marks the test failed.
OperationResult<void> noTableRefresh(InputSession&, bool, OperationEffects&) {
  ADD_FAILURE() << "no table list is open in these tests";
  return {};
}

constexpr OperationHandlers kHandlers{dispatchThroughSlot, noTableRefresh};

InputOperation op(InputOperation::Kind kind) { return InputOperation{std::move(kind)}; }

// SetOverride takes the text before the qstring; this helper takes them in qstring-first order
// like upsert.
UserDataChange override(std::string qstring, std::string text) {
  return UserDataChange{UserDataChange::SetOverride{std::move(text), std::move(qstring)}};
}
UserDataChange upsert(std::string qstring, std::string text) {
  // Every upserted phrase gets a score of -2.0 and a backoff of 0.0.
  return UserDataChange{UserDataChange::UpsertPhrase{Unigram{std::move(qstring), std::move(text), -2.0, 0.0}}};
}

class OperationTransactionTest : public SessionTest {
 protected:
  void SetUp() override {
    // Clearing the slot and the count here keeps a handler installed by one test from running in
    // the next.
    dispatchSlot() = nullptr;
    dispatchCount() = 0;
  }
  void TearDown() override { dispatchSlot() = nullptr; }

  OperationResult<InputSnapshot> apply(InputOperation operation) {
    // Runs the transaction under test with the handlers above; session_ must already be open.
    return runOperationTransaction(*session_, operation, kHandlers);
  }

  // Another writer of the same file clears the learned data.
  void resetLearningElsewhere() {
    // A second handle on the same file commits a ResetLearning against the stored generation. In
    // the tests that follow, this moves the generation from 0 to 1.
    UserDatabase other = tinkle::test_support::openUserDatabaseHandle(userDbPath());
    auto stored = readUserMetadata(other.connection);
    ASSERT_TRUE(stored);
    auto written = commitLearningChanges(other, stored->generation, {UserDataChange{UserDataChange::ResetLearning{}}});
    ASSERT_TRUE(written) << written.error().toString();
    ASSERT_EQ(written->status, CommitStatus::Committed);
  }

  // Runs a query on the user database file and returns its single integer result.
  long long stored(std::string_view query) { return tinkle::test_support::queryInteger(userDbPath(), query); }

  void typeSmart(std::string_view keys) {
    InputSession& s = *session_;
    OperationEffects effects = OperationEffects::forOperation();
    for (char c : keys) {
      // Keys are fed straight to the Smart composer, outside any transaction. The display refresh
      // afterwards makes the session's own fields mirror the composer.
      ASSERT_TRUE(
          s.smart.inputPunctuation(s.modelConnection(), static_cast<unsigned char>(c), {}, s.config.smart, effects));
    }
    ASSERT_TRUE(refreshDisplay(s));
  }
};

TEST_F(OperationTransactionTest, RequestChecksRunBeforeAnything) {
  openSession();
  constexpr std::string_view kCharacter = "character text must be one non-control Unicode scalar";
  constexpr std::string_view kDirect = "direct text must be nonempty without NUL";
  TableOptions blankWildcard;
  blankWildcard.wildcards = TableWildcards{U' ', std::nullopt};
  struct Case {
    std::string_view name;
    InputOperation operation;
    std::string_view error;  // empty: accepted
  };
  // A character must be exactly one scalar of valid UTF-8 that is neither a C0 or C1 control nor
  // DEL, so NBSP passes. Direct text must be nonempty and free of NUL. For Smart, the blank
  // wildcard reports the wildcard error rather than the method error, so the wildcard check comes
  // first.
  const Case cases[] = {
      {"two characters", op(InputOperation::Character{"ab", {}}), kCharacter},
      {"empty character", op(InputOperation::Character{"", {}}), kCharacter},
      {"bell", op(InputOperation::Character{"\x07", {}}), kCharacter},
      {"next line", op(InputOperation::Character{"\u0085", {}}), kCharacter},
      {"delete", op(InputOperation::Character{"\x7F", {}}), kCharacter},
      {"broken UTF-8", op(InputOperation::Character{"\xFF", {}}), kCharacter},
      {"letter", op(InputOperation::Character{"a", {}}), ""},
      {"ideograph", op(InputOperation::Character{"中", {}}), ""},
      {"no-break space", op(InputOperation::Character{"\u00A0", {}}), ""},
      {"empty direct", op(InputOperation::DirectText{""}), kDirect},
      {"NUL direct", op(InputOperation::DirectText{std::string("a\0b", 3)}), kDirect},
      {"direct", op(InputOperation::DirectText{"ab"}), ""},
      {"table options for Smart", op(InputOperation::SetTableOptions{InputMethod::Smart, TableOptions{}}),
       "table options require Cangjie or Simplex"},
      {"blank wildcard for Smart", op(InputOperation::SetTableOptions{InputMethod::Smart, blankWildcard}),
       "wildcard symbols must be printable non-space ASCII"},
      {"table options for Simplex", op(InputOperation::SetTableOptions{InputMethod::Simplex, TableOptions{}}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dispatchCount() = 0;
    auto out = apply(c.operation);
    if (c.error.empty()) {
      EXPECT_TRUE(out) << out.error().toString();
      // An accepted request reaches the dispatch exactly once; a rejected one never does.
      EXPECT_EQ(dispatchCount(), 1);
    } else {
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error(), OperationError::plain(std::string(c.error)));
      EXPECT_EQ(dispatchCount(), 0);
    }
  }
}

TEST_F(OperationTransactionTest, AFailedOperationLeavesNoTrace) {
  openSession(R"({"method":"smart","user_database":"$USER_DB","learning":{"candidate_overrides":true}})");
  typeSmart("jp6su3");
  std::string before;
  ASSERT_TRUE(snapshotWithoutOperation(*session_).toJson(before));
  // The snapshot JSON and a copy of the user data are taken as the state the failed operation must
  // restore.
  const UserData data = session_->userData;

  // The handler changes everything it can reach, then fails.
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects& effects) -> OperationResult<void> {
    s.english = s.fullWidth = true;
    s.page = 3;
    commitVisibleText(s, effects);
    s.pendingChanges.push_back(upsert("GK", "汶"));
    s.userDataDirty = true;
    return OperationError(EngineError::queryFailed("boom"));
  };
  // Every change the handler made is undone, including the pending changes and the dirty mark, and
  // its error is returned unchanged.
  auto failed = apply(op(InputOperation::Finish{}));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), OperationError(EngineError::queryFailed("boom")));
  std::string after;
  ASSERT_TRUE(snapshotWithoutOperation(*session_).toJson(after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(session_->userData, data);
  EXPECT_TRUE(session_->pendingChanges.empty());
  EXPECT_FALSE(session_->userDataDirty);

  // A change list that cannot be applied fails in the learning step; nothing is written.
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects&) -> OperationResult<void> {
    // An upsert with empty text is the change list that cannot be applied. The revision staying at
    // 0 shows the database was not touched.
    s.pendingChanges.push_back(upsert("GK", ""));
    return {};
  };
  failed = apply(op(InputOperation::SaveLearning{}));
  ASSERT_FALSE(failed);
  ASSERT_TRUE(snapshotWithoutOperation(*session_).toJson(after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 0);
}

TEST_F(OperationTransactionTest, AnOperationReadsTheModelInOneTransactionThatEndsWithIt) {
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  // The raw SQLite handle is used to look at autocommit, where 0 means a transaction is open.
  sqlite3* model = session_->modelConnection().handle();
  // Both a succeeding and a failing handler must see the model read inside a transaction that is
  // closed by the time apply returns.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    bool insideTransaction = false;
    dispatchSlot() = [&](InputSession&, const InputOperation&, OperationEffects&) -> OperationResult<void> {
      insideTransaction = sqlite3_get_autocommit(model) == 0;
      if (fails) return OperationError(EngineError::queryFailed("boom"));
      return {};
    };
    EXPECT_EQ(apply(op(InputOperation::Finish{})).has_value(), !fails);
    EXPECT_TRUE(insideTransaction);
    // Ended, so a model replaced on disk is read afresh by the next operation.
    EXPECT_NE(sqlite3_get_autocommit(model), 0);
  }
}

TEST_F(OperationTransactionTest, LearningIsWrittenOnceAndMarksTheDataForReReading) {
  openSession(R"({"method":"cangjie","user_database":"$USER_DB"})");
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects& effects) -> OperationResult<void> {
    // Paging queues no change, so the learning step writes nothing and leaves the data clean.
    movePage(s, 1, effects);
    return {};
  };
  auto paged = apply(op(InputOperation::Page{1}));
  ASSERT_TRUE(paged);
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 0) << "nothing learned, nothing written";
  EXPECT_FALSE(session_->userDataDirty);

  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects&) -> OperationResult<void> {
    // One upsert and one table-count increment are expected to produce a single write. That write
    // raises the revision to 1, adds one user_unigrams row, is folded back into the session's data
    // and marks it dirty.
    s.pendingChanges.push_back(upsert("GK", "汶"));
    s.pendingChanges.push_back(UserDataChange{UserDataChange::IncrementTableCount{"cangjie", "a", "曰"}});
    return {};
  };
  auto learned = apply(op(InputOperation::SaveLearning{}));
  ASSERT_TRUE(learned) << learned.error().toString();
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 1);
  EXPECT_EQ(stored("SELECT count(*) FROM user_unigrams"), 1);
  EXPECT_EQ(session_->userData.revision, 1);
  EXPECT_EQ(session_->userData.phrases.size(), 1u);
  EXPECT_TRUE(session_->pendingChanges.empty());
  EXPECT_TRUE(session_->userDataDirty);
  EXPECT_EQ(learned->userData, (UserDataSummary{0, 1, 1, 0, 0, 1}));

  dispatchSlot() = nullptr;
  // With nothing pending, this operation only re-reads. The revision stays at 1 and the mark
  // clears.
  ASSERT_TRUE(apply(op(InputOperation::SaveLearning{})));
  EXPECT_FALSE(session_->userDataDirty) << "the re-read before the operation clears the mark";
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 1);
}

TEST_F(OperationTransactionTest, ChangesAfterAnotherWritersResetAreWrittenAgainstTheNewGeneration) {
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  // The reset lands before the operation starts, so the re-read moves the session to generation 1
  // before the handler runs. The override is then stored under that generation.
  resetLearningElsewhere();
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects&) -> OperationResult<void> {
    EXPECT_EQ(s.userData.generation, 1) << "re-read before the dispatch";
    s.pendingChanges.push_back(override("GK", "聞"));
    return {};
  };
  ASSERT_TRUE(apply(op(InputOperation::SaveLearning{})));
  EXPECT_EQ(stored("SELECT generation FROM quillmark_metadata"), 1);
  EXPECT_EQ(stored("SELECT count(*) FROM user_candidate_override_cache"), 1);
  EXPECT_EQ(session_->userData.overrides.size(), 1u);
}

TEST_F(OperationTransactionTest, CacheUpdatesOvertakenByAResetAreDroppedAndTheOperationSucceeds) {
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  // This time the reset happens inside the dispatch, after the re-read. The override and the table
  // count queued for generation 0 are dropped, yet the operation succeeds and keeps its commit.
  // The session ends holding the re-read generation-1 data, marked dirty.
  dispatchSlot() = [this](InputSession& s, const InputOperation&, OperationEffects& effects) -> OperationResult<void> {
    resetLearningElsewhere();  // after the counter check, before the write
    s.pendingChanges.push_back(override("GK", "聞"));
    s.pendingChanges.push_back(UserDataChange{UserDataChange::IncrementTableCount{"cangjie", "a", "曰"}});
    effects.commit = "x";
    return {};
  };
  auto out = apply(op(InputOperation::SaveLearning{}));
  ASSERT_TRUE(out) << out.error().toString();
  EXPECT_EQ(out->effects.commit, "x");
  EXPECT_EQ(stored("SELECT count(*) FROM user_candidate_override_cache"), 0);
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 1) << "only the other writer's reset";
  EXPECT_EQ(session_->userData.generation, 1) << "the session holds the re-read data";
  EXPECT_TRUE(session_->userData.overrides.empty());
  EXPECT_TRUE(session_->userDataDirty);
}

TEST_F(OperationTransactionTest, APhraseEditOvertakenByAResetIsAppliedAgainToTheReReadData) {
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  // Unlike the cache-only case above, an upserted phrase overtaken by a reset is applied again to
  // the re-read data. The override queued with it is stored too, so both land under generation 1.
  dispatchSlot() = [this](InputSession& s, const InputOperation&, OperationEffects&) -> OperationResult<void> {
    resetLearningElsewhere();
    s.pendingChanges.push_back(upsert("GK", "汶"));
    s.pendingChanges.push_back(override("GK", "汶"));
    return {};
  };
  ASSERT_TRUE(apply(op(InputOperation::SaveLearning{})));
  EXPECT_EQ(stored("SELECT count(*) FROM user_unigrams WHERE current = '汶'"), 1);
  EXPECT_EQ(stored("SELECT count(*) FROM user_candidate_override_cache"), 1);
  EXPECT_EQ(stored("SELECT generation FROM quillmark_metadata"), 1);
  EXPECT_EQ(session_->userData.generation, 1);
  EXPECT_EQ(session_->userData.phrases.size(), 1u);
}

// A host filter through which another writer strikes while the session installs
// learning in its walker: once per install (the first question asked while the
// walker's data is as new as the stored data), it clears the learned data and
// adds a phrase of its own, so the session's next install differs again.
struct ResettingFilter {
  // userDb is the file the filter writes to as the other writer, and session is the session whose
  // walker generation it compares with. armed turns the strikes on, and resets counts them.
  std::string userDb;
  const InputSession* session = nullptr;
  bool armed = false;
  int resets = 0;

  // Returns 1 on every path, so only its side effect matters. When armed and the stored generation
  // equals the walker's, it commits a reset plus a phrase. The phrase text differs between the
  // first strike and later ones, so each install meets changed data again.
  static int call(void* context, const char*, std::size_t) {
    auto* self = static_cast<ResettingFilter*>(context);
    if (!self->armed) return 1;
    UserDatabase other = tinkle::test_support::openUserDatabaseHandle(self->userDb);
    auto stored = readUserMetadata(other.connection);
    if (!stored || stored->generation != self->session->smart.walker().userData().generation) return 1;
    ++self->resets;
    const std::vector<UserDataChange> changes{
        UserDataChange{UserDataChange::ResetLearning{}},
        UserDataChange{UserDataChange::UpsertPhrase{Unigram{"\\O", self->resets == 1 ? "妳" : "擬", -3, 0}}}};
    auto written = commitLearningChanges(other, stored->generation, changes);
    EXPECT_TRUE(written && written->status == CommitStatus::Committed);
    return 1;
  }
};

TEST_F(OperationTransactionTest, ASecondResetDuringTheRetryFailsTheOperationAndRestoresTheSession) {
  // The session is built by hand here because the filter callback and its context must be passed
  // at creation.
  dir_.emplace();
  modelPath_ = tinkle::test_support::buildTestModel(*dir_);
  ResettingFilter filter{userDbPath()};
  auto opened = createInputSession(
      modelPath_, tinkle::test_support::withUserDb(R"({"method":"smart","user_database":"$USER_DB"})", userDbPath()),
      ResettingFilter::call, &filter);
  ASSERT_TRUE(opened) << opened.error().toString();
  session_.emplace(std::move(*opened));
  // The pointer is set after the emplace so that it refers to the session held in session_, not
  // the moved-from result.
  filter.session = &*session_;
  typeSmart("jp6");  // a reading, so installing new phrases asks the filter again
  std::string before;
  ASSERT_TRUE(snapshotWithoutOperation(*session_).toJson(before));

  dispatchSlot() = [&filter](InputSession& s, const InputOperation&, OperationEffects&) -> OperationResult<void> {
    filter.armed = true;  // one reset before each of the two writes
    s.pendingChanges.push_back(upsert("GK", "汶"));
    return {};
  };
  // The first write is overtaken by a reset, and the retry is overtaken by a second one, so the
  // operation fails with the retry error. Two resets leave the stored generation at 2, no 汶 phrase
  // is stored, and the session is back at generation 0 with its earlier snapshot.
  auto out = apply(op(InputOperation::SaveLearning{}));
  filter.armed = false;
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(),
            OperationError(EngineError::queryFailed("user data changed during dictionary edit; retry the operation")));
  EXPECT_EQ(filter.resets, 2);
  EXPECT_EQ(stored("SELECT generation FROM quillmark_metadata"), 2);
  EXPECT_EQ(stored("SELECT count(*) FROM user_unigrams WHERE current = '汶'"), 0);
  std::string after;
  ASSERT_TRUE(snapshotWithoutOperation(*session_).toJson(after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(session_->userData.generation, 0);
  EXPECT_FALSE(session_->userDataDirty);

  dispatchSlot() = nullptr;
  // With the filter disarmed, a plain operation re-reads and catches up to generation 2.
  ASSERT_TRUE(apply(op(InputOperation::SaveLearning{})));
  EXPECT_EQ(session_->userData.generation, 2) << "the next operation sees the other writer's resets";
}

TEST_F(OperationTransactionTest, AListThatChangedUnderTheUserSwallowsListOperationsWithABeep) {
  const InputOperation listOperations[] = {op(InputOperation::Page{1}), op(InputOperation::Select{0}),
                                           op(InputOperation::MoveHighlight{1}), op(InputOperation::Character{"1", {}}),
                                           op(InputOperation::Key{Key::Down, {}})};
  for (const InputOperation& operation : listOperations) {
    SCOPED_TRACE(operation.tag());
    openSession(R"({"method":"smart","user_database":"$USER_DB","learning":{"user_phrases":true}})");
    typeSmart("jp6");
    OperationEffects scratch;
    ASSERT_TRUE(fromPlain(session_->smart.openCandidates(std::nullopt, session_->config.smart, scratch)));
    ASSERT_TRUE(refreshDisplay(*session_));
    session_->highlight = 1;
    ASSERT_EQ(session_->candidates, (std::vector<std::string>{"文", "聞", "蚊", "紋"}));
    // Inserting a phrase for GK and bumping the revision by hand makes the stored data newer than
    // the session's. The transaction must notice this at its re-read.
    tinkle::test_support::runSql(userDbPath(),
                                 "INSERT INTO user_unigrams VALUES('GK','汶',-1,0); UPDATE quillmark_metadata SET "
                                 "revision = revision + 1");
    dispatchCount() = 0;
    auto out = apply(operation);
    ASSERT_TRUE(out) << out.error().toString();
    // Each list operation is swallowed before dispatch with handled and beep set. The list closes
    // and the new phrase 汶 shows, since the re-read data is in force.
    EXPECT_EQ(dispatchCount(), 0);
    EXPECT_TRUE(out->effects.handled);
    EXPECT_TRUE(out->effects.beep);
    EXPECT_TRUE(out->candidates.empty());
    EXPECT_EQ(out->visibleText, "汶") << "the new data is in force";
    EXPECT_EQ(session_->userData.phrases.size(), 1u);
  }

  // Other operations run on the list they find.
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  typeSmart("jp6");
  OperationEffects scratch;
  ASSERT_TRUE(fromPlain(session_->smart.openCandidates(std::nullopt, session_->config.smart, scratch)));
  ASSERT_TRUE(refreshDisplay(*session_));
  tinkle::test_support::runSql(userDbPath(),
                               "INSERT INTO user_unigrams VALUES('GK','汶',-1,0); UPDATE quillmark_metadata SET "
                               "revision = revision + 1");
  // A Finish is not a list operation, so it is dispatched on the list reopened with the new
  // phrase, which has five entries, and commits 汶.
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects& effects) -> OperationResult<void> {
    EXPECT_EQ(s.smart.candidates().size(), 5u) << "reopened on the same reading with the new phrase";
    commitVisibleText(s, effects);
    return {};
  };
  auto finished = apply(op(InputOperation::Finish{}));
  ASSERT_TRUE(finished);
  EXPECT_EQ(dispatchCount(), 1);
  EXPECT_FALSE(finished->effects.beep);
  EXPECT_EQ(finished->effects.commit, "汶");
}

TEST_F(OperationTransactionTest, AMarkedPhraseThatChangedUnderTheUserSwallowsTheKeyAndEndsTheMarking) {
  openSession(R"({"method":"smart","user_database":"$USER_DB","learning":{"user_phrases":true}})");
  typeSmart("jp6");
  Modifiers shift;
  shift.shift = true;
  OperationEffects scratch = OperationEffects::forOperation();
  // Shift+Home marks the phrase from the cursor back to the start, which here is the single
  // reading 文.
  ASSERT_TRUE(
      session_->smart.handleKey(session_->modelConnection(), Key::Home, shift, session_->config.smart, scratch));
  ASSERT_TRUE(refreshDisplay(*session_));
  ASSERT_TRUE(session_->smart.markedPhrase());
  ASSERT_EQ(session_->smart.markedPhrase()->text, "文");
  ASSERT_TRUE(session_->candidates.empty()) << "a marking without a list";
  tinkle::test_support::runSql(userDbPath(),
                               "INSERT INTO user_unigrams VALUES('GK','汶',-1,0); UPDATE quillmark_metadata SET "
                               "revision = revision + 1");
  // The stored data changes after the marking, so this Return is swallowed. The marking ends, and
  // no phrase is written beyond the other writer's row.
  auto out = apply(op(InputOperation::Key{Key::Return, {}}));
  ASSERT_TRUE(out) << out.error().toString();
  EXPECT_EQ(dispatchCount(), 0);
  EXPECT_TRUE(out->effects.beep);
  EXPECT_FALSE(out->effects.phraseFeedback) << "the Return that would have added the phrase is swallowed";
  EXPECT_FALSE(out->markedPhrase);
  EXPECT_EQ(out->visibleText, "汶");
  EXPECT_EQ(stored("SELECT count(*) FROM user_unigrams"), 1) << "only the other writer's phrase";
}

TEST_F(OperationTransactionTest, AnUnchangedListKeepsItsPageAcrossAReRead) {
  openSession(R"({"method":"smart","user_database":"$USER_DB"})");
  typeSmart("jp6");
  OperationEffects scratch;
  ASSERT_TRUE(fromPlain(session_->smart.openCandidates(std::nullopt, session_->config.smart, scratch)));
  ASSERT_TRUE(refreshDisplay(*session_));
  session_->highlight = 2;
  // Only the revision moves and the content is unchanged. The reopened list is equal, so the Page
  // operation is dispatched, the highlight stays at 2 and there is no beep.
  tinkle::test_support::runSql(userDbPath(), "UPDATE quillmark_metadata SET revision = revision + 1");
  auto out = apply(op(InputOperation::Page{0}));
  ASSERT_TRUE(out);
  EXPECT_EQ(dispatchCount(), 1);
  EXPECT_FALSE(out->effects.beep);
  EXPECT_EQ(out->highlight, 2u);
  EXPECT_EQ(session_->userData.revision, 1);
}

TEST_F(OperationTransactionTest, EnterOnAMarkedRangeAsksForAUserPhrase) {
  struct Case {
    std::string_view keys;
    std::string_view text;
    bool added;
  };
  // Each case marks the whole typed text with Shift+Home and then presses Return. Text the model
  // already has is reported as not added and is not written. New text is added with the score -2.8
  // and backoff -99.0 and raises the stored revision to 1.
  const Case cases[] = {
      {"5j/ jp6", "中文", false},  // the model has it
      {"su3jp6", "你文", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    openSession(R"({"method":"smart","user_database":"$USER_DB"})");
    typeSmart(c.keys);
    // This handler passes the key operation straight to the Smart composer, so the real marking
    // and Return logic runs inside the transaction.
    dispatchSlot() = [](InputSession& s, const InputOperation& o, OperationEffects& effects) -> OperationResult<void> {
      const auto& key = std::get<InputOperation::Key>(o.kind);
      return OperationResult<void>(
          fromEngine(s.smart.handleKey(s.modelConnection(), key.key, key.modifiers, s.config.smart, effects)));
    };
    Modifiers shift;
    shift.shift = true;
    ASSERT_TRUE(apply(op(InputOperation::Key{Key::Home, shift})));
    auto out = apply(op(InputOperation::Key{Key::Return, {}}));
    ASSERT_TRUE(out) << out.error().toString();
    EXPECT_EQ(out->effects.phraseFeedback, (PhraseFeedback{std::string(c.text), c.added}));
    EXPECT_FALSE(session_->smart.pendingMarkedPhrase());
    EXPECT_EQ(stored("SELECT count(*) FROM user_unigrams"), c.added ? 1 : 0);
    EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), c.added ? 1 : 0);
    if (c.added) {
      ASSERT_EQ(session_->userData.phrases.size(), 1u);
      EXPECT_EQ(session_->userData.phrases[0], (Unigram{"\\OGK", "你文", -2.8, -99.0}));
    }
  }
}

TEST_F(OperationTransactionTest, CommittedTextIsConvertedToFullWidthOnce) {
  openSession(R"({"method":"cangjie","user_database":"$USER_DB"})");
  session_->fullWidth = true;
  dispatchSlot() = [](InputSession& s, const InputOperation&, OperationEffects& effects) -> OperationResult<void> {
    // The raw "a b" written into effects is converted once at the end of the transaction. The "c"
    // from commitText is already wide, so a second conversion leaves it as it is.
    effects.commit += "a b";      // typed in English mode
    commitText(s, "c", effects);  // already converted by commitText
    return {};
  };
  auto out = apply(op(InputOperation::Character{"a", {}}));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->effects.commit, "\uFF41\u3000\uFF42\uFF43");
}

}  // namespace
}  // namespace quillmark
