// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_options.cpp — reader and writer of the Smart-mode options.
#include "engine/messages/smart_options.h"

#include <utility>

namespace quillmark {
namespace {

using enum FieldPresence;

// The selection keys are defaulted, not required: in the array form a missing
// last element is none, like an absent key or null.
constexpr JsonField<SmartOptions> kSmartFields[] = {
    jsonField<&SmartOptions::useBigrams>("use_bigrams", Defaulted),
    jsonField<&SmartOptions::spaceOpensCandidates>("space_opens_candidates", Defaulted),
    jsonField<&SmartOptions::candidateCursorAtEnd>("candidate_cursor_at_end", Defaulted),
    jsonField<&SmartOptions::clearComposingWithEscape>("clear_composing_with_escape", Defaulted),
    jsonField<&SmartOptions::shiftAlwaysUppercase>("shift_always_uppercase", Defaulted),
    jsonField<&SmartOptions::maxCompletedSyllables>("max_completed_syllables", Defaulted),
    jsonField<&SmartOptions::shiftAtLimit>("shift_at_limit", Defaulted),
    jsonField<&SmartOptions::selectionReturnsToEnd>("selection_returns_to_end", Defaulted),
    jsonField<&SmartOptions::candidateSelectionKeys>("candidate_selection_keys", Defaulted),
};
// The label reappears in errors such as the null refusal: "expected struct SmartOptions".
constexpr JsonRecord<SmartOptions> kSmartRecord{{"struct SmartOptions", ""}, kSmartFields};

}  // namespace

// The text reader hands the reader to the record. On success, it has consumed exactly one value.
JsonResult<SmartOptions> SmartOptions::fromJson(JsonReader& reader) { return kSmartRecord.fromJson(reader); }

// The parsed-value reader gives the same result as the text reader for equal input, since both use
// kSmartRecord.
JsonResult<SmartOptions> SmartOptions::fromJsonValue(JsonValue&& value) {
  return kSmartRecord.fromJsonValue(std::move(value));
}

// The lookup covers all nine keys, including "candidate_selection_keys", in kSmartFields order.
JsonResult<std::size_t> SmartOptions::fieldFromKey(std::string_view key) { return kSmartRecord.fieldFromKey(key); }

// Every member is written, so a snapshot always shows nine keys and never depends on the reader's
// defaults.
void SmartOptions::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("use_bigrams").boolean(useBigrams);
  writer.key("space_opens_candidates").boolean(spaceOpensCandidates);
  writer.key("candidate_cursor_at_end").boolean(candidateCursorAtEnd);
  writer.key("clear_composing_with_escape").boolean(clearComposingWithEscape);
  writer.key("shift_always_uppercase").boolean(shiftAlwaysUppercase);
  // The limit is written as stored. Since the reader does no range check, a value such as 0 or
  // 1000 read in comes back out unchanged.
  writer.key("max_completed_syllables").unsignedInteger(maxCompletedSyllables);
  writer.key("shift_at_limit").boolean(shiftAtLimit);
  writer.key("selection_returns_to_end").boolean(selectionReturnsToEnd);
  // The key is written first, and exactly one value must follow on either branch.
  writer.key("candidate_selection_keys");
  // An empty key string is present, so it is written as "". Only none writes null, which reads
  // back as none.
  if (candidateSelectionKeys) {
    writer.string(*candidateSelectionKeys);
  } else {
    writer.null();
  }
  writer.endObject();
}

}  // namespace quillmark
