// SPDX-License-Identifier: LGPL-2.1-or-later
// json_writer.h — the compact JSON text the engine writes: strings escape only
// the quotation mark, the backslash and characters below U+0020, and numbers use
// one text form everywhere (result documents and error messages alike).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// Appends the shortest digits that read back as the same double: fixed notation
// with at least one digit after the point for decimal exponents -5 to 15
// ("100.0", "0.00001"), else exponent form ("1e+16", "1.5e-7").
// REQUIRES: x is finite.
void appendFloatText(std::string& out, double x);
std::string floatText(double x);

// Appends `x` as a JSON number; NaN and the infinities become null.
void appendJsonNumber(std::string& out, double x);

// Appends `text` as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view text);

// Writes one compact JSON document into a caller-owned string, placing the
// commas itself. Keys and values must alternate inside objects.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view text);
  JsonWriter& number(double x);
  JsonWriter& integer(std::int64_t n);
  JsonWriter& unsignedInteger(std::uint64_t n);
  JsonWriter& boolean(bool b);
  JsonWriter& null();

  // The first member of every result document: "schema_version" and its number.
  JsonWriter& writeSchemaVersion(std::uint32_t version);

 private:
  void beforeValue();

  std::string& out_;
  std::vector<bool> hasMember_;  // one entry per open array or object
  bool afterKey_ = false;
};

}  // namespace quillmark
