// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_test_util.h — reads texts back through the C interface the way a host does
// (size query, then an exact buffer), and owns results and handles in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/capi/quillmark.h"

namespace tinkle::test_support {

// The calling thread's last error, read with a size query and a copy. A protocol
// fault fails the test and gives "<unreadable>".
inline std::string lastError() {
  std::size_t required = 0;
  if (quillmark_last_error(nullptr, 0, &required) != QUILLMARK_ERROR_BUFFER_TOO_SMALL || required == 0) {
    ADD_FAILURE() << "size query of the last error failed";
    return "<unreadable>";
  }
  std::string buffer(required, '\x7f');
  if (quillmark_last_error(buffer.data(), buffer.size(), &required) != QUILLMARK_OK) {
    ADD_FAILURE() << "copy of the last error failed";
    return "<unreadable>";
  }
  buffer.pop_back();  // the terminating NUL
  return buffer;
}

// The text of a result, read as a host reads it.
inline std::string resultText(const quillmark_result* result) {
  std::size_t required = 0;
  if (quillmark_result_text(result, nullptr, 0, &required) != QUILLMARK_ERROR_BUFFER_TOO_SMALL || required == 0) {
    ADD_FAILURE() << "size query of the result failed";
    return "<unreadable>";
  }
  std::string buffer(required, '\x7f');
  if (quillmark_result_text(result, buffer.data(), buffer.size(), &required) != QUILLMARK_OK) {
    ADD_FAILURE() << "copy of the result failed";
    return "<unreadable>";
  }
  buffer.pop_back();
  return buffer;
}

inline std::uint64_t resultCount(const quillmark_result* result) {
  std::uint64_t count = 0;
  EXPECT_EQ(quillmark_result_count(result, &count), QUILLMARK_OK);
  return count;
}

// Owners that release through the interface, as the client library does.
struct ResultFree {
  void operator()(quillmark_result* result) const { quillmark_result_free(&result); }
};
using ResultPtr = std::unique_ptr<quillmark_result, ResultFree>;

struct DatabaseClose {
  void operator()(quillmark_database* database) const { quillmark_database_close(&database); }
};
using DatabasePtr = std::unique_ptr<quillmark_database, DatabaseClose>;

struct SessionFree {
  void operator()(quillmark_input_session* session) const { quillmark_session_free(&session); }
};
using SessionPtr = std::unique_ptr<quillmark_input_session, SessionFree>;

// What one call left behind: its status, the thread's last error, and the result
// text and count when it produced one (the result is released here).
struct CallOutcome {
  quillmark_status status = QUILLMARK_OK;
  std::string error;
  std::string text;
  std::uint64_t count = 0;
};

inline CallOutcome outcomeOf(quillmark_status status, quillmark_result* result) {
  CallOutcome outcome{status, lastError(), {}, 0};
  if (status == QUILLMARK_OK) {
    EXPECT_NE(result, nullptr);
    if (result != nullptr) {
      ResultPtr owned(result);
      outcome.text = resultText(owned.get());
      outcome.count = resultCount(owned.get());
    }
  } else {
    EXPECT_EQ(result, nullptr) << "a failed call left a result";
  }
  return outcome;
}

}  // namespace tinkle::test_support
