// SPDX-License-Identifier: LGPL-2.1-or-later
// json_fields.h — typed readers built on JsonReader and JsonValue: scalars,
// lists, optional values, data-less enumerations and records in object and
// array form, each on both reading paths (request text, with positions; a
// parsed JsonValue, without). A record declares its fields once, as a table of
// JsonField entries, and both of its readers follow from that table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/json_read_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"

namespace quillmark {

// --- Scalars on a parsed value (the text path reads the value, then these). ---

// Names of the numeric types in messages.
inline constexpr std::string_view kU32 = "u32";
inline constexpr std::string_view kUsize = "usize";
inline constexpr std::string_view kI32 = "i32";
inline constexpr std::string_view kI64 = "i64";
inline constexpr std::string_view kF64 = "f64";

JsonResult<bool> boolFromValue(const JsonValue& value);
JsonResult<std::string> stringFromValue(JsonValue&& value);
JsonResult<char32_t> characterFromValue(const JsonValue& value);
JsonResult<double> doubleFromValue(const JsonValue& value);
JsonResult<std::uint64_t> unsignedFromValue(const JsonValue& value, std::uint64_t max, std::string_view typeName);
JsonResult<std::int64_t> signedFromValue(const JsonValue& value, std::int64_t min, std::int64_t max,
                                         std::string_view typeName);

// Reads a scalar from text with the check of a parsed value: an array or an
// object is refused before it is read, anything else after, and the error
// stands where the reader then is.
template <typename Check>
auto readScalar(JsonReader& reader, std::string_view expected, Check check) -> decltype(check(JsonValue())) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek == '[' || *peek == '{') return reader.invalidTypeOfNext(expected);
  auto value = reader.readValue();
  if (!value) return value.error();
  auto result = check(std::move(*value));
  if (!result) return reader.positioned(std::move(result).error());
  return result;
}

// --- Data-less enumerations. ---

// Specialize for each enumeration E: `names` lists every accepted name in the
// order messages print them, and `values` the value each name reads as.
template <typename E>
struct JsonEnumNames;

// Text path: a string naming the value, or an object with one key naming it
// whose value is null. Returns the index into the accepted names.
JsonResult<std::size_t> readEnumIndex(JsonReader& reader, std::span<const std::string_view> names);
// Parsed-value path: the same, where the value under the key may also be an empty object.
JsonResult<std::size_t> enumIndexFromValue(JsonValue&& value, std::span<const std::string_view> names);
JsonResult<std::size_t> enumIndexFromName(std::string_view name, std::span<const std::string_view> names);

template <typename E>
JsonResult<E> enumFromName(std::string_view name) {
  using Names = JsonEnumNames<E>;
  auto index = enumIndexFromName(name, Names::names);
  if (!index) return std::move(index).error();
  return Names::values[*index];
}

template <typename E>
JsonResult<E> enumFromJson(JsonReader& reader) {
  using Names = JsonEnumNames<E>;
  auto index = readEnumIndex(reader, Names::names);
  if (!index) return std::move(index).error();
  return Names::values[*index];
}

template <typename E>
JsonResult<E> enumFromJsonValue(JsonValue&& value) {
  using Names = JsonEnumNames<E>;
  auto index = enumIndexFromValue(std::move(value), Names::names);
  if (!index) return std::move(index).error();
  return Names::values[*index];
}

// --- Codecs: how a field of each C++ type is read on both paths. ---

template <typename T, typename = void>
struct JsonCodec;  // records: T::fromJson / T::fromJsonValue (below)

template <>
struct JsonCodec<bool> {
  static JsonResult<bool> fromJson(JsonReader& r);
  static JsonResult<bool> fromJsonValue(JsonValue&& v) { return boolFromValue(v); }
};
template <>
struct JsonCodec<std::string> {
  static JsonResult<std::string> fromJson(JsonReader& r);
  static JsonResult<std::string> fromJsonValue(JsonValue&& v) { return stringFromValue(std::move(v)); }
};
// One Unicode scalar value, given as a one-character string.
template <>
struct JsonCodec<char32_t> {
  static JsonResult<char32_t> fromJson(JsonReader& r);
  static JsonResult<char32_t> fromJsonValue(JsonValue&& v) { return characterFromValue(v); }
};
template <>
struct JsonCodec<double> {
  static JsonResult<double> fromJson(JsonReader& r);
  static JsonResult<double> fromJsonValue(JsonValue&& v) { return doubleFromValue(v); }
};
template <>
struct JsonCodec<std::uint32_t> {
  static JsonResult<std::uint32_t> fromJson(JsonReader& r);
  static JsonResult<std::uint32_t> fromJsonValue(JsonValue&& v);
};
// The engine's 64-bit unsigned fields are machine-width counts ("usize").
template <>
struct JsonCodec<std::uint64_t> {
  static JsonResult<std::uint64_t> fromJson(JsonReader& r);
  static JsonResult<std::uint64_t> fromJsonValue(JsonValue&& v);
};
template <>
struct JsonCodec<std::int32_t> {
  static JsonResult<std::int32_t> fromJson(JsonReader& r);
  static JsonResult<std::int32_t> fromJsonValue(JsonValue&& v);
};
template <>
struct JsonCodec<std::int64_t> {
  static JsonResult<std::int64_t> fromJson(JsonReader& r);
  static JsonResult<std::int64_t> fromJsonValue(JsonValue&& v);
};

template <typename E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static JsonResult<E> fromJson(JsonReader& r) { return enumFromJson<E>(r); }
  static JsonResult<E> fromJsonValue(JsonValue&& v) { return enumFromJsonValue<E>(std::move(v)); }
};

template <typename T>
struct JsonCodec<T, std::void_t<decltype(T::fromJson(std::declval<JsonReader&>())),
                                decltype(T::fromJsonValue(std::declval<JsonValue&&>()))>> {
  static JsonResult<T> fromJson(JsonReader& r) { return T::fromJson(r); }
  static JsonResult<T> fromJsonValue(JsonValue&& v) { return T::fromJsonValue(std::move(v)); }
};

// Null (or, in a record, an absent key) is none; anything else is a T.
template <typename T>
struct JsonCodec<std::optional<T>> {
  static JsonResult<std::optional<T>> fromJson(JsonReader& r) {
    if (r.peekAfterWhitespace() == 'n') {
      r.advance();
      if (auto ok = r.expectIdent("ull"); !ok) return std::move(ok).error();
      return std::optional<T>();
    }
    auto value = JsonCodec<T>::fromJson(r);
    if (!value) return std::move(value).error();
    return std::optional<T>(std::move(*value));
  }
  static JsonResult<std::optional<T>> fromJsonValue(JsonValue&& v) {
    if (v.isNull()) return std::optional<T>();
    auto value = JsonCodec<T>::fromJsonValue(std::move(v));
    if (!value) return std::move(value).error();
    return std::optional<T>(std::move(*value));
  }
};

// --- Lists: a JSON array of T, read element by element. ---

// Text path: calls `readElement` for each element; the error of the first
// failing element ends the reading.
template <typename ReadElement>
JsonResult<void> readJsonArray(JsonReader& reader, ReadElement readElement) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '[') return reader.invalidTypeOfNext("a sequence");
  if (auto ok = reader.enterNested(); !ok) return ok;
  reader.advance();
  JsonResult<void> result;
  bool first = true;
  while (true) {
    auto more = reader.nextElement(first);
    if (!more) return std::move(more).error();
    if (!*more) break;
    if (auto element = readElement(reader); !element) {
      result = std::move(element).error();
      break;
    }
  }
  auto end = reader.endArray();
  reader.leaveNested();
  if (!result) return reader.positioned(std::move(result).error());
  if (!end) return end;
  return {};
}

template <typename T>
JsonResult<std::vector<T>> listFromJson(JsonReader& reader) {
  std::vector<T> items;
  auto ok = readJsonArray(reader, [&](JsonReader& r) -> JsonResult<void> {
    auto item = JsonCodec<T>::fromJson(r);
    if (!item) return std::move(item).error();
    items.push_back(std::move(*item));
    return {};
  });
  if (!ok) return std::move(ok).error();
  return items;
}

template <typename T>
JsonResult<std::vector<T>> listFromJsonValue(JsonValue&& value) {
  if (value.kind() != JsonValue::Kind::Array) return invalidType(describeJsonValue(value), "a sequence");
  std::vector<T> items;
  items.reserve(value.asArray().size());
  for (JsonValue& element : value.asArray()) {
    auto item = JsonCodec<T>::fromJsonValue(std::move(element));
    if (!item) return std::move(item).error();
    items.push_back(std::move(*item));
  }
  return items;
}

template <typename T>
struct JsonCodec<std::vector<T>> {
  static JsonResult<std::vector<T>> fromJson(JsonReader& r) { return listFromJson<T>(r); }
  static JsonResult<std::vector<T>> fromJsonValue(JsonValue&& v) { return listFromJsonValue<T>(std::move(v)); }
};

// --- Records. ---

enum class FieldPresence : std::uint8_t {
  Required,   // must be given (array form: its element must be there)
  Defaulted,  // may be absent, keeping the record's default; null is a type error
};

template <typename T>
struct JsonField {
  std::string_view key;
  FieldPresence presence;
  JsonResult<void> (*readText)(JsonReader&, T&);
  JsonResult<void> (*readValue)(JsonValue&&, T&);
};

template <typename M>
struct MemberPointer;
template <typename C, typename M>
struct MemberPointer<M C::*> {
  using Record = C;
  using Type = M;
};

// A field read into `Member` with the reader pair `Codec` (by default the
// member type's own).
template <auto Member, typename Codec = JsonCodec<typename MemberPointer<decltype(Member)>::Type>>
constexpr JsonField<typename MemberPointer<decltype(Member)>::Record> jsonField(std::string_view key,
                                                                                FieldPresence presence) {
  using Record = typename MemberPointer<decltype(Member)>::Record;
  return {key, presence,
          [](JsonReader& r, Record& record) -> JsonResult<void> {
            auto value = Codec::fromJson(r);
            if (!value) return std::move(value).error();
            record.*Member = std::move(*value);
            return {};
          },
          [](JsonValue&& v, Record& record) -> JsonResult<void> {
            auto value = Codec::fromJsonValue(std::move(v));
            if (!value) return std::move(value).error();
            record.*Member = std::move(*value);
            return {};
          }};
}

// Shared by all records; defined once in json_fields.cpp.
struct RecordShapeView {
  std::string_view typeText;    // "struct Unigram"
  std::string_view lengthText;  // "struct Unigram with 4 elements"; empty when every field has a default
};

template <typename T>
struct JsonRecord {
  RecordShapeView shape;
  std::span<const JsonField<T>> fields;

  // The index of the field named `key`, or the "unknown field" error.
  JsonResult<std::size_t> fieldFromKey(std::string_view key) const;
  JsonResult<T> fromJson(JsonReader& reader, T record = T()) const;
  JsonResult<T> fromJsonValue(JsonValue&& value, T record = T()) const;

 private:
  std::vector<std::string_view> keys() const;
  std::optional<std::size_t> find(std::string_view key) const;
  JsonResult<void> readObjectText(JsonReader& reader, T& record) const;
  JsonResult<void> readArrayText(JsonReader& reader, T& record) const;
  JsonResult<void> readObjectValue(JsonObject& members, T& record) const;
  JsonResult<void> readArrayValue(JsonArray& elements, T& record) const;
  JsonResult<void> finishMissing(const std::vector<bool>& seen) const;
};

template <typename T>
std::vector<std::string_view> JsonRecord<T>::keys() const {
  std::vector<std::string_view> names;
  for (const JsonField<T>& field : fields) names.push_back(field.key);
  return names;
}

template <typename T>
std::optional<std::size_t> JsonRecord<T>::find(std::string_view key) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key == key) return i;
  }
  return std::nullopt;
}

template <typename T>
JsonResult<std::size_t> JsonRecord<T>::fieldFromKey(std::string_view key) const {
  if (auto index = find(key)) return *index;
  const std::vector<std::string_view> names = keys();
  return unknownField(key, names);
}

template <typename T>
JsonResult<void> JsonRecord<T>::finishMissing(const std::vector<bool>& seen) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && fields[i].presence == FieldPresence::Required) return missingField(fields[i].key);
  }
  return {};
}

template <typename T>
JsonResult<void> JsonRecord<T>::readObjectText(JsonReader& reader, T& record) const {
  std::vector<bool> seen(fields.size(), false);
  bool first = true;
  while (true) {
    auto key = reader.nextKey(first);
    if (!key) return std::move(key).error();
    if (!*key) break;
    const std::optional<std::size_t> index = find(**key);
    // Key errors stand after the key and the whitespace that follows it, even
    // when a closing brace comes next.
    if (!index) {
      reader.peekAfterWhitespace();
      return reader.positioned(fieldFromKey(**key).error());
    }
    if (seen[*index]) {
      reader.peekAfterWhitespace();
      return reader.positioned(duplicateField(fields[*index].key));
    }
    seen[*index] = true;
    if (auto ok = reader.expectColon(); !ok) return ok;
    if (auto ok = fields[*index].readText(reader, record); !ok) return ok;
  }
  return finishMissing(seen);
}

template <typename T>
JsonResult<void> JsonRecord<T>::readArrayText(JsonReader& reader, T& record) const {
  bool first = true;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto more = reader.nextElement(first);
    if (!more) return std::move(more).error();
    if (!*more) {
      for (std::size_t j = i; j < fields.size(); ++j) {
        if (fields[j].presence != FieldPresence::Defaulted) return invalidLength(i, shape.lengthText);
      }
      return {};
    }
    if (auto ok = fields[i].readText(reader, record); !ok) return ok;
  }
  return {};
}

template <typename T>
JsonResult<T> JsonRecord<T>::fromJson(JsonReader& reader, T record) const {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '[' && *peek != '{') return reader.invalidTypeOfNext(shape.typeText);
  if (auto ok = reader.enterNested(); !ok) return std::move(ok).error();
  reader.advance();
  // The closing bracket is taken even after a failed field, so that a missing
  // field or a short array form is reported after it.
  JsonResult<void> body = *peek == '[' ? readArrayText(reader, record) : readObjectText(reader, record);
  JsonResult<void> end = *peek == '[' ? reader.endArray() : reader.endObject();
  reader.leaveNested();
  if (!body) return reader.positioned(std::move(body).error());
  if (!end) return std::move(end).error();
  return record;
}

template <typename T>
JsonResult<void> JsonRecord<T>::readObjectValue(JsonObject& members, T& record) const {
  std::vector<bool> seen(fields.size(), false);
  for (JsonMember& member : members) {
    const std::optional<std::size_t> index = find(member.key);
    if (!index) return fieldFromKey(member.key).error();
    if (seen[*index]) return duplicateField(fields[*index].key);
    seen[*index] = true;
    if (auto ok = fields[*index].readValue(std::move(member.value), record); !ok) return ok;
  }
  return finishMissing(seen);
}

template <typename T>
JsonResult<void> JsonRecord<T>::readArrayValue(JsonArray& elements, T& record) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i >= elements.size()) {
      if (fields[i].presence != FieldPresence::Defaulted) return invalidLength(elements.size(), shape.lengthText);
      continue;
    }
    if (auto ok = fields[i].readValue(std::move(elements[i]), record); !ok) return ok;
  }
  if (elements.size() > fields.size()) return invalidSequenceLength(elements.size(), fields.size());
  return {};
}

template <typename T>
JsonResult<T> JsonRecord<T>::fromJsonValue(JsonValue&& value, T record) const {
  JsonResult<void> ok;
  switch (value.kind()) {
    case JsonValue::Kind::Array: ok = readArrayValue(value.asArray(), record); break;
    case JsonValue::Kind::Object: ok = readObjectValue(value.asObject(), record); break;
    default: return invalidType(describeJsonValue(value), shape.typeText);
  }
  if (!ok) return std::move(ok).error();
  return record;
}

}  // namespace quillmark
