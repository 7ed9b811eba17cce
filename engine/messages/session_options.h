// SPDX-License-Identifier: LGPL-2.1-or-later
// session_options.h — the behaviour and learning switches of a session, read
// from the session configuration and from the operations that change them.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"

namespace quillmark {

struct BehaviorOptions {
  bool ignoreCapsLockInChinese = false;
  bool literalKeypad = true;

  static JsonResult<BehaviorOptions> fromJson(JsonReader& reader);
  static JsonResult<BehaviorOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const BehaviorOptions&, const BehaviorOptions&) = default;
};

struct LearningOptions {
  bool userPhrases = true;
  bool candidateOverrides = false;
  bool bigrams = false;
  bool tableLearning = false;

  static JsonResult<LearningOptions> fromJson(JsonReader& reader);
  static JsonResult<LearningOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const LearningOptions&, const LearningOptions&) = default;
};

}  // namespace quillmark
