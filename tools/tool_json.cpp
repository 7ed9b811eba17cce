// SPDX-License-Identifier: LGPL-2.1-or-later
// tool_json.cpp — parsing engine documents and backups with json-c.
#include "tools/tool_json.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

namespace tinkle::tools {
namespace {

using linux_ime::JsonTokener;

// JSON's four whitespace characters; anything else after the value, a second value included, makes
// the text invalid.
bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonObject parseJsonText(std::string_view text, std::size_t limit) {
  // Checked before the int cast below; both limits in use fit json-c's int lengths.
  if (text.size() > limit) throw std::runtime_error("JSON 超過 64 MiB");
  JsonTokener tokener(json_tokener_new());
  if (!tokener) throw std::bad_alloc();
  JsonObject value(json_tokener_parse_ex(tokener.get(), text.data(), static_cast<int>(text.size())));
  if (json_tokener_get_error(tokener.get()) != json_tokener_success || !value) {
    throw std::runtime_error("無效 JSON");
  }
  // parse_end is where json-c stopped, so rest is whatever follows the first value.
  const std::string_view rest = text.substr(json_tokener_get_parse_end(tokener.get()));
  if (!std::all_of(rest.begin(), rest.end(), isJsonBlank)) throw std::runtime_error("無效 JSON");
  return value;
}

json_object* requireJsonField(json_object* object, const char* key, json_type type) {
  json_object* member = nullptr;
  if (!json_object_object_get_ex(object, key, &member) || !json_object_is_type(member, type)) {
    throw std::runtime_error(std::string("無效核心資料欄位：") + key);
  }
  return member;
}

std::string_view stringBytes(json_object* value) {
  return {json_object_get_string(value), static_cast<std::size_t>(json_object_get_string_len(value))};
}

void appendToArray(json_object* array, JsonObject value) {
  // A null value or a failed add throws, and value then frees itself; release only after success
  // leaves the array as sole owner, so nothing is freed twice.
  if (!value || json_object_array_add(array, value.get()) != 0) throw std::bad_alloc();
  value.release();
}

}  // namespace tinkle::tools
