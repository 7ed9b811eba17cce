// SPDX-License-Identifier: LGPL-2.1-or-later
// learning_records.h — what the engine learned from the user's choices, as it
// travels in JSON: preferred candidates, table selection counts and the Smart
// mode's learning (its overrides and bigrams). Readers on both paths, writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_read_error.h"
#include "engine/messages/phrase_records.h"

namespace quillmark {

class JsonReader;
class JsonValue;
class JsonWriter;

// Each record is read in the object form or the array form (values in field
// order, exactly as many as fields); every field is required, none takes null.
// The values themselves (method names, positive counts) are judged later, by
// the user-data checks.

// The candidate a user preferred for a reading.
struct CandidateOverride {
  std::string qstring;  // query key of the reading
  std::string current;  // the preferred candidate

  static JsonResult<CandidateOverride> fromJson(JsonReader& reader);
  static JsonResult<CandidateOverride> fromJsonValue(JsonValue&& value);
  static JsonResult<std::vector<CandidateOverride>> listFromJson(JsonReader& reader);
  static JsonResult<std::vector<CandidateOverride>> listFromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // Appends one element: an object with "qstring" and "current".
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const CandidateOverride&, const CandidateOverride&) = default;
};

// How often a candidate was selected for a typed code in an input method.
struct TableLearning {
  std::string method;  // plain text, taken unchanged: any string is read
  std::string code;
  std::string current;
  std::int64_t count = 0;  // any i64, zero and negatives included

  static JsonResult<TableLearning> fromJson(JsonReader& reader);
  static JsonResult<TableLearning> fromJsonValue(JsonValue&& value);
  // The value of an archive's "table": null gives none, else a list.
  static JsonResult<std::optional<std::vector<TableLearning>>> listFromJson(JsonReader& reader);
  // REQUIRES: the caller has turned a null value into none itself; null here
  // is refused like any other non-array.
  static JsonResult<std::vector<TableLearning>> listFromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // Appends one element: an object with "method", "code", "current", "count".
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const TableLearning&, const TableLearning&) = default;
};

// The Smart mode's learning: its candidate overrides and its bigrams.
struct SmartLearning {
  std::vector<CandidateOverride> overrides;
  std::vector<Bigram> bigrams;

  // The value of an archive's "smart": null gives none, else the record.
  static JsonResult<std::optional<SmartLearning>> fromJson(JsonReader& reader);
  // REQUIRES: as for TableLearning::listFromJsonValue, null is the caller's.
  static JsonResult<SmartLearning> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const SmartLearning&, const SmartLearning&) = default;
};

}  // namespace quillmark
