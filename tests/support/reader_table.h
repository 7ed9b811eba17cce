// SPDX-License-Identifier: LGPL-2.1-or-later
// reader_table.h — runs tables of (reader, path, input, expected outcome)
// cases against JSON readers, each on the request-text path, the parsed-value
// path or both, comparing the whole outcome text ("ok" or the error); tables of
// inputs with one outcome for each path; the field table of a record; and texts
// that both paths must read to the same value.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// One input and its outcome on each path of one reader. The value path usually
// drops the position; an empty `value` leaves that path out (for texts it never
// sees, such as broken JSON).
struct PathsCase {
  std::string_view input;
  std::string text;
  std::string value;
};

inline void runPathsCases(const TableReader& reader, std::span<const PathsCase> cases) {
  for (const PathsCase& c : cases) {
    SCOPED_TRACE(std::string(reader.name) + " " + std::string(c.input));
    EXPECT_EQ(reader.text(c.input), c.text) << "text path";
    if (!c.value.empty()) {
      EXPECT_EQ(reader.value(c.input), c.value) << "value path";
    }
  }
}

// One field of a record: its position, its key, what an absent key gives (as
// written) and the value-path outcome of null for it ("ok": none).
struct FieldDefault {
  std::size_t index;
  std::string_view key;
  std::string_view absent;
  std::string_view null;
};

// Checks each field's position and the value-path outcome of {"<key>":null};
// returns the object that the absent values make, as the writer writes it.
template <typename Record>
std::string expectFieldDefaults(std::span<const FieldDefault> fields) {
  std::string defaults = "{";
  for (const FieldDefault& field : fields) {
    SCOPED_TRACE(field.key);
    EXPECT_EQ(*Record::fieldFromKey(field.key), field.index);
    if (field.index > 0) defaults += ',';
    defaults += "\"" + std::string(field.key) + "\":" + std::string(field.absent);
    EXPECT_EQ(outcomeOfValue("{\"" + std::string(field.key) + "\":null}", Record::fromJsonValue), field.null);
  }
  return defaults + "}";
}

// Reads `text` on both paths of a reader pair. Each read must succeed, and
// `check` is called with each result in turn, the text path's first.
template <auto ReadText, auto ReadValue, typename Check>
void checkReadOnBothPaths(std::string_view text, Check&& check) {
  SCOPED_TRACE(text);
  {
    JsonReader reader(text);
    auto read = ReadText(reader);
    ASSERT_TRUE(read) << "text path: " << read.error().toString();
    SCOPED_TRACE("text path");
    check(*read);
  }
  auto value = parseJson(text);
  ASSERT_TRUE(value) << value.error().toString();
  auto read = ReadValue(std::move(*value));
  ASSERT_TRUE(read) << "value path: " << read.error().toString();
  SCOPED_TRACE("value path");
  check(*read);
}

// checkReadOnBothPaths where each result must equal `expected` (the text path
// may give it inside an optional, where null means not given).
template <auto ReadText, auto ReadValue, typename T>
void expectReadOnBothPaths(std::string_view text, const T& expected) {
  checkReadOnBothPaths<ReadText, ReadValue>(text, [&](const auto& read) { EXPECT_EQ(read, expected); });
}

}  // namespace quillmark::testing
