// SPDX-License-Identifier: LGPL-2.1-or-later
// json_read_error.h — the error of every JSON reader, and the texts of its
// generic messages ("invalid type: …, expected …" and friends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/json/result.h"

namespace quillmark {

class JsonValue;

struct JsonReadError {
  std::string message;
  std::size_t line = 0;  // 0: the error has no position
  std::size_t column = 0;

  bool hasPosition() const { return line != 0; }
  // The message, followed by " at line L column C" when there is a position.
  std::string toString() const;

  friend bool operator==(const JsonReadError&, const JsonReadError&) = default;
};

template <typename T>
using JsonResult = Result<T, JsonReadError>;

// What a reader found, as its messages describe it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string describeJsonValue(const JsonValue& value);
std::string describeString(std::string_view text);
std::string describeInteger(std::uint64_t n);
std::string describeInteger(std::int64_t n);
std::string describeFloat(double x);

// "`a`", "`a` or `b`", or "one of `a`, `b`, `c`".
std::string expectedNames(std::span<const std::string_view> names);

JsonReadError invalidType(std::string_view found, std::string_view expected);
JsonReadError invalidValue(std::string_view found, std::string_view expected);
JsonReadError invalidLength(std::size_t length, std::string_view expected);
// "invalid length N, expected M elements in sequence" (or "1 element").
JsonReadError invalidSequenceLength(std::size_t length, std::size_t fields);
// These two echo the name or key as received, control characters written as \u00XX.
JsonReadError unknownVariant(std::string_view name, std::span<const std::string_view> names);
JsonReadError unknownField(std::string_view key, std::span<const std::string_view> keys);
JsonReadError missingField(std::string_view key);
JsonReadError duplicateField(std::string_view key);

}  // namespace quillmark
