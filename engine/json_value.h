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

// Declared ahead because values hold arrays and objects of values: the storage of JsonValue names
// vectors of JsonMember before JsonMember is complete.
struct JsonMember;
class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<JsonMember>;

class JsonValue {
 public:
  // The enumerators follow the alternatives of Storage one to one, because kind() casts the
  // variant index; for example, a std::uint64_t sits at alternative 2 and reads as Unsigned.
  enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };

  // The first alternative of Storage is std::monostate, so a default-built value is Null.
  JsonValue() = default;  // null
  static JsonValue boolean(bool b) { return JsonValue(Storage(std::in_place_index<1>, b)); }
  static JsonValue unsignedInteger(std::uint64_t n) { return JsonValue(Storage(std::in_place_index<2>, n)); }
  // REQUIRES: n < 0.
  static JsonValue negativeInteger(std::int64_t n) { return JsonValue(Storage(std::in_place_index<3>, n)); }
  static JsonValue number(double x) { return JsonValue(Storage(std::in_place_index<4>, x)); }
  static JsonValue string(std::string s) { return JsonValue(Storage(std::in_place_index<5>, std::move(s))); }
  static JsonValue array(JsonArray a);
  static JsonValue object(JsonObject o);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // Accessors; each REQUIRES the matching kind.
  bool asBool() const { return std::get<1>(v_); }
  // Each accessor uses std::get, which throws std::bad_variant_access when the kind differs, for
  // example asUnsigned() on a value built by negativeInteger.
  std::uint64_t asUnsigned() const { return std::get<2>(v_); }
  std::int64_t asNegative() const { return std::get<3>(v_); }
  double asFloat() const { return std::get<4>(v_); }
  std::string& asString() { return std::get<5>(v_); }
  const std::string& asString() const { return std::get<5>(v_); }
  JsonArray& asArray() { return std::get<6>(v_); }
  const JsonArray& asArray() const { return std::get<6>(v_); }
  JsonObject& asObject() { return std::get<7>(v_); }
  const JsonObject& asObject() const { return std::get<7>(v_); }

  friend bool operator==(const JsonValue&, const JsonValue&);

 private:
  using Storage = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;
  // Only the factories reach this constructor, and each one picks its alternative by index. The
  // factories, the accessors and kind() all depend on the index order of Storage.
  explicit JsonValue(Storage v) : v_(std::move(v)) {}
  Storage v_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonValue JsonValue::array(JsonArray a) { return JsonValue(Storage(std::in_place_index<6>, std::move(a))); }
inline JsonValue JsonValue::object(JsonObject o) { return JsonValue(Storage(std::in_place_index<7>, std::move(o))); }
// Compares the whole variant, so the kinds must match: Unsigned 1 and Float 1.0 differ. Objects
// compare member by member in document order, with duplicate keys included.
inline bool operator==(const JsonValue& a, const JsonValue& b) { return a.v_ == b.v_; }

}  // namespace quillmark
