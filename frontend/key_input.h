// SPDX-License-Identifier: LGPL-2.1-or-later
// key_input.h — turns an Fcitx key event into the client library's KeyInput, and the
// small rewrites the phonetic method and a horizontal candidate row need.
#pragma once

#include <fcitx-utils/key.h>

#include <optional>

#include "linux_ime/operation_requests.h"

namespace tinkle::frontend {

// The KeyInput for a key: classified by `key` (as Fcitx normalised it), with text,
// Caps Lock, Shift, Num Lock and keypad taken from `rawKey` (as the client sent it).
// Nothing for keys that are not the input method's: modifiers alone, function keys,
// control characters and symbols without text.
std::optional<linux_ime::KeyInput> keyInputFor(const fcitx::Key& key, const fcitx::Key& rawKey, bool release);

// The phonetic method reads letters in lower case: an upper-case ASCII letter typed
// off the keypad becomes its lower-case form.
void lowerCaseLetterForPhonetic(linux_ime::KeyInput& input);

// '<' and '>' (alone or with Shift) become page up and page down. Returns whether the
// key was rewritten.
bool angleBracketToPaging(linux_ime::KeyInput& input);

// On a horizontal candidate row the arrows move along the row: left/right become
// up/down and up/down become left/right. Only keys without modifiers are rewritten.
void rotateArrowsForHorizontalList(linux_ime::KeyInput& input);

}  // namespace tinkle::frontend
