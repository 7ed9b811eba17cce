// SPDX-License-Identifier: LGPL-2.1-or-later
// key_input.cpp — key classification and the KeyInput rewrites.
#include "frontend/key_input.h"

#include <fcitx-utils/keysym.h>

#include <string>

namespace tinkle::frontend {
namespace {

using linux_ime::KeyInput;
using linux_ime::KeyKind;

// Maps the keysyms of named keys to a KeyKind, folding keypad variants and ISO_Left_Tab onto the
// main key; any other keysym gives nullopt, and keyInputFor then treats it as a character.
std::optional<KeyKind> namedKind(fcitx::KeySym sym) {
  switch (sym) {
    case FcitxKey_space: return KeyKind::Space;
    case FcitxKey_Return:
    case FcitxKey_KP_Enter: return KeyKind::Return;
    case FcitxKey_BackSpace: return KeyKind::Backspace;
    case FcitxKey_Delete:
    case FcitxKey_KP_Delete: return KeyKind::Delete;
    case FcitxKey_Tab:
    case FcitxKey_KP_Tab:
    case FcitxKey_ISO_Left_Tab: return KeyKind::Tab;
    case FcitxKey_Escape: return KeyKind::Escape;
    case FcitxKey_Left:
    case FcitxKey_KP_Left: return KeyKind::Left;
    case FcitxKey_Right:
    case FcitxKey_KP_Right: return KeyKind::Right;
    case FcitxKey_Up:
    case FcitxKey_KP_Up: return KeyKind::Up;
    case FcitxKey_Down:
    case FcitxKey_KP_Down: return KeyKind::Down;
    case FcitxKey_Home:
    case FcitxKey_KP_Home: return KeyKind::Home;
    case FcitxKey_End:
    case FcitxKey_KP_End: return KeyKind::End;
    case FcitxKey_Page_Up:
    case FcitxKey_KP_Page_Up: return KeyKind::PageUp;
    case FcitxKey_Page_Down:
    case FcitxKey_KP_Page_Down: return KeyKind::PageDown;
    default: return std::nullopt;
  }
}

// Hyper, Super, Super2 and Meta all collapse into the one command bit, so Ctrl+Super gives
// kControlModifier | kCommandModifier; lock states are left out here.
int modifierBits(fcitx::KeyStates states) {
  int bits = 0;
  if (states.test(fcitx::KeyState::Shift)) bits |= linux_ime::kShiftModifier;
  if (states.test(fcitx::KeyState::Ctrl)) bits |= linux_ime::kControlModifier;
  if (states.test(fcitx::KeyState::Alt)) bits |= linux_ime::kAltModifier;
  if (states.testAny(fcitx::KeyStates{fcitx::KeyState::Hyper, fcitx::KeyState::Super, fcitx::KeyState::Super2,
                                      fcitx::KeyState::Meta})) {
    bits |= linux_ime::kCommandModifier;
  }
  return bits;
}

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
// Only meaningful after isUpperAscii: 'B' - 'A' + 'a' gives 'b'.
char toLowerAscii(char c) { return static_cast<char>(c - 'A' + 'a'); }

}  // namespace

// The kind and the ASCII character come from the normalised key, while the text comes from the raw
// keysym, so it carries what the layout actually typed.
std::optional<KeyInput> keyInputFor(const fcitx::Key& key, const fcitx::Key& rawKey, bool release) {
  KeyInput input;
  input.text = fcitx::Key::keySymToUTF8(rawKey.sym());
  const fcitx::KeySym sym = key.sym();
  if (auto kind = namedKind(sym)) {
    input.kind = *kind;
  } else if (sym >= 0x21 && sym <= 0x7E) {
    input.character = static_cast<char>(sym);
  } else {
    const std::uint32_t unicode = fcitx::Key::keySymToUnicode(rawKey.sym());
    // A key with no text, or whose Unicode value is a control character, is not classified;
    // handleKeyEvent then returns without marking the event, leaving it to the application.
    if (input.text.empty() || unicode < 0x20 || unicode == 0x7F) return std::nullopt;
    // Multi-byte text leaves the character at its default value.
    if (input.text.size() == 1) input.character = input.text[0];
  }
  const fcitx::KeyStates raw = rawKey.states();
  input.modifiers = modifierBits(key.states());
  // Fcitx's normalisation drops Super2 (GTK's virtual Super) and Meta.
  if (raw.testAny(fcitx::KeyStates{fcitx::KeyState::Super2, fcitx::KeyState::Meta})) {
    input.modifiers |= linux_ime::kCommandModifier;
  }
  input.release = release;
  input.repeat = raw.test(fcitx::KeyState::Repeat);  // Fcitx's normalisation drops Repeat
  input.capsLock = raw.test(fcitx::KeyState::CapsLock);
  input.shift = raw.test(fcitx::KeyState::Shift);
  input.keypad = rawKey.isKeyPad();
  input.numLock = raw.test(fcitx::KeyState::NumLock);
  return input;
}

// Keeps the character and a one-byte text in step, so "A" becomes 'a' with the text "a"; keypad
// keys are left alone.
void lowerCaseLetterForPhonetic(KeyInput& input) {
  if (input.kind != KeyKind::Character || input.keypad) return;
  if (input.text.empty()) {
    if (isUpperAscii(input.character)) input.character = toLowerAscii(input.character);
  } else if (input.text.size() == 1 && isUpperAscii(input.text[0])) {
    input.character = toLowerAscii(input.text[0]);
    input.text[0] = input.character;
  }
}

// Only a bare or Shift-only '<' or '>' qualifies. Modifiers, shift and text are cleared so the
// session sees a plain PageUp or PageDown.
bool angleBracketToPaging(KeyInput& input) {
  if (input.kind != KeyKind::Character) return false;
  if (input.modifiers != 0 && input.modifiers != linux_ime::kShiftModifier) return false;
  if (input.character != '<' && input.character != '>') return false;
  input.kind = input.character == '<' ? KeyKind::PageUp : KeyKind::PageDown;
  input.modifiers = 0;
  input.shift = false;
  input.text.clear();
  return true;
}

// Swaps the axes of unmodified arrows, so Left and Right step through a horizontal list the way Up
// and Down step through a vertical one.
void rotateArrowsForHorizontalList(KeyInput& input) {
  if (input.modifiers != 0) return;
  switch (input.kind) {
    case KeyKind::Left: input.kind = KeyKind::Up; break;
    case KeyKind::Right: input.kind = KeyKind::Down; break;
    case KeyKind::Up: input.kind = KeyKind::Left; break;
    case KeyKind::Down: input.kind = KeyKind::Right; break;
    default: break;
  }
}

}  // namespace tinkle::frontend
