// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_requests.h — the key record the host hands over and the JSON operation
// requests the client sends for each of its operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "linux_ime/json_build.h"

namespace tinkle::linux_ime {

enum class KeyKind : std::int32_t {
  Character = 0,
  Space = 1,
  Return = 2,
  Backspace = 3,
  Delete = 4,
  Tab = 5,
  Escape = 6,
  Left = 7,
  Right = 8,
  Up = 9,
  Down = 10,
  Home = 11,
  End = 12,
  PageUp = 13,
  PageDown = 14,
};

// Bits of KeyInput::modifiers.
constexpr int kShiftModifier = 1;
constexpr int kControlModifier = 2;
constexpr int kAltModifier = 4;
constexpr int kCommandModifier = 8;  // Super, Hyper or Meta

struct KeyInput {
  KeyKind kind = KeyKind::Character;
  char character = 0;  // the text when `text` is empty
  int modifiers = 0;
  bool release = false;
  bool repeat = false;
  bool capsLock = false;
  std::string text;    // UTF-8
  bool shift = false;  // Shift on the raw event, even when `modifiers` lacks it
  bool keypad = false;
  bool numLock = false;
};

// {"type":"character",...} or {"type":"key",...} with a "modifiers" object. Throws
// std::runtime_error("Unsupported key") for a kind outside the enumeration, before
// anything else is checked.
JsonObject keyRequest(const KeyInput& key);

JsonObject selectRequest(std::size_t index);
JsonObject openCandidatesRequest(std::size_t index);
JsonObject finishCompositionRequest();  // completes the reading, selects the highlight, drops a table code
JsonObject resetRequest();
JsonObject setFullWidthRequest(bool enabled);

// The reading index whose candidates a click at `cursor` (Unicode scalars into the
// composition) opens, read from the raw text of the last snapshot; nothing when a
// syllable is still being typed or no segment holds the position. Throws the
// snapshot readers' errors and "Invalid Quillmark segments".
std::optional<std::size_t> candidateIndexAt(std::string_view lastSnapshot, std::size_t cursor);

}  // namespace tinkle::linux_ime
