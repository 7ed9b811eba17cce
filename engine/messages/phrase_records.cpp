// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_records.cpp — JSON readers and writers of the Unigram and Bigram records.
#include "engine/messages/phrase_records.h"

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// The order of this table is the positional order of the array form: [qstring, current,
// probability, backoff].
constexpr JsonField<Unigram> kUnigramFields[] = {
    jsonField<&Unigram::qstring>("qstring", Required),
    jsonField<&Unigram::current>("current", Required),
    jsonField<&Unigram::probability>("probability", Required),
    jsonField<&Unigram::backoff>("backoff", Required),
};
// Pairs the field table with two names for the record; the second states the 4 elements of the
// table.
constexpr JsonRecord<Unigram> kUnigramRecord{{"struct Unigram", "struct Unigram with 4 elements"}, kUnigramFields};

// Array form: [qstring, previous, current, probability]. An empty `previous` passes the reader,
// because only presence is checked.
constexpr JsonField<Bigram> kBigramFields[] = {
    jsonField<&Bigram::qstring>("qstring", Required),
    jsonField<&Bigram::previous>("previous", Required),
    jsonField<&Bigram::current>("current", Required),
    jsonField<&Bigram::probability>("probability", Required),
};
constexpr JsonRecord<Bigram> kBigramRecord{{"struct Bigram", "struct Bigram with 4 elements"}, kBigramFields};

}  // namespace

// Both the streaming and the value readers delegate to the record, which accepts either form.
JsonResult<Unigram> Unigram::fromJson(JsonReader& reader) { return kUnigramRecord.fromJson(reader); }
JsonResult<Unigram> Unigram::fromJsonValue(JsonValue&& value) { return kUnigramRecord.fromJsonValue(std::move(value)); }
// The list readers use the shared generic templates, which read an array of Unigram elements.
JsonResult<std::vector<Unigram>> Unigram::listFromJson(JsonReader& reader) {
  return quillmark::listFromJson<Unigram>(reader);
}
JsonResult<std::vector<Unigram>> Unigram::listFromJsonValue(JsonValue&& value) {
  return quillmark::listFromJsonValue<Unigram>(std::move(value));
}
// Looks the key up in the Unigram field table.
JsonResult<std::size_t> Unigram::fieldFromKey(std::string_view key) { return kUnigramRecord.fieldFromKey(key); }

// Always writes the object form in field order. The doubles go through `number()`, so non-finite
// values come out as null.
void Unigram::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("qstring").string(qstring);
  writer.key("current").string(current);
  writer.key("probability").number(probability);
  writer.key("backoff").number(backoff);
  writer.endObject();
}

// Same delegation as Unigram, with the four Bigram fields.
JsonResult<Bigram> Bigram::fromJson(JsonReader& reader) { return kBigramRecord.fromJson(reader); }
JsonResult<Bigram> Bigram::fromJsonValue(JsonValue&& value) { return kBigramRecord.fromJsonValue(std::move(value)); }
JsonResult<std::vector<Bigram>> Bigram::listFromJson(JsonReader& reader) {
  return quillmark::listFromJson<Bigram>(reader);
}
JsonResult<std::vector<Bigram>> Bigram::listFromJsonValue(JsonValue&& value) {
  return quillmark::listFromJsonValue<Bigram>(std::move(value));
}
JsonResult<std::size_t> Bigram::fieldFromKey(std::string_view key) { return kBigramRecord.fieldFromKey(key); }

// Object form in field order; the probability is written through `number()` like Unigram's.
void Bigram::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("qstring").string(qstring);
  writer.key("previous").string(previous);
  writer.key("current").string(current);
  writer.key("probability").number(probability);
  writer.endObject();
}

}  // namespace quillmark
