// SPDX-License-Identifier: LGPL-2.1-or-later
// json_build.cpp — checked json-c builders for the client's requests.
#include "linux_ime/json_build.h"

#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace tinkle::linux_ime {
namespace {

// json-c reports a failed allocation with null, which becomes std::bad_alloc; any other result is
// owned by the returned JsonObject.
JsonObject checked(json_object* value) {
  if (!value) throw std::bad_alloc();
  return JsonObject(value);
}

// The value is released only after the add reports success, so when the add fails and this throws,
// the JsonObject still frees it.
void add(json_object* object, const char* key, JsonObject value) {
  if (json_object_object_add(object, key, value.get()) != 0) throw std::bad_alloc();
  value.release();  // the object owns it now
}

}  // namespace

JsonObject newJsonObject() { return checked(json_object_new_object()); }

void addString(json_object* object, const char* key, std::string_view value) {
  // json_object_new_string_len takes an int length, which caps strings at INT_MAX bytes.
  if (value.size() > static_cast<std::size_t>(INT_MAX)) throw std::length_error("JSON string too long");
  add(object, key, checked(json_object_new_string_len(value.data(), static_cast<int>(value.size()))));
}

void addSize(json_object* object, const char* key, std::size_t value) {
  if (value > static_cast<std::size_t>(INT64_MAX)) throw std::length_error("JSON index too large");
  add(object, key, checked(json_object_new_int64(static_cast<std::int64_t>(value))));
}

void addBool(json_object* object, const char* key, bool value) {
  add(object, key, checked(json_object_new_boolean(value ? 1 : 0)));
}

void addObject(json_object* object, const char* key, JsonObject value) { add(object, key, std::move(value)); }

void addNull(json_object* object, const char* key) {
  // Adding a null pointer stores a JSON null under the key.
  if (json_object_object_add(object, key, nullptr) != 0) throw std::bad_alloc();
}

std::string jsonToText(json_object* object) {
  // The text belongs to the object, so it is copied out before the caller can change or free the
  // object.
  const char* text = json_object_to_json_string_ext(object, JSON_C_TO_STRING_PLAIN);
  if (!text) throw std::bad_alloc();
  return std::string(text);
}

}  // namespace tinkle::linux_ime
