// SPDX-License-Identifier: LGPL-2.1-or-later
// tool_json.h — the tool's strict reader of engine documents and backup files, and
// the checked member access every command uses on them.
#pragma once

#include <json-c/json.h>

#include <cstddef>
#include <string_view>

#include "linux_ime/json_build.h"

namespace tinkle::tools {

using linux_ime::JsonObject;

// Largest document or backup file the tool reads (64 MiB).
constexpr std::size_t kMaxDocumentBytes = 64u << 20;

// Largest user-data export the tool reads: the engine keeps new data far below it,
// but data stored before it did may be larger and must still be listed, trimmed and
// backed up.
constexpr std::size_t kMaxUserDataDocumentBytes = std::size_t{1} << 30;

// One JSON value; only space, TAB, LF and CR may follow it. Throws
// "JSON 超過 64 MiB" for a text longer than `limit` and "無效 JSON" for anything else.
JsonObject parseJsonText(std::string_view text, std::size_t limit = kMaxDocumentBytes);

// The member `key` of `object` when it has the type `type` (null never has it),
// borrowed from `object`; throws "無效核心資料欄位：" + key otherwise.
json_object* requireJsonField(json_object* object, const char* key, json_type type);

// Every byte of a JSON string value, NULs included.
std::string_view stringBytes(json_object* value);

// Appends `value` to the JSON array `array`, which owns it from then on.
void appendToArray(json_object* array, JsonObject value);

}  // namespace tinkle::tools
