// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the model-database handle and its queries, through the C functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/capi/quillmark.h"
#include "tests/support/ffi_test_util.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace {

using tinkle::test_support::buildTestModel;
using tinkle::test_support::CallOutcome;
using tinkle::test_support::DatabasePtr;
using tinkle::test_support::lastError;
using tinkle::test_support::outcomeOf;
using tinkle::test_support::TempDir;

// Opens the path through the C entry and packs the outcome. The last error is read right after the
// open and before the close, because the close is another entry that reports through the same
// per-thread text.
CallOutcome openOutcome(std::string_view path) {
  quillmark_database* database = nullptr;
  const quillmark_status status = quillmark_database_open(path.data(), path.size(), &database);
  // No result object exists on this path, so the text stays empty and the count stays 0.
  CallOutcome outcome{status, lastError(), {}, 0};
  // A handle must come back exactly when the status is OK, so a failed open has to leave the slot
  // null.
  EXPECT_EQ(database != nullptr, status == QUILLMARK_OK);
  // Closing a slot that holds null returns OK (see CloseNullsTheSlot), so this line runs on both
  // branches.
  quillmark_database_close(&database);
  return outcome;
}

// Each test gets a fresh temp dir holding a freshly built model and one open handle to it. The
// helpers route the three read entries through outcomeOf, which pairs the status with the result's
// text and row count.
class FfiDatabase : public ::testing::Test {
 protected:
  void SetUp() override { database_ = open(buildTestModel(dir_)); }

  // EXPECT rather than ASSERT lets a failed open return a null pointer. Later calls then fail with
  // "database handle is null" instead of stopping SetUp.
  static DatabasePtr open(const std::string& path) {
    quillmark_database* database = nullptr;
    EXPECT_EQ(quillmark_database_open(path.data(), path.size(), &database), QUILLMARK_OK) << lastError();
    return DatabasePtr(database);
  }

  // The key goes in as a pointer plus a length, so it may be empty or hold bytes that a C string
  // could not carry.
  CallOutcome query(std::uint32_t kind, std::string_view key) {
    quillmark_result* result = nullptr;
    const quillmark_status status = quillmark_database_query(database_.get(), kind, key.data(), key.size(), &result);
    return outcomeOf(status, result);
  }
  // The request is JSON text decoded by the library; AssociatedPhrases shows which fields it
  // requires.
  CallOutcome phrases(std::string_view request) {
    quillmark_result* result = nullptr;
    const quillmark_status status =
        quillmark_associated_phrases(database_.get(), request.data(), request.size(), &result);
    return outcomeOf(status, result);
  }
  CallOutcome collections(std::string_view request) {
    quillmark_result* result = nullptr;
    const quillmark_status status =
        quillmark_associated_collections(database_.get(), request.data(), request.size(), &result);
    return outcomeOf(status, result);
  }

  // dir_ is declared before database_, and members are destroyed in reverse order, so the handle
  // closes before the temp dir goes away.
  TempDir dir_;
  DatabasePtr database_;
};

// Each kind returns JSON holding schema_version, the kind's name, the echoed key and the rows. The
// count equals the number of rows, as in three rows for the traditional key \O.
TEST_F(FfiDatabase, QueriesByKind) {
  struct Case {
    std::uint32_t kind;
    std::string_view key;
    std::string_view text;
    std::uint64_t count;
  };
  // Keys are JSON-escaped in the text, so \O appears as "\\O". The bigram key is two codes
  // separated by a space, and its row names both the previous and the current text.
  const Case cases[] = {
      {QUILLMARK_QUERY_TRADITIONAL, R"(\O)",
       R"({"schema_version":1,"kind":"traditional","key":"\\O","rows":["你","妳","擬"]})", 3},
      {QUILLMARK_QUERY_CANGJIE, "a", R"({"schema_version":1,"kind":"cangjie","key":"a","rows":["日","曰"]})", 2},
      {QUILLMARK_QUERY_SIMPLEX, "aa", R"({"schema_version":1,"kind":"simplex","key":"aa","rows":["昌","晶","間"]})", 3},
      {QUILLMARK_QUERY_UNIGRAMS, "GK",
       R"({"schema_version":1,"kind":"unigrams","key":"GK","rows":[)"
       R"({"qstring":"GK","current":"文","probability":-3.3,"backoff":-0.8},)"
       R"({"qstring":"GK","current":"蚊","probability":-5.2,"backoff":-0.4},)"
       R"({"qstring":"GK","current":"聞","probability":-4.0,"backoff":-0.7}]})",
       3},
      {QUILLMARK_QUERY_BIGRAMS, R"(\O :W)",
       R"({"schema_version":1,"kind":"bigrams","key":"\\O :W","rows":[)"
       R"({"qstring":"\\O :W","previous":"你","current":"好","probability":-1.2}]})",
       1},
      // A key without rows, and the empty key, are ordinary keys.
      {QUILLMARK_QUERY_UNIGRAMS, "zz", R"({"schema_version":1,"kind":"unigrams","key":"zz","rows":[]})", 0},
      {QUILLMARK_QUERY_CANGJIE, "", R"({"schema_version":1,"kind":"cangjie","key":"","rows":[]})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const CallOutcome outcome = query(c.kind, c.key);
    EXPECT_EQ(outcome.status, QUILLMARK_OK);
    // A success leaves the thread's last error empty rather than holding an earlier message.
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.count, c.count);
  }
}

// The cases pin the order of the checks: the output pointer first, then the handle, then the key's
// NUL check ahead of the kind. A key that is not UTF-8 gives status 2 where the other failures
// give 1.
TEST_F(FfiDatabase, QueryFailures) {
  struct Case {
    const char* name;
    bool handle;
    std::uint32_t kind;
    std::string_view key;
    quillmark_status status;
    std::string_view error;
  };
  using namespace std::string_view_literals;
  // Kinds 0 and 6 fall outside the accepted set. The "\xff" key with a null handle would fail the
  // UTF-8 check if the key were read before the handle.
  const Case cases[] = {
      {"kind 0", true, 0, "a", 1, "unknown query kind"},
      {"kind 6", true, 6, "a", 1, "unknown query kind"},
      {"null handle before the kind", false, 0, "a", 1, "database handle is null"},
      {"null handle before the key", false, 1, "\xff", 1, "database handle is null"},
      {"NUL in the key", true, 1, "a\0b"sv, 1, "query key contains an embedded NUL"},
      {"NUL before the kind", true, 0, "a\0b"sv, 1, "query key contains an embedded NUL"},
      {"key not UTF-8", true, 4, "\xc3", 2, "query key is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmark_result* result = nullptr;
    const quillmark_status status =
        quillmark_database_query(c.handle ? database_.get() : nullptr, c.kind, c.key.data(), c.key.size(), &result);
    const CallOutcome outcome = outcomeOf(status, result);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
  }
  // With both the handle and the output pointer null, the output pointer is the one reported, so
  // it is checked first.
  EXPECT_EQ(quillmark_database_query(nullptr, 0, "a", 1, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");
}

TEST_F(FfiDatabase, AssociatedPhrases) {
  struct Case {
    std::string_view request;
    quillmark_status status;
    std::string_view error;
    std::string_view text;
    std::uint64_t count;
  };
  // Dropping the phrases collection and setting omit_empty_suffixes together take the five rows
  // for 你 down to three. A head with no entries gives an empty list, not an error.
  const Case cases[] = {
      {R"({"head":"你","collections":["phrases","common"]})", 0, "",
       R"({"schema_version":1,"kind":"associated_phrases","key":"你","rows":["好嗎","追我跑","好","們","的"]})", 5},
      {R"({"head":"你","collections":["common"],"omit_empty_suffixes":true})", 0, "",
       R"({"schema_version":1,"kind":"associated_phrases","key":"你","rows":["好","們","的"]})", 3},
      {R"({"head":"無","collections":["common"]})", 0, "",
       R"({"schema_version":1,"kind":"associated_phrases","key":"無","rows":[]})", 0},
      {R"({"head":"你\u0000","collections":["common"]})", 1,
       "invalid input: associated phrase inputs must not contain NUL", "", 0},
      {"", 1, "invalid associated phrase request: EOF while parsing a value at line 1 column 0", "", 0},
      {R"({"head":"你"})", 1, "invalid associated phrase request: missing field `collections` at line 1 column 14", "",
       0},
      {"\xe4", 2, "associated phrase request is not valid UTF-8", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const CallOutcome outcome = phrases(c.request);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.count, c.count);
  }
}

// The same four collections come back in two orders that differ only in the tie at sort_order 1.
// Display order puts 地名 before 成語, and source order puts idioms before places.
TEST_F(FfiDatabase, AssociatedCollections) {
  constexpr std::string_view kByDisplay = R"({"schema_version":1,"kind":"associated_collections","key":"","rows":[)"
                                          R"({"source":"common","display":"常用詞","sort_order":0},)"
                                          R"({"source":"places","display":"地名","sort_order":1},)"
                                          R"({"source":"idioms","display":"成語","sort_order":1},)"
                                          R"({"source":"phrases","display":"片語","sort_order":2}]})";
  constexpr std::string_view kBySource = R"({"schema_version":1,"kind":"associated_collections","key":"","rows":[)"
                                         R"({"source":"common","display":"常用詞","sort_order":0},)"
                                         R"({"source":"idioms","display":"成語","sort_order":1},)"
                                         R"({"source":"places","display":"地名","sort_order":1},)"
                                         R"({"source":"phrases","display":"片語","sort_order":2}]})";
  struct Case {
    std::string_view request;
    quillmark_status status;
    std::string_view error;
    std::string_view text;
  };
  // An empty object selects display order, and whitespace around the request is accepted. A null
  // order is refused, since order must be one of the two names.
  const Case cases[] = {
      {"{}", 0, "", kByDisplay},
      {R"( {"order":"source"} )", 0, "", kBySource},
      {"", 1, "invalid associated collection request: EOF while parsing a value at line 1 column 0", ""},
      {R"({"order":null})", 1, "invalid associated collection request: expected value at line 1 column 10", ""},
      // Control characters in an echoed key or name are escaped; other text stays as received.
      {R"({"\u0000x":1})", 1,
       "invalid associated collection request: unknown field `\\u0000x`, expected `order` at line 1 column 10", ""},
      {R"({"order":"\u001b[2J\u007f中"})", 1,
       "invalid associated collection request: unknown variant `\\u001B[2J\\u007F中`, expected `display` or `source` "
       "at line 1 column 29",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const CallOutcome outcome = collections(c.request);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.text, c.text);
    // Every successful case lists all four collections; a failure produces no result, so its count
    // is 0.
    EXPECT_EQ(outcome.count, c.status == QUILLMARK_OK ? 4u : 0u);
  }
  quillmark_result* result = nullptr;
  // A null handle is reported ahead of the empty request, which would otherwise fail as a JSON
  // EOF.
  EXPECT_EQ(quillmark_associated_collections(nullptr, "", 0, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "database handle is null");
  // "{}" lacks head and collections, yet the null output pointer is reported first.
  EXPECT_EQ(quillmark_associated_phrases(database_.get(), "{}", 2, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");
}

// Two edits break the model before it is opened: collection_names is removed, and one unigram's
// current becomes an integer. A third edit removes the simplex table after opening. Each read then
// reports its own kind of failure: schema and data problems with status 4, and a SQLite read error
// with status 3.
TEST(FfiDatabaseFaults, ModelFaultsAreReportedByKind) {
  // The associated tables are checked on every call, so this model still opens.
  const TempDir dir;
  const std::string path =
      buildTestModel(dir, "DROP TABLE collection_names; UPDATE unigrams SET current = 5 WHERE qstring = 'GK';");
  DatabasePtr database;
  {
    quillmark_database* opened = nullptr;
    ASSERT_EQ(quillmark_database_open(path.data(), path.size(), &opened), QUILLMARK_OK) << lastError();
    database.reset(opened);
  }
  // Another writer drops a table under the open handle. The model is opened as an
  // immutable file, so SQLite keeps its schema and finds the table's pages gone.
  tinkle::test_support::runSql(path, "DROP TABLE \"Generic-simplex-cin\";");
  struct Case {
    const char* name;
    // A captureless lambda converts to this function pointer, which lets each case hold its own
    // call.
    quillmark_status (*call)(quillmark_database*, quillmark_result**);
    quillmark_status status;
    std::string_view error;
  };
  const Case cases[] = {
      {"collections",
       [](quillmark_database* d, quillmark_result** r) { return quillmark_associated_collections(d, "{}", 2, r); }, 4,
       "invalid model schema: required table collection_names is missing or is not a table"},
      {"unigrams",
       [](quillmark_database* d, quillmark_result** r) { return quillmark_database_query(d, 4, "GK", 2, r); }, 4,
       "invalid model data: current must contain SQLite TEXT"},
      {"simplex", [](quillmark_database* d, quillmark_result** r) { return quillmark_database_query(d, 3, "a", 1, r); },
       3, "model query failed: database disk image is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmark_result* result = nullptr;
    const quillmark_status status = c.call(database.get(), &result);
    const CallOutcome outcome = outcomeOf(status, result);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
  }
  // The handle is still usable after failed queries.
  quillmark_result* result = nullptr;
  // A later query of kind 2 still returns OK, so a failed read neither closes nor disables the
  // handle.
  EXPECT_EQ(quillmark_database_query(database.get(), 2, "a", 1, &result), QUILLMARK_OK);
  quillmark_result_free(&result);
}

// An empty path and a directory give status 1, and bytes that are not UTF-8 give 2. A missing file
// gives 3 with the system's text. A user database lacks the unigrams table, so it fails the model
// schema check with 4.
TEST(FfiDatabaseOpen, Failures) {
  const TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string userDb = dir.file("quillmark-user.db");
  tinkle::test_support::buildUserDatabase(userDb);
  struct Case {
    const char* name;
    std::string path;
    quillmark_status status;
    std::string error;
  };
  const Case cases[] = {
      {"model", model, 0, ""},
      {"empty path", "", 1, "database path is empty"},
      {"not UTF-8", "\xff", 2, "database path is not valid UTF-8"},
      {"missing file", dir.file("missing.db"), 3, "could not open model: No such file or directory"},
      {"directory", dir.path(), 1, "invalid input: database path must name an existing regular file"},
      {"user database", userDb, 4, "invalid model schema: required table unigrams is missing or is not a table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CallOutcome outcome = openOutcome(c.path);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
  }
  // The output pointer is checked even when the path itself is valid.
  EXPECT_EQ(quillmark_database_open(model.data(), model.size(), nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "database output pointer is null");
  quillmark_database* database = nullptr;
  EXPECT_EQ(quillmark_database_open(nullptr, 3, &database), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "database path pointer is null");
}

// Closing writes null back into the slot, so a second close sees null and succeeds; only a null
// slot address is an error.
TEST(FfiDatabaseOpen, CloseNullsTheSlot) {
  const TempDir dir;
  const std::string model = buildTestModel(dir);
  quillmark_database* database = nullptr;
  ASSERT_EQ(quillmark_database_open(model.data(), model.size(), &database), QUILLMARK_OK);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(quillmark_database_close(&database), QUILLMARK_OK);
  EXPECT_EQ(database, nullptr);
  EXPECT_EQ(quillmark_database_close(&database), QUILLMARK_OK);
  EXPECT_EQ(quillmark_database_close(nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "database handle slot is null");
}

// Four threads share one handle, and each runs 50 cangjie queries for "a", every one expected to
// return two rows.
TEST_F(FfiDatabase, OneHandleServesSeveralThreads) {
  std::vector<std::thread> threads;
  // Each thread writes only its own element of failures, so no counter is shared between threads.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t, &failures] {
      for (int i = 0; i < 50; ++i) {
        quillmark_result* result = nullptr;
        if (quillmark_database_query(database_.get(), QUILLMARK_QUERY_CANGJIE, "a", 1, &result) != QUILLMARK_OK ||
            tinkle::test_support::resultCount(result) != 2) {
          ++failures[t];
        }
        quillmark_result_free(&result);
      }
    });
  }
  // Joining before the comparison makes every thread's writes visible to this thread.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
