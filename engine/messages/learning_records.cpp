// SPDX-License-Identifier: LGPL-2.1-or-later
// learning_records.cpp — JSON readers and writers of the learned-choice records.
#include "engine/messages/learning_records.h"

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// The order of this table is the positional order of the array form: [qstring, current]. Both
// fields must be present.
constexpr JsonField<CandidateOverride> kOverrideFields[] = {
    jsonField<&CandidateOverride::qstring>("qstring", Required),
    jsonField<&CandidateOverride::current>("current", Required),
};
// Pairs the field table with two names for the record; the second names its element count, which
// matches the table's 2 entries.
constexpr JsonRecord<CandidateOverride> kOverrideRecord{
    {"struct CandidateOverride", "struct CandidateOverride with 2 elements"}, kOverrideFields};

// Array form: [method, code, current, count]. `count` is read as any signed 64-bit value, with no
// range check here.
constexpr JsonField<TableLearning> kTableFields[] = {
    jsonField<&TableLearning::method>("method", Required),
    jsonField<&TableLearning::code>("code", Required),
    jsonField<&TableLearning::current>("current", Required),
    jsonField<&TableLearning::count>("count", Required),
};
constexpr JsonRecord<TableLearning> kTableRecord{{"struct TableLearning", "struct TableLearning with 4 elements"},
                                                 kTableFields};

// Array form: [overrides, bigrams]. Both lists must be present, and neither may be null.
constexpr JsonField<SmartLearning> kSmartFields[] = {
    jsonField<&SmartLearning::overrides>("overrides", Required),
    jsonField<&SmartLearning::bigrams>("bigrams", Required),
};
constexpr JsonRecord<SmartLearning> kSmartRecord{{"struct SmartLearning", "struct SmartLearning with 2 elements"},
                                                 kSmartFields};

}  // namespace

// Accepts the object form or the array form, both through the shared record reader.
JsonResult<CandidateOverride> CandidateOverride::fromJson(JsonReader& reader) {
  return kOverrideRecord.fromJson(reader);
}
JsonResult<CandidateOverride> CandidateOverride::fromJsonValue(JsonValue&& value) {
  return kOverrideRecord.fromJsonValue(std::move(value));
}
// Reads a plain array only. Unlike `TableLearning::listFromJson`, it has no null case.
JsonResult<std::vector<CandidateOverride>> CandidateOverride::listFromJson(JsonReader& reader) {
  return quillmark::listFromJson<CandidateOverride>(reader);
}
JsonResult<std::vector<CandidateOverride>> CandidateOverride::listFromJsonValue(JsonValue&& value) {
  return quillmark::listFromJsonValue<CandidateOverride>(std::move(value));
}
// Looks the key up in this record's field table.
JsonResult<std::size_t> CandidateOverride::fieldFromKey(std::string_view key) {
  return kOverrideRecord.fieldFromKey(key);
}

// Always writes the object form, with keys in field order.
void CandidateOverride::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("qstring").string(qstring);
  writer.key("current").string(current);
  writer.endObject();
}

JsonResult<TableLearning> TableLearning::fromJson(JsonReader& reader) { return kTableRecord.fromJson(reader); }
JsonResult<TableLearning> TableLearning::fromJsonValue(JsonValue&& value) {
  return kTableRecord.fromJsonValue(std::move(value));
}
// Goes through the optional-list codec, so a JSON null yields none rather than an error.
JsonResult<std::optional<std::vector<TableLearning>>> TableLearning::listFromJson(JsonReader& reader) {
  return JsonCodec<std::optional<std::vector<TableLearning>>>::fromJson(reader);
}
// Has no null case, so the caller must map null to none before calling.
JsonResult<std::vector<TableLearning>> TableLearning::listFromJsonValue(JsonValue&& value) {
  return quillmark::listFromJsonValue<TableLearning>(std::move(value));
}
JsonResult<std::size_t> TableLearning::fieldFromKey(std::string_view key) { return kTableRecord.fieldFromKey(key); }

void TableLearning::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("method").string(method);
  writer.key("code").string(code);
  writer.key("current").string(current);
  writer.key("count").integer(count);
  writer.endObject();
}

// Peeks past whitespace. A leading 'n' is consumed and must be followed by exactly "ull", so input
// such as "nul" fails in `expectIdent`. Any other value goes to the record reader, which reports
// its own error for non-records.
JsonResult<std::optional<SmartLearning>> SmartLearning::fromJson(JsonReader& reader) {
  if (reader.peekAfterWhitespace() == 'n') {
    reader.advance();
    if (auto ok = reader.expectIdent("ull"); !ok) return std::move(ok).error();
    return std::optional<SmartLearning>();
  }
  auto smart = kSmartRecord.fromJson(reader);
  if (!smart) return std::move(smart).error();
  return std::optional<SmartLearning>(std::move(*smart));
}
// Unlike `fromJson`, this takes no null.
JsonResult<SmartLearning> SmartLearning::fromJsonValue(JsonValue&& value) {
  return kSmartRecord.fromJsonValue(std::move(value));
}
JsonResult<std::size_t> SmartLearning::fieldFromKey(std::string_view key) { return kSmartRecord.fieldFromKey(key); }

}  // namespace quillmark
