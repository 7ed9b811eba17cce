// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_effects.cpp — the "effects" member of the session snapshot.
#include "engine/messages/operation_effects.h"

#include "engine/json/json_writer.h"

namespace quillmark {

// Starts from the default effects and sets only `handled`, so commit text, flags and phrase
// feedback stay empty or false.
OperationEffects OperationEffects::forOperation() {
  OperationEffects effects;
  effects.handled = true;
  return effects;
}

void OperationEffects::toJson(JsonWriter& writer) const {
  // Writes its own key, so the caller must have an object open and must not write "effects"
  // itself.
  writer.key("effects").beginObject();
  writer.key("commit").string(commit);
  writer.key("handled").boolean(handled);
  writer.key("beep").boolean(beep);
  writer.key("delete_backward").boolean(deleteBackward);
  writer.key("send_return").boolean(sendReturn);
  writer.key("discard_composition").boolean(discardComposition);
  writer.key("phrase_feedback");
  // Feedback is written as an inline object with "text" and "added", or as null when absent.
  if (phraseFeedback) {
    writer.beginObject();
    writer.key("text").string(phraseFeedback->text);
    writer.key("added").boolean(phraseFeedback->added);
    writer.endObject();
  } else {
    writer.null();
  }
  writer.endObject();
}

}  // namespace quillmark
