// SPDX-License-Identifier: LGPL-2.1-or-later
// json_fields.cpp — scalar checks and the enumeration readers of both paths.
#include "engine/json/json_fields.h"

#include <limits>

#include "shared/utf8.h"

namespace quillmark {

// Only a JSON boolean is accepted; numbers and strings such as 1 or "true" are type errors.
JsonResult<bool> boolFromValue(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::Bool) return invalidType(describeJsonValue(value), "a boolean");
  return value.asBool();
}

// The value is taken by rvalue reference, so its string can be passed on with std::move.
JsonResult<std::string> stringFromValue(JsonValue&& value) {
  if (value.kind() != JsonValue::Kind::String) return invalidType(describeJsonValue(value), "a string");
  return std::move(value.asString());
}

// Accepts a string that decodes to exactly one scalar value, so "" and "ab" both fail as an
// invalid value.
JsonResult<char32_t> characterFromValue(const JsonValue& value) {
  if (value.kind() != JsonValue::Kind::String) return invalidType(describeJsonValue(value), "a character");
  const std::string& text = value.asString();
  Utf8Cursor cursor(text);
  if (!cursor.atEnd()) {
    const char32_t c = cursor.next();
    // A decoded replacement character is accepted only when the text is exactly that character's
    // own encoding. Any other bytes that decode to it are refused.
    if (cursor.atEnd() && (c != kReplacementCharacter || text == "\xEF\xBF\xBD")) return c;
  }
  return invalidValue(describeString(text), "a character");
}

// Integers of either sign widen to double; magnitudes beyond 2^53 may round to the nearest
// representable double.
JsonResult<double> doubleFromValue(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Unsigned: return static_cast<double>(value.asUnsigned());
    case JsonValue::Kind::Negative: return static_cast<double>(value.asNegative());
    case JsonValue::Kind::Float: return value.asFloat();
    default: return invalidType(describeJsonValue(value), kF64);
  }
}

// A negative integer is an invalid value rather than an invalid type, while floats and non-numbers
// are type errors. For example, with max 4294967295 and name "u32", 4294967296 fails as an invalid
// value.
JsonResult<std::uint64_t> unsignedFromValue(const JsonValue& value, std::uint64_t max, std::string_view typeName) {
  switch (value.kind()) {
    case JsonValue::Kind::Unsigned:
      if (value.asUnsigned() > max) return invalidValue(describeInteger(value.asUnsigned()), typeName);
      return value.asUnsigned();
    case JsonValue::Kind::Negative: return invalidValue(describeInteger(value.asNegative()), typeName);
    default: return invalidType(describeJsonValue(value), typeName);
  }
}

// The Unsigned branch compares against max converted to uint64_t, which keeps the same number
// because every caller here passes a non-negative max.
JsonResult<std::int64_t> signedFromValue(const JsonValue& value, std::int64_t min, std::int64_t max,
                                         std::string_view typeName) {
  switch (value.kind()) {
    case JsonValue::Kind::Unsigned:
      if (value.asUnsigned() > static_cast<std::uint64_t>(max)) {
        return invalidValue(describeInteger(value.asUnsigned()), typeName);
      }
      return static_cast<std::int64_t>(value.asUnsigned());
    case JsonValue::Kind::Negative:
      if (value.asNegative() < min) return invalidValue(describeInteger(value.asNegative()), typeName);
      return value.asNegative();
    default: return invalidType(describeJsonValue(value), typeName);
  }
}

// Each text reader hands readScalar the same check its parsed-value counterpart uses. Both paths
// therefore accept the same values; only the text path adds a position to errors.
JsonResult<bool> JsonCodec<bool>::fromJson(JsonReader& r) {
  return readScalar(r, "a boolean", [](JsonValue&& v) { return boolFromValue(v); });
}

JsonResult<std::string> JsonCodec<std::string>::fromJson(JsonReader& r) {
  return readScalar(r, "a string", [](JsonValue&& v) { return stringFromValue(std::move(v)); });
}

JsonResult<char32_t> JsonCodec<char32_t>::fromJson(JsonReader& r) {
  return readScalar(r, "a character", [](JsonValue&& v) { return characterFromValue(v); });
}

JsonResult<double> JsonCodec<double>::fromJson(JsonReader& r) {
  return readScalar(r, kF64, [](JsonValue&& v) { return doubleFromValue(v); });
}

namespace {

// Errors pass through unchanged. The cast cannot alter the value, because the wide reader was
// given the narrow type's limits.
template <typename Int>
JsonResult<Int> narrowed(JsonResult<std::uint64_t>&& wide) {
  if (!wide) return std::move(wide).error();
  return static_cast<Int>(*wide);
}

template <typename Int>
JsonResult<Int> narrowed(JsonResult<std::int64_t>&& wide) {
  if (!wide) return std::move(wide).error();
  return static_cast<Int>(*wide);
}

JsonResult<std::uint32_t> u32FromValue(const JsonValue& v) {
  return narrowed<std::uint32_t>(unsignedFromValue(v, std::numeric_limits<std::uint32_t>::max(), kU32));
}
// The full uint64 range is allowed, so only negatives and non-integers fail here.
JsonResult<std::uint64_t> usizeFromValue(const JsonValue& v) {
  return unsignedFromValue(v, std::numeric_limits<std::uint64_t>::max(), kUsize);
}
JsonResult<std::int32_t> i32FromValue(const JsonValue& v) {
  return narrowed<std::int32_t>(
      signedFromValue(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), kI32));
}
JsonResult<std::int64_t> i64FromValue(const JsonValue& v) {
  return signedFromValue(v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), kI64);
}

}  // namespace

JsonResult<std::uint32_t> JsonCodec<std::uint32_t>::fromJson(JsonReader& r) {
  return readScalar(r, kU32, [](JsonValue&& v) { return u32FromValue(v); });
}
JsonResult<std::uint32_t> JsonCodec<std::uint32_t>::fromJsonValue(JsonValue&& v) { return u32FromValue(v); }

JsonResult<std::uint64_t> JsonCodec<std::uint64_t>::fromJson(JsonReader& r) {
  return readScalar(r, kUsize, [](JsonValue&& v) { return usizeFromValue(v); });
}
JsonResult<std::uint64_t> JsonCodec<std::uint64_t>::fromJsonValue(JsonValue&& v) { return usizeFromValue(v); }

JsonResult<std::int32_t> JsonCodec<std::int32_t>::fromJson(JsonReader& r) {
  return readScalar(r, kI32, [](JsonValue&& v) { return i32FromValue(v); });
}
JsonResult<std::int32_t> JsonCodec<std::int32_t>::fromJsonValue(JsonValue&& v) { return i32FromValue(v); }

JsonResult<std::int64_t> JsonCodec<std::int64_t>::fromJson(JsonReader& r) {
  return readScalar(r, kI64, [](JsonValue&& v) { return i64FromValue(v); });
}
JsonResult<std::int64_t> JsonCodec<std::int64_t>::fromJsonValue(JsonValue&& v) { return i64FromValue(v); }

// Linear scan where the first equal name wins. With no match, the error lists every accepted name.
JsonResult<std::size_t> enumIndexFromName(std::string_view name, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return unknownVariant(name, names);
}

JsonResult<std::size_t> readEnumIndex(JsonReader& reader, std::span<const std::string_view> names) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek == '"') {
    reader.advance();
    auto name = reader.readStringBody();
    if (!name) return std::move(name).error();
    auto index = enumIndexFromName(*name, names);
    // enumIndexFromName has no reader, so its error is given the reader's current place here.
    if (!index) return reader.positioned(std::move(index).error());
    return index;
  }
  if (*peek != '{') return reader.errorAtNext("expected value");

  // The object form counts as one nesting level, entered before the '{' is consumed and left once
  // its '}' is taken.
  if (auto ok = reader.enterNested(); !ok) return std::move(ok).error();
  reader.advance();
  const std::optional<char> keyStart = reader.peekAfterWhitespace();
  if (!keyStart) return reader.errorAtNext("EOF while parsing an object");
  // An empty object is refused as "expected value", since a variant needs exactly one key.
  if (*keyStart == '}') return reader.errorAtNext("expected value");
  if (*keyStart != '"') return reader.errorAtNext("key must be a string");
  reader.advance();
  auto name = reader.readStringBody();
  if (!name) return std::move(name).error();
  auto index = enumIndexFromName(*name, names);
  if (!index) return reader.positioned(std::move(index).error());
  if (auto ok = reader.expectColon(); !ok) return std::move(ok).error();

  // The value under the name must be null.
  const std::optional<char> unit = reader.peekAfterWhitespace();
  if (!unit) return reader.errorAtNext("EOF while parsing a value");
  // Only null counts as the unit here. {"Fast":null} yields Fast's index, while {"Fast":{}} or
  // {"Fast":1} fails with an invalid type against "unit".
  if (*unit == 'n') {
    reader.advance();
    if (auto ok = reader.expectIdent("ull"); !ok) return std::move(ok).error();
  } else {
    return reader.invalidTypeOfNext("unit");
  }

  const std::optional<char> close = reader.peekAfterWhitespace();
  // A second key, as in {"A":null,"B":null}, stops at the comma with "expected value".
  if (!close) return reader.errorHere("EOF while parsing an object");
  if (*close != '}') return reader.errorHere("expected value");
  reader.advance();
  reader.leaveNested();
  return index;
}

// Parsed-value counterpart of readEnumIndex; errors carry no position because a parsed value has
// none.
JsonResult<std::size_t> enumIndexFromValue(JsonValue&& value, std::span<const std::string_view> names) {
  switch (value.kind()) {
    case JsonValue::Kind::String: return enumIndexFromName(value.asString(), names);
    case JsonValue::Kind::Object: {
      JsonObject& members = value.asObject();
      // The member count is checked before any name lookup, so {} and multi-key maps fail the same
      // way whatever their keys.
      if (members.size() != 1) return invalidValue("map", "map with a single key");
      auto index = enumIndexFromName(members[0].key, names);
      if (!index) return index;
      const JsonValue& unit = members[0].value;
      // Unlike the text path, an empty object is accepted as the unit as well as null.
      const bool isUnit = unit.isNull() || (unit.kind() == JsonValue::Kind::Object && unit.asObject().empty());
      if (!isUnit) return invalidType(describeJsonValue(unit), "unit");
      return index;
    }
    // Numbers, booleans, null and arrays are refused as neither a name nor a one-key map.
    default: return invalidType(describeJsonValue(value), "string or map");
  }
}

}  // namespace quillmark
