// SPDX-License-Identifier: LGPL-2.1-or-later
// session_options.cpp — readers and writers of the behaviour and learning switches.
#include "engine/messages/session_options.h"

#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// Both switches are Defaulted. For example, {"literal_keypad":false} keeps ignoreCapsLockInChinese
// at its default of false.
constexpr JsonField<BehaviorOptions> kBehaviorFields[] = {
    jsonField<&BehaviorOptions::ignoreCapsLockInChinese>("ignore_caps_lock_in_chinese", Defaulted),
    jsonField<&BehaviorOptions::literalKeypad>("literal_keypad", Defaulted),
};
// The label names the type in type errors, such as those raised when the value is not a record.
constexpr JsonRecord<BehaviorOptions> kBehaviorRecord{{"struct BehaviorOptions", ""}, kBehaviorFields};

// The keys must match those that toJson writes, so that written learning options read back equal
// under operator==.
constexpr JsonField<LearningOptions> kLearningFields[] = {
    jsonField<&LearningOptions::userPhrases>("user_phrases", Defaulted),
    jsonField<&LearningOptions::candidateOverrides>("candidate_overrides", Defaulted),
    jsonField<&LearningOptions::bigrams>("bigrams", Defaulted),
    jsonField<&LearningOptions::tableLearning>("table_learning", Defaulted),
};
constexpr JsonRecord<LearningOptions> kLearningRecord{{"struct LearningOptions", ""}, kLearningFields};

}  // namespace

// The text path and the parsed-value path share kBehaviorRecord, so both accept the same keys and
// apply the same defaults.
JsonResult<BehaviorOptions> BehaviorOptions::fromJson(JsonReader& reader) { return kBehaviorRecord.fromJson(reader); }
JsonResult<BehaviorOptions> BehaviorOptions::fromJsonValue(JsonValue&& value) {
  return kBehaviorRecord.fromJsonValue(std::move(value));
}

// Key lookup covers only the two behaviour keys. A learning key such as "bigrams" is not found
// here.
JsonResult<std::size_t> BehaviorOptions::fieldFromKey(std::string_view key) {
  return kBehaviorRecord.fieldFromKey(key);
}

// Both members are always written, under the keys the record reads. Reading this output gives an
// object equal to *this.
void BehaviorOptions::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("ignore_caps_lock_in_chinese").boolean(ignoreCapsLockInChinese);
  writer.key("literal_keypad").boolean(literalKeypad);
  writer.endObject();
}

// Like BehaviorOptions, the learning readers differ only in their source. Text and parsed value go
// through one record.
JsonResult<LearningOptions> LearningOptions::fromJson(JsonReader& reader) { return kLearningRecord.fromJson(reader); }
JsonResult<LearningOptions> LearningOptions::fromJsonValue(JsonValue&& value) {
  return kLearningRecord.fromJsonValue(std::move(value));
}

JsonResult<std::size_t> LearningOptions::fieldFromKey(std::string_view key) {
  return kLearningRecord.fieldFromKey(key);
}

// All four switches are written in member order, with none omitted. A reader of the output
// therefore never falls back on defaults such as userPhrases true.
void LearningOptions::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("user_phrases").boolean(userPhrases);
  writer.key("candidate_overrides").boolean(candidateOverrides);
  writer.key("bigrams").boolean(bigrams);
  writer.key("table_learning").boolean(tableLearning);
  writer.endObject();
}

}  // namespace quillmark
