// reader_table.h — runs tables of (reader, path, input, expected outcome)
// cases against JSON readers, each on the request-text path, the parsed-value
// path or both, comparing the whole outcome text ("ok" or the error).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "tests/support/json_test_util.h"

namespace quillmark::testing {

enum class ReadPath { Text, Value, Both };

// One reader under test; `text` and `value` render the outcome of a whole
// input text on each path (null where the reader has no such path).
struct TableReader {
  std::string_view name;
  std::string (*text)(std::string_view);
  std::string (*value)(std::string_view);
};

template <auto ReadText, auto ReadValue>
constexpr TableReader tableReader(std::string_view name) {
  return {name, [](std::string_view t) { return outcomeOfText(t, ReadText); },
          [](std::string_view t) { return outcomeOfValue(t, ReadValue); }};
}

struct ReaderCase {
  const TableReader& reader;
  ReadPath path;
  std::string_view input;
  std::string_view expected;
};

inline void runReaderCases(std::span<const ReaderCase> cases) {
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(std::string(c.reader.name) + " " + std::string(c.input));
    if (c.path != ReadPath::Value) {
      ASSERT_NE(c.reader.text, nullptr);
      EXPECT_EQ(c.reader.text(c.input), c.expected) << "text path";
    }
    if (c.path != ReadPath::Text) {
      ASSERT_NE(c.reader.value, nullptr);
      EXPECT_EQ(c.reader.value(c.input), c.expected) << "value path";
    }
  }
}

}  // namespace quillmark::testing
