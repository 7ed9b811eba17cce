// SPDX-License-Identifier: LGPL-2.1-or-later
// json_read_error.cpp — message texts of the JSON readers.
#include "engine/json/json_read_error.h"

#include "engine/json/json_value.h"
#include "engine/json/json_writer.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Characters written as \u{h} in a description: controls, separators and
// invisible format characters, which would otherwise vanish or break a line.
bool isUnprintable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// Wraps each name in backquotes and puts the separator only between names, so {"a", "b"} with " or
// " gives "`a` or `b`" and an empty span gives an empty string.
std::string joinBackquoted(std::span<const std::string_view> names, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += separator;
    text += '`';
    text += names[i];
    text += '`';
  }
  return text;
}

}  // namespace

std::string JsonReadError::toString() const {
  // A line of 0 marks an error without a position, so the bare message is returned.
  if (line == 0) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string describeString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "string \"";
  // The cursor steps over whole code points, and the byte offset taken before each step lets a
  // printable character be copied as the bytes it had in the input.
  Utf8Cursor cursor(text);
  while (!cursor.atEnd()) {
    const std::size_t start = cursor.offset();
    const char32_t c = cursor.next();
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        // Tab, newline, carriage return and NUL are caught by the cases above, so only the other
        // unprintable code points reach this branch.
        if (isUnprintable(c)) {
          std::string hex;
          for (char32_t v = c; v != 0; v >>= 4) hex.insert(hex.begin(), kHex[v & 0xF]);
          out += "\\u{" + hex + "}";
        } else {
          out.append(text.substr(start, cursor.offset() - start));
        }
    }
  }
  out += '"';
  return out;
}

std::string describeInteger(std::uint64_t n) { return "integer `" + std::to_string(n) + "`"; }
std::string describeInteger(std::int64_t n) { return "integer `" + std::to_string(n) + "`"; }
std::string describeFloat(double x) { return "floating point `" + floatText(x) + "`"; }

std::string describeJsonValue(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return value.asBool() ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Unsigned: return describeInteger(value.asUnsigned());
    case JsonValue::Kind::Negative: return describeInteger(value.asNegative());
    case JsonValue::Kind::Float: return describeFloat(value.asFloat());
    case JsonValue::Kind::String: return describeString(value.asString());
    case JsonValue::Kind::Array: return "sequence";
    case JsonValue::Kind::Object: return "map";
  }
  // Reached only if kind() yields a value outside the enumeration, since every enumerator returns
  // above.
  return "null";
}

std::string expectedNames(std::span<const std::string_view> names) {
  // One name has no separator to place, so this gives just "`a`"; three or more names give "one of
  // `a`, `b`, `c`".
  if (names.size() == 1) return joinBackquoted(names, "");
  if (names.size() == 2) return joinBackquoted(names, " or ");
  return "one of " + joinBackquoted(names, ", ");
}

JsonReadError invalidType(std::string_view found, std::string_view expected) {
  return {"invalid type: " + std::string(found) + ", expected " + std::string(expected)};
}

JsonReadError invalidValue(std::string_view found, std::string_view expected) {
  return {"invalid value: " + std::string(found) + ", expected " + std::string(expected)};
}

JsonReadError invalidLength(std::size_t length, std::string_view expected) {
  return {"invalid length " + std::to_string(length) + ", expected " + std::string(expected)};
}

JsonReadError invalidSequenceLength(std::size_t length, std::size_t fields) {
  // Chooses singular or plural, so length 3 with 2 fields reads "invalid length 3, expected 2
  // elements in sequence".
  return invalidLength(length,
                       std::to_string(fields) + (fields == 1 ? " element in sequence" : " elements in sequence"));
}

JsonReadError unknownVariant(std::string_view name, std::span<const std::string_view> names) {
  // The name is written through escapeControlCharacters, while the expected names are joined as
  // they are.
  return {"unknown variant `" + escapeControlCharacters(name) + "`, expected " + expectedNames(names)};
}

JsonReadError unknownField(std::string_view key, std::span<const std::string_view> keys) {
  return {"unknown field `" + escapeControlCharacters(key) + "`, expected " + expectedNames(keys)};
}

JsonReadError missingField(std::string_view key) { return {"missing field `" + std::string(key) + "`"}; }

JsonReadError duplicateField(std::string_view key) { return {"duplicate field `" + std::string(key) + "`"}; }

}  // namespace quillmark
