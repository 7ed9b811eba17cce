// SPDX-License-Identifier: LGPL-2.1-or-later
// json_value.h — a JSON value parsed into a tree, for requests read in two passes
// (tagged requests whose tag may follow their fields). Object members keep
// document order, and a key written twice occurs twice.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quillmark {

// Forward declarations let JsonArray and JsonObject name vectors of types that are not yet
// complete.
struct JsonMember;
class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<JsonMember>;

class JsonValue {
 public:
  // The enumerators follow the variant's alternatives in order, because kind() casts the variant
  // index straight to Kind; reordering either one breaks kind() and every accessor.
  enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };

  // A default value holds std::monostate, index 0, which is Kind::Null.
  JsonValue();  // null
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  static JsonValue boolean(bool b);
  // Non-negative integers use Unsigned and only negative ones use Negative, so an integer value
  // has exactly one kind.
  static JsonValue unsignedInteger(std::uint64_t n);
  // REQUIRES: n < 0.
  static JsonValue negativeInteger(std::int64_t n);
  static JsonValue number(double x);
  static JsonValue string(std::string s);
  static JsonValue array(JsonArray a);
  static JsonValue object(JsonObject o);

  Kind kind() const;
  bool isNull() const { return kind() == Kind::Null; }

  // Accessors; each REQUIRES the matching kind.
  bool asBool() const;
  std::uint64_t asUnsigned() const;
  std::int64_t asNegative() const;
  double asFloat() const;
  std::string& asString();
  const std::string& asString() const;
  JsonArray& asArray();
  const JsonArray& asArray() const;
  JsonObject& asObject();
  const JsonObject& asObject() const;

  friend bool operator==(const JsonValue&, const JsonValue&);

 private:
  // Members are defined below, once JsonMember is complete: the variant's
  // special members need the element types of both containers.
  using Storage =
      std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;
  template <std::size_t I, typename V>
  static JsonValue make(V&& v);
  Storage v_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// These are defaulted here rather than in the class because the variant's special members need
// JsonMember to be complete.
inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

template <std::size_t I, typename V>
JsonValue JsonValue::make(V&& v) {
  JsonValue value;
  value.v_.template emplace<I>(std::forward<V>(v));
  return value;
}

inline JsonValue JsonValue::boolean(bool b) { return make<1>(b); }
inline JsonValue JsonValue::unsignedInteger(std::uint64_t n) { return make<2>(n); }
inline JsonValue JsonValue::negativeInteger(std::int64_t n) { return make<3>(n); }
inline JsonValue JsonValue::number(double x) { return make<4>(x); }
inline JsonValue JsonValue::string(std::string s) { return make<5>(std::move(s)); }
inline JsonValue JsonValue::array(JsonArray a) { return make<6>(std::move(a)); }
inline JsonValue JsonValue::object(JsonObject o) { return make<7>(std::move(o)); }

inline JsonValue::Kind JsonValue::kind() const { return static_cast<Kind>(v_.index()); }
// std::get throws std::bad_variant_access when the value holds another kind.
inline bool JsonValue::asBool() const { return std::get<1>(v_); }
inline std::uint64_t JsonValue::asUnsigned() const { return std::get<2>(v_); }
inline std::int64_t JsonValue::asNegative() const { return std::get<3>(v_); }
inline double JsonValue::asFloat() const { return std::get<4>(v_); }
inline std::string& JsonValue::asString() { return std::get<5>(v_); }
inline const std::string& JsonValue::asString() const { return std::get<5>(v_); }
inline JsonArray& JsonValue::asArray() { return std::get<6>(v_); }
inline const JsonArray& JsonValue::asArray() const { return std::get<6>(v_); }
inline JsonObject& JsonValue::asObject() { return std::get<7>(v_); }
inline const JsonObject& JsonValue::asObject() const { return std::get<7>(v_); }
// Variant equality compares the index first, so the unsigned 1 and the double 1.0 differ. Objects
// compare member by member in order, so the same members in another order are unequal.
inline bool operator==(const JsonValue& a, const JsonValue& b) { return a.v_ == b.v_; }

}  // namespace quillmark
