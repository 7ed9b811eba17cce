// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the session entries through the C functions, on the test model with a
// user database in a temp dir.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/capi/quillmark.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "tests/support/ffi_test_util.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_view_literals;
using tinkle::test_support::buildTestModel;
using tinkle::test_support::CallOutcome;
using tinkle::test_support::lastError;
using tinkle::test_support::outcomeOf;
using tinkle::test_support::SessionPtr;
using tinkle::test_support::TempDir;

// A member of a JSON document, found by a path of object keys.
quillmark::JsonValue member(std::string_view document, std::initializer_list<std::string_view> path) {
  // Parses the document, throwing on text that is not JSON, then walks the keys one level at a
  // time.
  auto parsed = quillmark::parseJson(document);
  if (!parsed) throw std::runtime_error("not JSON: " + std::string(document));
  quillmark::JsonValue value = std::move(*parsed);
  for (std::string_view key : path) {
    quillmark::JsonValue next;
    // Each level scans every member, so a repeated key yields its last value, and a missing key
    // leaves next default-constructed.
    for (quillmark::JsonMember& m : value.asObject()) {
      if (m.key == key) next = std::move(m.value);
    }
    // next was moved out of a member of value, so replacing value with it drops the parent and
    // keeps the child.
    value = std::move(next);
  }
  return value;
}

std::string stringAt(std::string_view document, std::initializer_list<std::string_view> path) {
  return member(document, path).asString();
}

CallOutcome snapshotOf(quillmark_input_session* session) {
  quillmark_result* result = nullptr;
  const quillmark_status status = quillmark_session_snapshot(session, &result);
  return outcomeOf(status, result);
}

CallOutcome applyOp(quillmark_input_session* session, std::string_view operation) {
  quillmark_result* result = nullptr;
  const quillmark_status status = quillmark_session_apply(session, operation.data(), operation.size(), &result);
  return outcomeOf(status, result);
}

CallOutcome exportOf(quillmark_input_session* session) {
  quillmark_result* result = nullptr;
  const quillmark_status status = quillmark_session_export_user_data(session, &result);
  return outcomeOf(status, result);
}

// Builds one character operation per byte, each ending in a newline: "a " becomes two lines, one
// for "a" and one for " ". Only single-byte keys fit, since a multibyte character would be split
// across operations.
std::string typeKeys(std::string_view keys) {
  std::string operations;
  for (char key : keys)
    operations += R"({"type":"character","text":")" + std::string(1, key) +
                  R"("})"
                  "\n";
  return operations;
}

class FfiSession : public ::testing::Test {
 protected:
  // dir_ is declared before model_, so it is built first and buildTestModel can write into it.
  FfiSession() : model_(buildTestModel(dir_)) {}

  // Opens a session and fails the test when it does not open.
  SessionPtr open(std::string_view config, quillmark_candidate_filter filter = nullptr, void* context = nullptr) {
    quillmark_input_session* session = nullptr;
    const quillmark_status status = quillmark_session_open_filtered(model_.data(), model_.size(), config.data(),
                                                                    config.size(), filter, context, &session);
    EXPECT_EQ(status, QUILLMARK_OK) << lastError();
    return SessionPtr(session);
  }

  // Sessions built from this config within one test share the same user database file.
  std::string userConfig(std::string_view method = "traditional") const {
    return R"({"method":")" + std::string(method) + R"(","user_database":")" + dir_.file("quillmark-user.db") + R"("})";
  }

  // Applies each line of `operations`; every one must succeed. Returns the last snapshot.
  std::string run(quillmark_input_session* session, std::string_view operations) {
    std::string last;
    while (!operations.empty()) {
      const std::size_t end = operations.find('\n');
      const CallOutcome outcome = applyOp(session, operations.substr(0, end));
      EXPECT_EQ(outcome.status, QUILLMARK_OK) << operations.substr(0, end) << ": " << outcome.error;
      last = outcome.text;
      operations.remove_prefix(end == std::string_view::npos ? operations.size() : end + 1);
    }
    return last;
  }

  TempDir dir_;
  std::string model_;
};

// The first failing check wins, so each case passes bad later arguments to show which check runs
// earlier. The order is the output slot, the path pointer, path UTF-8, path NUL, then an empty
// path (a null pointer with length 0 reads as empty), then the configuration's UTF-8 and NUL
// checks.
TEST_F(FfiSession, OpeningChecksItsArgumentsInOrder) {
  struct Case {
    const char* name;
    bool slot;
    const char* path;
    std::size_t pathLength;
    std::string_view config;
    quillmark_status status;
    std::string_view error;
  };
  const Case cases[] = {
      {"slot first", false, nullptr, 1, "\xff", 1, "session output pointer is null"},
      {"path pointer", true, nullptr, 1, "\xff", 1, "database path pointer is null"},
      {"path not UTF-8", true, "\xff", 1, "\xff", 2, "database path is not valid UTF-8"},
      {"path holds NUL", true, "a\0b", 3, "", 1, "database path contains an embedded NUL"},
      {"path empty before the configuration", true, nullptr, 0, "\xff", 1, "database path is empty"},
      {"configuration not UTF-8", true, "m.db", 4, "\xff", 2, "session configuration is not valid UTF-8"},
      {"configuration holds NUL", true, "m.db", 4, "{}\0"sv, 1, "session configuration contains an embedded NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quillmark_input_session* session = nullptr;
    const quillmark_status status =
        quillmark_session_open(c.path, c.pathLength, c.config.data(), c.config.size(), c.slot ? &session : nullptr);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lastError(), c.error);
    // A failed open never sets the slot.
    EXPECT_EQ(session, nullptr);
  }
}

// A missing model file gives 3, and a directory gives 1. A user database equal to the model gives
// 1, and one in a missing directory gives 3. A configuration of one space fails as JSON, while an
// empty one is accepted elsewhere in these tests.
TEST_F(FfiSession, OpeningFailuresByKind) {
  const std::string missingDir = dir_.file("missing") + "/user.db";
  struct Case {
    const char* name;
    std::string path;
    std::string config;
    quillmark_status status;
    std::string error;
  };
  const Case cases[] = {
      {"missing model", dir_.file("missing.db"), "", 3, "could not open model: No such file or directory"},
      {"model is a directory", dir_.path(), "", 1, "invalid input: database path must name an existing regular file"},
      {"blank configuration", model_, " ", 1,
       "invalid session configuration: EOF while parsing a value at line 1 column 1"},
      {"user database is the model", model_, R"({"user_database":")" + model_ + R"("})", 1,
       "invalid input: user database must differ from shared model"},
      {"user database directory missing", model_, R"({"user_database":")" + missingDir + R"("})", 3,
       "could not open user database: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The slot starts non-null (its own address), so the final check proves that the failed open
    // wrote null into it.
    quillmark_input_session* session = reinterpret_cast<quillmark_input_session*>(&session);
    const quillmark_status status =
        quillmark_session_open(c.path.data(), c.path.size(), c.config.data(), c.config.size(), &session);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lastError(), c.error);
    EXPECT_EQ(session, nullptr);
  }
}

// The plain open gets a null configuration pointer with length 0; the filtered one gets an empty
// string and no filter. After typing "su3 " both must give the same last apply result and the same
// snapshot.
TEST_F(FfiSession, OpenAndOpenFilteredWithoutCallbackAlike) {
  quillmark_input_session* plain = nullptr;
  ASSERT_EQ(quillmark_session_open(model_.data(), model_.size(), nullptr, 0, &plain), QUILLMARK_OK);
  EXPECT_EQ(lastError(), "");
  SessionPtr owned(plain);
  SessionPtr filtered = open("");
  const std::string keys = typeKeys("su3 ");
  EXPECT_EQ(run(plain, keys), run(filtered.get(), keys));
  EXPECT_EQ(snapshotOf(plain).text, snapshotOf(filtered.get()).text);
}

// A snapshot changes nothing and reports no effects of its own. Even right after keys were typed,
// handled is false, commit is empty and phrase_feedback is null.
TEST_F(FfiSession, SnapshotRepeatsAndReportsNoEffects) {
  SessionPtr session = open(userConfig());
  run(session.get(), typeKeys("su"));
  const CallOutcome first = snapshotOf(session.get());
  const CallOutcome second = snapshotOf(session.get());
  EXPECT_EQ(first.status, QUILLMARK_OK);
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(member(first.text, {"kind"}).asString(), "session");
  EXPECT_FALSE(member(first.text, {"effects", "handled"}).asBool());
  EXPECT_EQ(stringAt(first.text, {"effects", "commit"}), "");
  EXPECT_TRUE(member(first.text, {"effects", "phrase_feedback"}).isNull());

  quillmark_result* result = nullptr;
  // Each null argument is refused with its own message. With both null, export reports the output
  // pointer, so that check comes first.
  EXPECT_EQ(quillmark_session_snapshot(session.get(), nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");
  EXPECT_EQ(quillmark_session_snapshot(nullptr, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "session handle is null");
  EXPECT_EQ(quillmark_session_export_user_data(nullptr, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "session handle is null");
  EXPECT_EQ(quillmark_session_export_user_data(nullptr, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");
}

// With English mode on, the character "a" is committed exactly as typed.
TEST_F(FfiSession, ApplyRunsAnOperationAndReportsItsEffects) {
  SessionPtr session = open(userConfig());
  const std::string composed = run(session.get(), typeKeys("su3"));
  EXPECT_TRUE(member(composed, {"effects", "handled"}).asBool());
  const std::string committed = run(session.get(), R"({"type":"set_english","enabled":true})"
                                                   "\n"
                                                   R"({"type":"character","text":"a"})");
  EXPECT_EQ(stringAt(committed, {"effects", "commit"}), "a");
}

TEST_F(FfiSession, FailedOperationsLeaveTheSessionAsItWas) {
  SessionPtr session = open(userConfig());
  run(session.get(), typeKeys("su3 "));
  const std::string before = snapshotOf(session.get()).text;
  struct Case {
    std::string_view operation;
    quillmark_status status;
    std::string_view error;
  };
  // An empty operation passes the text checks, which accept empty input, and fails only in the
  // JSON decoder.
  const Case cases[] = {
      // The frame's text checks and the request decoding, before any lock.
      {"", 1, "invalid input operation: EOF while parsing a value at line 1 column 0"},
      {"\xff", 2, "input operation is not valid UTF-8"},
      {"{}\0"sv, 1, "input operation contains an embedded NUL"},
      {R"({"type":"fly"})", 1,
       "invalid input operation: unknown variant `fly`, expected one of `character`, `direct_text`, `key`, "
       "`select`, `page`, `move_highlight`, `set_method`, `set_layout`, `set_profile`, `set_table_options`, "
       "`set_behaviors`, `set_smart_options`, `open_candidates`, `close_candidates`, `set_learning_options`, "
       "`add_user_phrase`, `update_user_phrase`, `remove_user_phrase`, `replace_user_phrases`, `reset_learning`, "
       "`reset_method_learning`, `save_learning`, `import_legacy_user_data`, `import_user_data`, `set_cursor`, "
       "`set_english`, `set_full_width`, `toggle_full_width`, `toggle_english`, `finish_composition`, `finish`, "
       "`reset` at line 1 column 13"},
      // Plain messages of the session core, with status 1 and no prefix.
      {R"({"type":"character","text":"ab"})", 1, "character text must be one non-control Unicode scalar"},
      {R"({"type":"select","index":99})", 1, "candidate index is not page-local"},
      {R"({"type":"select","index":5})", 1, "candidate index is outside the list"},
      // Engine errors, by kind.
      {R"({"type":"import_user_data","archive":{"format":"quillmark_user_data","schema_version":2,"phrases":[]}})", 1,
       "invalid input: unsupported user archive schema version"},
      {R"({"type":"import_legacy_user_data","path":""})", 1,
       "invalid input: database path must be nonempty and contain no NUL"},
      {R"({"type":"import_user_data","archive":{"format":"quillmark_user_data","schema_version":1,"phrases":[)"
       R"({"qstring":"\\O","current":"妳","probability":-1,"backoff":0},)"
       R"({"qstring":"\\O","current":"妳","probability":-1,"backoff":0}]}})",
       4, "invalid model data: duplicate custom phrase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const CallOutcome outcome = applyOp(session.get(), c.operation);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(snapshotOf(session.get()).text, before);
  }
  // A legacy import from a missing file is opened like a model. It fails with status 3 and the
  // model-open message, again leaving the session unchanged.
  const std::string missing = dir_.file("missing.db");
  const CallOutcome outcome =
      applyOp(session.get(), R"({"type":"import_legacy_user_data","path":")" + missing + R"("})");
  EXPECT_EQ(outcome.status, QUILLMARK_ERROR_DATABASE);
  EXPECT_EQ(outcome.error, "could not open model: No such file or directory");
  EXPECT_EQ(snapshotOf(session.get()).text, before);

  quillmark_result* result = nullptr;
  // The handle is checked before the operation text, and the output pointer before the handle.
  EXPECT_EQ(quillmark_session_apply(nullptr, "\xff", 1, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "session handle is null");
  EXPECT_EQ(quillmark_session_apply(nullptr, "\xff", 1, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");
}

// A writer and a reader share one user database file. Export reads the file, so the reader sees
// the writer's phrase and the same revision, while its snapshot still counts no phrases.
TEST_F(FfiSession, ExportReadsTheDatabaseNotTheSessionCopy) {
  SessionPtr writer = open(userConfig());
  SessionPtr reader = open(userConfig());
  run(writer.get(), R"({"type":"add_user_phrase","qstring":"\\O","text":"妳"})");
  const CallOutcome exported = exportOf(reader.get());
  EXPECT_EQ(exported.status, QUILLMARK_OK);
  EXPECT_EQ(exported.error, "");
  EXPECT_EQ(stringAt(exported.text, {"kind"}), "user_data");
  const quillmark::JsonValue phrases = member(exported.text, {"data", "phrases"});
  ASSERT_EQ(phrases.asArray().size(), 1u);
  EXPECT_EQ(member(exported.text, {"data", "revision"}), member(exportOf(writer.get()).text, {"data", "revision"}));
  // The reader's own copy has not been re-read yet.
  EXPECT_EQ(member(snapshotOf(reader.get()).text, {"user_data", "phrases"}).asUnsigned(), 0u);
}

// Free nulls the slot and clears the last error; only a null slot address is refused.
TEST_F(FfiSession, FreeNullsTheSlot) {
  quillmark_input_session* session = open("").release();
  EXPECT_EQ(quillmark_session_free(&session), QUILLMARK_OK);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(lastError(), "");
  EXPECT_EQ(quillmark_session_free(nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "session handle slot is null");
  // A slot that holds null is success, and it empties the last error.
  EXPECT_EQ(quillmark_session_free(&session), QUILLMARK_OK);
  EXPECT_EQ(lastError(), "");
}

// Records each candidate the filter sees. Setting fail makes the next call throw, and calls is
// counted before the throw, so thrown calls are counted too.
struct FilterLog {
  std::vector<std::string> seen;
  bool fail = false;
  std::atomic<int> calls{0};
};

// Keeps every candidate except 你, which it rejects by returning 0. context must point to a
// FilterLog.
int recordingFilter(void* context, const char* text, std::size_t length) {
  auto* log = static_cast<FilterLog*>(context);
  ++log->calls;
  if (log->fail) throw std::runtime_error("host filter broke");
  log->seen.emplace_back(text, length);
  return std::string_view(text, length) != "你";
}

// In smart mode, typing "su3" shows 你 to the filter. Because the filter rejects it, 你 never
// reaches the composition, and no filtered text is empty.
TEST_F(FfiSession, TheFilterSeesExactCandidateBytes) {
  FilterLog log;
  SessionPtr session = open(R"({"method":"smart"})", recordingFilter, &log);
  const std::string snapshot = run(session.get(), typeKeys("su3"));
  ASSERT_FALSE(log.seen.empty());
  for (const std::string& text : log.seen) EXPECT_FALSE(text.empty());
  EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), "你"), log.seen.end());
  EXPECT_EQ(stringAt(snapshot, {"composition"}).find("你"), std::string::npos);
  // Nothing asks the filter once the session is gone.
  const int calls = log.calls;
  session.reset();
  EXPECT_EQ(log.calls, calls);
}

// Returns whatever int context points at, so each case picks the filter's answer.
int answerFromContext(void* context, const char*, std::size_t) { return *static_cast<int*>(context); }

// Only an answer of 0 drops a candidate; any nonzero value, including -1 and 42, keeps it. Without
// a callback, cangjie "a" offers 日 and 曰.
TEST_F(FfiSession, TheFilterAnswerDecidesWhatIsOffered) {
  struct Case {
    const char* name;
    bool callback;
    int answer;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"no callback keeps every candidate", false, 0, {"日", "曰"}},
      {"0 drops every candidate", true, 0, {}},
      {"1 keeps", true, 1, {"日", "曰"}},
      {"-1 keeps", true, -1, {"日", "曰"}},
      {"42 keeps", true, 42, {"日", "曰"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // answer is declared before session, so the session, which was given a pointer to it, is
    // destroyed first at the end of each iteration.
    int answer = c.answer;
    SessionPtr session = open(R"({"method":"cangjie"})", c.callback ? answerFromContext : nullptr, &answer);
    const std::string snapshot = run(session.get(), typeKeys("a "));
    std::vector<std::string> offered;
    const quillmark::JsonValue list = member(snapshot, {"candidates"});
    for (const quillmark::JsonValue& candidate : list.asArray()) offered.push_back(candidate.asString());
    EXPECT_EQ(offered, c.candidates) << snapshot;
  }
}

// An exception thrown by the filter while the session's lock is held becomes an internal error and
// disables the session. Every later snapshot, apply and export fails with a fixed message, though
// free still works.
TEST_F(FfiSession, AFaultUnderTheLockDisablesTheSession) {
  FilterLog log;
  SessionPtr session = open(R"({"method":"smart"})", recordingFilter, &log);
  run(session.get(), typeKeys("su"));
  log.fail = true;  // the host's filter throws when the syllable completes
  const CallOutcome faulted = applyOp(session.get(), R"({"type":"character","text":"3"})");
  EXPECT_EQ(faulted.status, QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(faulted.error, "Quillmark caught an internal panic");
  log.fail = false;

  constexpr std::string_view kInvalidated = "input session was invalidated by an internal panic";
  EXPECT_EQ(snapshotOf(session.get()).error, kInvalidated);
  EXPECT_EQ(applyOp(session.get(), R"({"type":"reset"})").error, kInvalidated);
  const CallOutcome exported = exportOf(session.get());
  EXPECT_EQ(exported.status, QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(exported.error, kInvalidated);
  // A request that does not decode fails before the lock, as on any session.
  EXPECT_EQ(applyOp(session.get(), "").status, QUILLMARK_ERROR_INVALID_INPUT);
  // The session is released from SessionPtr so that the free can be checked directly: an
  // invalidated session is still freed and its slot nulled.
  quillmark_input_session* raw = session.release();
  EXPECT_EQ(quillmark_session_free(&raw), QUILLMARK_OK);
  EXPECT_EQ(raw, nullptr);
}

// Four threads send 25 toggles each to one session, and no call may fail while the others are in
// progress.
TEST_F(FfiSession, CallsOnOneSessionRunOneAtATime) {
  SessionPtr session = open("");
  std::vector<std::thread> threads;
  // failures is shared by all threads, so it is atomic.
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        quillmark_result* result = nullptr;
        constexpr std::string_view op = R"({"type":"toggle_full_width"})";
        if (quillmark_session_apply(session.get(), op.data(), op.size(), &result) != QUILLMARK_OK) ++failures;
        quillmark_result_free(&result);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  // 100 is even, so full_width ends where it started, which the check expects to be off.
  EXPECT_FALSE(member(snapshotOf(session.get()).text, {"full_width"}).asBool());  // 100 toggles
}

}  // namespace
