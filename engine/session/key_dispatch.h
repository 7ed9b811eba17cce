// SPDX-License-Identifier: LGPL-2.1-or-later
// key_dispatch.h — what a key or a typed character does in each input method:
// modifiers, English mode, selection keys, the touch profile's substitutes for
// keys an idle session passes on, and the rule that a key with nothing to do is
// swallowed with a beep while something is composed.
#pragma once

#include "engine/messages/input_operation.h"
#include "engine/messages/operation_effects.h"
#include "engine/messages/session_enums.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"

namespace quillmark {

// A named key. Smart without an open list goes to SmartComposition::handleKey;
// everything else is decided here.
OperationResult<void> dispatchKey(InputSession& session, Key key, const Modifiers& modifiers,
                                  OperationEffects& effects);

// One typed character: one Unicode scalar, not a control character and not a
// blank (a blank arrives as the key space).
OperationResult<void> dispatchCharacter(InputSession& session, char32_t character, const Modifiers& modifiers,
                                        OperationEffects& effects);

// Whether the character types a tone on the layout: Hanyu Pinyin's digits 2 to
// 5, or a key (A-Z folded) one of whose components is a tone. False above U+007F.
bool isToneKey(BopomofoLayout layout, char32_t character);

}  // namespace quillmark
