// SPDX-License-Identifier: LGPL-2.1-or-later
// user_archive.h — the user-data backup document as the engine reads it: the
// user phrases and, when given, the Smart mode's learning and the table
// selection counts. The engine never writes it; the phrase tool composes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/json/json_fields.h"
#include "engine/messages/learning_records.h"
#include "engine/messages/phrase_records.h"

namespace quillmark {

// The document's kind; its only name is "quillmark_user_data".
enum class UserArchiveFormat : std::uint8_t { QuillmarkUserData = 0 };

template <>
struct JsonEnumNames<UserArchiveFormat> {
  static constexpr std::array<std::string_view, 1> names = {"quillmark_user_data"};
  static constexpr std::array<UserArchiveFormat, 1> values = {UserArchiveFormat::QuillmarkUserData};
};

// Keys in order: "format", "schema_version", "phrases" (all required), then
// "smart" and "table", which may be absent or null (both meaning not given).
// Not given differs from given and empty: an import replaces a kind that is
// given, even empty, and keeps one that is not. The readers accept any u32
// version; whether the engine can import it is decided after reading.
struct UserArchive {
  UserArchiveFormat format = UserArchiveFormat::QuillmarkUserData;
  std::uint32_t schemaVersion = 0;
  std::vector<Unigram> phrases;
  std::optional<SmartLearning> smart;
  std::optional<std::vector<TableLearning>> table;

  // Reads the archive at the reader; the caller requires what may follow.
  static JsonResult<UserArchive> fromJson(JsonReader& reader);
  // Takes the value over (the "archive" of an import operation).
  static JsonResult<UserArchive> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const UserArchive&, const UserArchive&) = default;
};

}  // namespace quillmark
