// SPDX-License-Identifier: LGPL-2.1-or-later
// json_test_util.h — runs a JSON reader on both paths and renders the outcome
// as one text ("ok" or the whole error text), so tables can compare it; reads
// what must read; and renders what a record's writer writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/json/json_reader.h"
#include "engine/json/json_writer.h"

namespace quillmark::testing {

// Reads `text` with a text-path reader, then requires only whitespace after it.
template <typename Read>
std::string outcomeOfText(std::string_view text, Read read) {
  JsonReader reader(text);
  auto result = read(reader);
  if (!result) return result.error().toString();
  if (auto done = reader.finish(); !done) return done.error().toString();
  return "ok";
}

// Parses `text` into a value, then reads it with a value-path reader.
template <typename Read>
std::string outcomeOfValue(std::string_view text, Read read) {
  auto value = parseJson(text);
  if (!value) return "parse: " + value.error().toString();
  auto result = read(std::move(*value));
  if (!result) return result.error().toString();
  return "ok";
}

// What a text-path reader reads from `text`, which must read.
template <auto Read>
auto readFromText(std::string_view text) {
  JsonReader reader(text);
  auto result = Read(reader);
  EXPECT_TRUE(result) << text << ": " << result.error().toString();
  return *result;
}

// What a value-path reader reads from `text` parsed, which must read.
template <auto Read>
auto readFromValue(std::string_view text) {
  auto result = Read(*parseJson(text));
  EXPECT_TRUE(result) << text << ": " << result.error().toString();
  return *result;
}

// What `record.toJson` writes on its own.
template <typename Record>
std::string writtenJson(const Record& record) {
  std::string out;
  JsonWriter writer(out);
  record.toJson(writer);
  return out;
}

}  // namespace quillmark::testing
