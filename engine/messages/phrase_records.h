// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_records.h — the phrase records of the language model and of the user:
// a phrase under a reading key (Unigram) and an adjacent-word statistic (Bigram),
// with their JSON readers (both reading paths) and their writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_read_error.h"

namespace quillmark {

class JsonReader;
class JsonValue;
class JsonWriter;

// Both records are read in the object form (keys in any order) or the array
// form (the four values in field order). Every field is required and none
// accepts null. The readers judge the form only: empty texts, malformed keys
// and collisions are the business of the user-data checks.
struct Unigram {
  std::string qstring;       // query key the phrase is stored under
  std::string current;       // the phrase
  double probability = 0.0;  // log-scale score
  double backoff = 0.0;      // log-scale backoff weight

  static JsonResult<Unigram> fromJson(JsonReader& reader);
  static JsonResult<Unigram> fromJsonValue(JsonValue&& value);
  static JsonResult<std::vector<Unigram>> listFromJson(JsonReader& reader);
  // Takes the value over; null and every other non-array are refused.
  static JsonResult<std::vector<Unigram>> listFromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // Appends one element to the array being written: an object with the keys
  // "qstring", "current", "probability", "backoff" (NaN and infinities as null).
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const Unigram&, const Unigram&) = default;
};

struct Bigram {
  std::string qstring;       // previous word's key, one blank, the word's key
  std::string previous;      // text of the preceding word; may be empty
  std::string current;       // text of the word
  double probability = 0.0;  // log-scale score

  static JsonResult<Bigram> fromJson(JsonReader& reader);
  static JsonResult<Bigram> fromJsonValue(JsonValue&& value);
  static JsonResult<std::vector<Bigram>> listFromJson(JsonReader& reader);
  static JsonResult<std::vector<Bigram>> listFromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // Appends one element: an object with "qstring", "previous", "current", "probability".
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const Bigram&, const Bigram&) = default;
};

}  // namespace quillmark
