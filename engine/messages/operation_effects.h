// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_effects.h — what an operation asks its host to do besides redrawing:
// text to commit, whether the key was consumed, a beep, keys to send, and
// feedback on a user phrase. Travels as the last member of the snapshot.
#pragma once

#include <optional>
#include <string>

namespace quillmark {

class JsonWriter;

struct PhraseFeedback {
  std::string text;    // the user phrase concerned
  bool added = false;  // false: it was already present

  friend bool operator==(const PhraseFeedback&, const PhraseFeedback&) = default;
};

// Default-constructed, the effects of a snapshot taken without an operation:
// nothing to commit and every flag false, `handled` included.
struct OperationEffects {
  std::string commit;  // compositions append to it
  bool handled = false;
  bool beep = false;
  bool deleteBackward = false;
  bool sendReturn = false;
  bool discardComposition = false;
  std::optional<PhraseFeedback> phraseFeedback;

  // The effects an operation starts with: only `handled` set.
  static OperationEffects forOperation();

  // Writes the member "effects" and its object into the open object.
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const OperationEffects&, const OperationEffects&) = default;
};

}  // namespace quillmark
