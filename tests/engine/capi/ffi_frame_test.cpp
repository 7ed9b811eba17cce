// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/capi/ffi_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/capi/quillmark.h"
#include "tests/support/ffi_test_util.h"

namespace quillmark {
namespace {

using tinkle::test_support::lastError;
using tinkle::test_support::ResultPtr;

// One past the largest int64_t, which is 2^63 as a size_t, and so the smallest capacity or length
// the frame refuses as too large.
constexpr std::size_t kTooLarge = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()) + 1;

// storeResult fills the slot and returns a value whose has_value reports success. The test fails
// if it reports an error, and the handle is then owned by ResultPtr.
ResultPtr makeResult(std::string text, std::uint64_t count = 0) {
  quillmark_result* result = nullptr;
  EXPECT_TRUE(storeResult(&result, std::move(text), count).has_value());
  return ResultPtr(result);
}

// Leaves a known message as the thread's last error.
void failSomething() { ASSERT_EQ(quillmark_result_free(nullptr), QUILLMARK_ERROR_INVALID_INPUT); }

TEST(FfiFrame, VersionIsOne) { EXPECT_EQ(quillmark_abi_version(), 1u); }

// The text "0123456789" needs 11 bytes with its NUL. Every capacity below 11 gets status 5 with
// required set to 11 and no byte written; a capacity of 11 or more copies exactly 11 bytes.
TEST(FfiFrame, ResultTextFollowsTheSizeQueryProtocol) {
  const ResultPtr result = makeResult("0123456789");
  struct Case {
    const char* name;
    bool buffer;
    std::size_t capacity;
    quillmark_status status;
    std::size_t required;
    std::string_view error;
    std::string_view bufferAfter;  // the 16-byte buffer after the call
  };
  // The buffer holds 16 '#' bytes, so the five left after an 11-byte copy show that nothing past
  // the NUL was written.
  const std::string untouched(16, '#');
  // A null buffer with a nonzero capacity and a capacity of 2^63 are both argument errors with
  // status 1, and both report required as 0.
  const Case cases[] = {
      {"size query", false, 0, 5, 11, "output needs 11 bytes including the trailing NUL", untouched},
      {"non-null buffer, capacity 0", true, 0, 5, 11, "output needs 11 bytes including the trailing NUL", untouched},
      {"one byte short", true, 10, 5, 11, "output needs 11 bytes including the trailing NUL", untouched},
      {"exact", true, 11, 0, 11, "", std::string_view("0123456789\0#####", 16)},
      {"larger", true, 16, 0, 11, "", std::string_view("0123456789\0#####", 16)},
      {"null buffer with capacity", false, 1, 1, 0, "output pointer is null", untouched},
      {"capacity above INT64_MAX", true, kTooLarge, 1, 0, "output capacity is too large", untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string buffer = untouched;
    // 99 is never a correct answer, so a call that fails to store the required size is caught.
    std::size_t required = 99;
    EXPECT_EQ(quillmark_result_text(result.get(), c.buffer ? buffer.data() : nullptr, c.capacity, &required), c.status);
    EXPECT_EQ(required, c.required);
    EXPECT_EQ(lastError(), c.error);
    EXPECT_EQ(buffer, c.bufferAfter);
  }
}

TEST(FfiFrame, ResultTextArgumentOrder) {
  const ResultPtr result = makeResult("");
  char buffer[4] = {'#', '#', '#', '#'};
  // A null required-size pointer is refused before anything is copied.
  EXPECT_EQ(quillmark_result_text(result.get(), buffer, sizeof buffer, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "required-length pointer is null");
  EXPECT_EQ(buffer[0], '#');
  // The result is tested first, and 0 is stored in the required size before that.
  std::size_t required = 7;
  EXPECT_EQ(quillmark_result_text(nullptr, nullptr, 0, &required), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(required, 0u);
  EXPECT_EQ(lastError(), "result handle is null");
  // With both pointers null the result handle is still the one reported, so it is checked before
  // the required-size pointer.
  EXPECT_EQ(quillmark_result_text(nullptr, nullptr, 0, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result handle is null");
  // An empty text needs one byte.
  EXPECT_EQ(quillmark_result_text(result.get(), nullptr, 0, &required), QUILLMARK_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(required, 1u);
  // A capacity of 1 holds only the NUL, which leaves buffer[1] as it was.
  EXPECT_EQ(quillmark_result_text(result.get(), buffer, 1, &required), QUILLMARK_OK);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
}

TEST(FfiFrame, ResultCount) {
  // The stored count is returned exactly as given; it need not match the text.
  const ResultPtr result = makeResult("[]", 42);
  std::uint64_t count = 7;
  EXPECT_EQ(quillmark_result_count(result.get(), &count), QUILLMARK_OK);
  EXPECT_EQ(count, 42u);
  EXPECT_EQ(lastError(), "");
  // The count pointer is tested before the result.
  EXPECT_EQ(quillmark_result_count(nullptr, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "row-count output pointer is null");
  EXPECT_EQ(quillmark_result_count(nullptr, &count), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result handle is null");
  // On a null result the count is still written, as 0.
  EXPECT_EQ(count, 0u);
}

// A successful free nulls the slot and clears the last error. Calling failSomething first makes
// that clearing visible.
TEST(FfiFrame, ResultFreeNullsTheSlot) {
  quillmark_result* result = makeResult("x").release();
  failSomething();
  EXPECT_EQ(quillmark_result_free(&result), QUILLMARK_OK);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(lastError(), "");
  failSomething();
  EXPECT_EQ(lastError(), "result handle slot is null");
  // Freeing through a slot that now holds null also succeeds, and it too clears the error.
  EXPECT_EQ(quillmark_result_free(&result), QUILLMARK_OK);  // again through the same variable
  EXPECT_EQ(lastError(), "");
}

// The last error lives per thread. A new thread starts with an empty text, a size query for it
// needs one byte, and reading it twice does not change it.
TEST(FfiFrame, LastErrorOnAFreshThreadIsEmpty) {
  failSomething();
  std::size_t sizeQuery = 0;
  quillmark_status sizeStatus = QUILLMARK_OK;
  std::string first, second;
  // The lambda captures locals by reference, and join returns before any of them is read.
  std::thread([&] {
    sizeStatus = quillmark_last_error(nullptr, 0, &sizeQuery);
    first = lastError();
    second = lastError();
  }).join();
  EXPECT_EQ(sizeStatus, QUILLMARK_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(sizeQuery, 1u);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
  EXPECT_EQ(lastError(), "result handle slot is null");  // this thread's text is its own
}

// Calls to quillmark_last_error that fail do not replace the stored text, so a host can retry
// after passing a wrong size.
TEST(FfiFrame, LastErrorSurvivesItsOwnProtocolFailures) {
  failSomething();
  std::size_t required = 0;
  EXPECT_EQ(quillmark_last_error(nullptr, 0, &required), QUILLMARK_ERROR_BUFFER_TOO_SMALL);
  // The message has 26 characters, and with the NUL that makes 27.
  EXPECT_EQ(required, std::strlen("result handle slot is null") + 1);
  // A null buffer with capacity 1 is an argument error, and it sets required to 0.
  EXPECT_EQ(quillmark_last_error(nullptr, 1, &required), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(required, 0u);
  EXPECT_EQ(quillmark_last_error(nullptr, 0, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  char small[4];
  // A 4-byte buffer is too small for 27 bytes, and the stored text survives this failure too.
  EXPECT_EQ(quillmark_last_error(small, sizeof small, &required), QUILLMARK_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(lastError(), "result handle slot is null");
  EXPECT_EQ(lastError(), "result handle slot is null");

  // A size query on a result, unlike one on the last error, reports its own outcome.
  const ResultPtr result = makeResult("abc");
  // "abc" needs 4 bytes. The result entry stores its own size-query message, and the later
  // successful copy clears it.
  EXPECT_EQ(quillmark_result_text(result.get(), nullptr, 0, &required), QUILLMARK_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(lastError(), "output needs 4 bytes including the trailing NUL");
  char buffer[4];
  EXPECT_EQ(quillmark_result_text(result.get(), buffer, sizeof buffer, &required), QUILLMARK_OK);
  EXPECT_EQ(lastError(), "");
}

// readTextArgument checks in a fixed order: a length above INT64_MAX, then a null pointer with a
// nonzero length, then UTF-8, then an embedded NUL. An empty argument is accepted with or without
// a pointer, and the name passed in starts each message.
TEST(FfiFrame, TextArguments) {
  const char* some = "{}";
  struct Case {
    const char* name;
    const char* data;
    std::size_t length;
    quillmark_status status;
    std::string_view error;
    std::string_view text;
  };
  // UTF-8-encoded surrogates, overlong forms and a sequence cut short all count as invalid UTF-8
  // with status 2.
  const Case cases[] = {
      {"empty with null pointer", nullptr, 0, 0, "", ""},
      {"empty with pointer", some, 0, 0, "", ""},
      {"null pointer", nullptr, 1, 1, "input operation pointer is null", ""},
      {"too long", some, kTooLarge, 1, "input operation is too long", ""},
      {"too long, null pointer", nullptr, kTooLarge, 1, "input operation is too long", ""},
      {"invalid UTF-8", "\xff", 1, 2, "input operation is not valid UTF-8", ""},
      {"surrogate", "\xed\xa0\x80", 3, 2, "input operation is not valid UTF-8", ""},
      {"overlong", "\xc0\xaf", 2, 2, "input operation is not valid UTF-8", ""},
      {"truncated", "\xe4\xb8", 2, 2, "input operation is not valid UTF-8", ""},
      {"NUL", "a\0b", 3, 1, "input operation contains an embedded NUL", ""},
      {"UTF-8 test first", "\0\xff", 2, 2, "input operation is not valid UTF-8", ""},
      {"text", "中文", 6, 0, "", "中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = readTextArgument(c.data, c.length, "input operation");
    if (c.status == QUILLMARK_OK) {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.text);
    } else {
      ASSERT_FALSE(text.has_value());
      // Comparing the whole AbiError checks the status and the message together.
      EXPECT_EQ(text.error(), (AbiError{c.status, std::string(c.error)}));
    }
  }
}

// Each engine error kind maps to a status and a fixed prefix: input errors give 1, opening or
// querying a database gives 3, and schema or data problems give 4. An empty detail keeps the
// prefix and its trailing space.
TEST(FfiFrame, EngineErrorsByKind) {
  struct Case {
    EngineError error;
    AbiError reported;
  };
  const Case cases[] = {
      {EngineError::invalidInput("database path must be nonempty and contain no NUL"),
       {1, "invalid input: database path must be nonempty and contain no NUL"}},
      {EngineError::openModel("unable to open database file"),
       {3, "could not open model: unable to open database file"}},
      {EngineError::invalidSchema("required table unigrams is missing or is not a table"),
       {4, "invalid model schema: required table unigrams is missing or is not a table"}},
      {EngineError::queryFailed("disk I/O error"), {3, "model query failed: disk I/O error"}},
      {EngineError::queryFailed(""), {3, "model query failed: "}},
      {EngineError::invalidData("invalid user metadata"), {4, "invalid model data: invalid user metadata"}},
      {{EngineErrorKind::OpenUserDatabase, "unable to open database file"},
       {3, "could not open user database: unable to open database file"}},
      {{EngineErrorKind::UserDatabaseFailed, "database or disk is full"},
       {3, "user database query failed: database or disk is full"}},
  };
  for (const Case& c : cases) EXPECT_EQ(abiErrorFromEngineError(c.error), c.reported);
}

// guarded turns the callable's outcome into a status and sets the last error once. OK clears it,
// and an AbiError stores its message. Any exception, whether a std::exception or an int, becomes
// INTERNAL with one fixed message.
TEST(FfiFrame, GuardReportsExactlyOnce) {
  failSomething();
  EXPECT_EQ(guarded([]() -> AbiResult<void> { return {}; }), QUILLMARK_OK);
  EXPECT_EQ(lastError(), "");
  EXPECT_EQ(guarded([]() -> AbiResult<void> { return AbiError{4, "bad"}; }), QUILLMARK_ERROR_INVALID_DATA);
  EXPECT_EQ(lastError(), "bad");
  EXPECT_EQ(guarded([]() -> AbiResult<void> { throw std::runtime_error("boom"); }), QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(lastError(), "Quillmark caught an internal panic");
  EXPECT_EQ(guarded([]() -> AbiResult<void> { throw 7; }), QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(lastError(), "Quillmark caught an internal panic");
}

// Holds the two members HandleLock uses here: the mutex it takes and the flag it sets.
struct FakeHandle {
  std::mutex lock;
  bool invalid = false;
};

// A HandleLock whose scope is left by an exception marks the handle invalid, and the throw itself
// is reported as a panic. The next call sees invalidated() and returns its own error.
TEST(FfiFrame, AFaultUnderTheLockDisablesTheHandle) {
  FakeHandle handle;
  const auto call = [&](bool fail) {
    return guarded([&]() -> AbiResult<void> {
      HandleLock lock(handle);
      if (lock.invalidated()) return AbiError::internal("handle was invalidated");
      if (fail) throw std::logic_error("broken invariant");
      return {};
    });
  };
  EXPECT_EQ(call(false), QUILLMARK_OK);
  EXPECT_FALSE(handle.invalid);
  EXPECT_EQ(call(true), QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(lastError(), "Quillmark caught an internal panic");
  EXPECT_TRUE(handle.invalid);
  EXPECT_EQ(call(false), QUILLMARK_ERROR_INTERNAL);
  EXPECT_EQ(lastError(), "handle was invalidated");
  // The lock was released each time.
  EXPECT_TRUE(handle.lock.try_lock());
  handle.lock.unlock();
}

TEST(FfiFrame, AFaultInsideAnotherUnwindingDoesNotBlameAQuietLock) {
  // A guard built while an exception is already in flight (in a destructor) judges
  // only what grows after it was built.
  FakeHandle handle;
  struct Probe {
    FakeHandle& handle;
    // This runs while throw 1 unwinds the try block. The lock is built and destroyed with an
    // exception already in flight, but none is raised inside its own scope.
    ~Probe() { HandleLock lock(handle); }
  };
  try {
    Probe probe{handle};
    throw 1;
  } catch (int) {
  }
  // The lock ended normally within its own scope, so the handle stays valid.
  EXPECT_FALSE(handle.invalid);
}

}  // namespace
}  // namespace quillmark
