// SPDX-License-Identifier: LGPL-2.1-or-later
// applyOperation with the real handlers: whole operations as JSON requests,
// their snapshots, and what reaches the user database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/input_session.h"
#include "tests/support/session_fixture.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::SessionTest;

// Helpers that turn JSON requests into operations and apply them to the session made by
// openSession(). Results are checked through snapshots and through direct reads of the user
// database file.
class ApplyOperationTest : public SessionTest {
 protected:
  // When parsing or applying fails, records a non-fatal failure and returns an empty snapshot, so
  // one bad step does not stop the test.
  InputSnapshot apply(std::string_view json) {
    auto operation = InputOperation::fromJson(json);
    if (!operation) {
      ADD_FAILURE() << json << ": " << operation.error().toString();
      return {};
    }
    auto out = applyOperation(*session_, *operation);
    if (!out) {
      ADD_FAILURE() << json << ": " << out.error().toString();
      return {};
    }
    return std::move(*out);
  }
  // Returns the operation's error. If the operation unexpectedly succeeds, a plain "<succeeded>"
  // error makes the caller's comparison fail with a readable value.
  OperationError applyFailing(std::string_view json) {
    auto operation = InputOperation::fromJson(json);
    EXPECT_TRUE(operation) << json;
    auto out = applyOperation(*session_, *operation);
    EXPECT_FALSE(out) << json;
    return out ? OperationError::plain("<succeeded>") : out.error();
  }
  // Applies SaveLearning to get the current snapshot and writes it as JSON, returning whether that
  // worked; comparing two such strings shows whether the session changed.
  bool buildSnapshotJson(std::string& out) {
    return applyOperation(*session_, InputOperation{InputOperation::SaveLearning{}})->toJson(out).has_value();
  }
  // Runs a query that returns one integer against the user database file.
  long long stored(std::string_view query) { return tinkle::test_support::queryInteger(userDbPath(), query); }
};

// Selecting 曰, the second candidate, stores a count of 1 and moves the database revision to 1. The
// next lookup lists 曰 first, and typing and looking up again leave the revision at 1.
TEST_F(ApplyOperationTest, ATableSelectionIsLearnedAndRanksTheTextFirstNextTime) {
  openSession(R"({"method":"cangjie","user_database":"$USER_DB","learning":{"table_learning":true}})");
  apply(R"({"type":"character","text":"a"})");
  InputSnapshot shown = apply(R"({"type":"key","key":"space"})");
  ASSERT_EQ(shown.candidates, (std::vector<std::string>{"日", "曰"}));
  InputSnapshot chosen = apply(R"({"type":"select","index":1})");
  EXPECT_EQ(chosen.effects.commit, "曰");
  EXPECT_EQ(chosen.userData, (UserDataSummary{0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(stored("SELECT count FROM table_learning WHERE method='cangjie' AND code='a' AND current='曰'"), 1);
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 1);

  apply(R"({"type":"character","text":"a"})");
  shown = apply(R"({"type":"key","key":"space"})");
  EXPECT_EQ(shown.candidates, (std::vector<std::string>{"曰", "日"}));
  EXPECT_EQ(stored("SELECT revision FROM quillmark_metadata"), 1) << "typing and looking up learn nothing";
}

TEST_F(ApplyOperationTest, ATableListReorderedByAnotherWriterSwallowsTheSelection) {
  openSession(R"({"method":"cangjie","user_database":"$USER_DB","learning":{"table_learning":true}})");
  apply(R"({"type":"character","text":"a"})");
  apply(R"({"type":"key","key":"space"})");
  apply(R"({"type":"move_highlight","delta":1})");
  // Writes straight into the user database, outside the session, the way a separate writer would.
  tinkle::test_support::runSql(userDbPath(), "UPDATE quillmark_metadata SET revision = revision + 1");
  // save_learning sees the new revision and re-reads. The list is unchanged, so there is no beep
  // and the highlight stays at 1.
  InputSnapshot same = apply(R"({"type":"save_learning"})");
  EXPECT_FALSE(same.effects.beep) << "the same list after the re-read";
  EXPECT_EQ(same.highlight, 1u) << "and the same highlight";

  // This row gives 曰 a count of 3 from the other writer, which reorders the list that was shown.
  tinkle::test_support::runSql(userDbPath(),
                               "INSERT INTO table_learning (method, code, current, count) VALUES "
                               "('cangjie', 'a', '曰', 3); UPDATE quillmark_metadata SET revision = revision + 1");
  // The shown list no longer matches the stored order, so the selection commits nothing. It beeps
  // and closes the list but keeps the typed code.
  InputSnapshot swallowed = apply(R"({"type":"select","index":0})");
  EXPECT_TRUE(swallowed.effects.handled);
  EXPECT_TRUE(swallowed.effects.beep);
  EXPECT_EQ(swallowed.effects.commit, "");
  EXPECT_TRUE(swallowed.candidates.empty());
  EXPECT_EQ(swallowed.code, "a") << "only the list is closed";
  EXPECT_EQ(swallowed.userData.tableEntries, 1u);

  // Reopening the list shows the order read back from the database.
  InputSnapshot again = apply(R"({"type":"key","key":"space"})");
  EXPECT_EQ(again.candidates, (std::vector<std::string>{"曰", "日"}));
}

TEST_F(ApplyOperationTest, FullWidthConvertsWhatEnglishModeCommits) {
  openSession(R"({"method":"traditional","user_database":"$USER_DB"})");
  apply(R"({"type":"set_full_width","enabled":true})");
  apply(R"({"type":"set_english","enabled":true})");
  std::string committed;
  for (std::string_view c : {"a", " ", "b"}) {
    committed += apply(R"({"type":"character","text":")" + std::string(c) + "\"}").effects.commit;
  }
  // With full width on, each committed character is converted: "a" to U+FF41, the space to the
  // ideographic space U+3000, and "b" to U+FF42.
  EXPECT_EQ(committed, "\uFF41\u3000\uFF42");
}

TEST_F(ApplyOperationTest, SmartPagesByItsEightDefaultKeys) {
  openSession(R"({"method":"traditional","user_database":"$USER_DB"})");
  // Switching to Smart reports a page size of 8.
  EXPECT_EQ(apply(R"({"type":"set_method","method":"smart"})").pageSize, 8u);
}

TEST_F(ApplyOperationTest, AFailingOperationReportsAndChangesNothing) {
  openSession(R"({"method":"cangjie","user_database":"$USER_DB"})");
  apply(R"({"type":"character","text":"a"})");
  apply(R"({"type":"key","key":"space"})");
  std::string before;
  ASSERT_TRUE(buildSnapshotJson(before));
  // Only two candidates are shown, so index 5 is off the page. U+0085 is a C1 control character,
  // so it is refused.
  EXPECT_EQ(applyFailing(R"({"type":"select","index":5})"), OperationError::plain("candidate index is not page-local"));
  EXPECT_EQ(applyFailing(R"({"type":"character","text":"\u0085"})"),
            OperationError::plain("character text must be one non-control Unicode scalar"));
  std::string after;
  ASSERT_TRUE(buildSnapshotJson(after));
  // Neither failure changed the session: the snapshot JSON is byte for byte the same.
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace quillmark
