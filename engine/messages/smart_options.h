// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_options.h — the options of the Smart mode of the phonetic method, read
// from the session configuration (text) and from a "set_smart_options"
// operation (parsed value), and written into session snapshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"

namespace quillmark {

// Every member has a default, used wherever a value is missing. The reader
// keeps what it is given: the range of the composition limit and the
// selection keys are checked later; an empty key string stays empty (not none).
struct SmartOptions {
  bool useBigrams = true;
  bool spaceOpensCandidates = true;
  bool candidateCursorAtEnd = false;
  bool clearComposingWithEscape = false;
  bool shiftAlwaysUppercase = false;
  std::uint64_t maxCompletedSyllables = 10;
  bool shiftAtLimit = false;
  bool selectionReturnsToEnd = false;
  std::optional<std::string> candidateSelectionKeys;

  // Null is refused on both paths ("invalid type: null, expected struct SmartOptions").
  static JsonResult<SmartOptions> fromJson(JsonReader& reader);
  static JsonResult<SmartOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // All nine members in declaration order, as a session snapshot reports them.
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const SmartOptions&, const SmartOptions&) = default;
};

}  // namespace quillmark
