// SPDX-License-Identifier: LGPL-2.1-or-later
// json_build.h — json-c ownership and the checked builders the client's requests use.
// Strings and sizes that json-c cannot hold are refused with a length error.
#pragma once

#include <json-c/json.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "shared/c_ptr.h"

namespace tinkle::linux_ime {

using JsonObject = quillmark::CPtr<json_object, json_object_put>;
using JsonTokener = quillmark::CPtr<json_tokener, json_tokener_free>;

// A new, empty JSON object; throws std::bad_alloc when json-c cannot make one.
JsonObject newJsonObject();

// Each adds `key` to `object`, keeping insertion order. Strings longer than
// 2,147,483,647 bytes throw std::length_error("JSON string too long"); sizes above
// the signed 64-bit range throw std::length_error("JSON index too large").
void addString(json_object* object, const char* key, std::string_view value);
void addSize(json_object* object, const char* key, std::size_t value);
void addBool(json_object* object, const char* key, bool value);
void addObject(json_object* object, const char* key, JsonObject value);
void addNull(json_object* object, const char* key);

// json-c's plain text form, without added white space.
std::string jsonToText(json_object* object);

}  // namespace tinkle::linux_ime
