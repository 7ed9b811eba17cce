// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_requests.cpp — JSON requests of the client operations.
#include "linux_ime/operation_requests.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "linux_ime/session_view.h"

namespace tinkle::linux_ime {
namespace {

// Name of a non-character key; null for Character.
const char* keyName(KeyKind kind) {
  // The fallback return is reached only for values outside the listed enumerators; keyRequest
  // rejects those before calling this.
  switch (kind) {
    case KeyKind::Character: return nullptr;
    case KeyKind::Space: return "space";
    case KeyKind::Return: return "return";
    case KeyKind::Backspace: return "backspace";
    case KeyKind::Delete: return "delete";
    case KeyKind::Tab: return "tab";
    case KeyKind::Escape: return "escape";
    case KeyKind::Left: return "left";
    case KeyKind::Right: return "right";
    case KeyKind::Up: return "up";
    case KeyKind::Down: return "down";
    case KeyKind::Home: return "home";
    case KeyKind::End: return "end";
    case KeyKind::PageUp: return "page_up";
    case KeyKind::PageDown: return "page_down";
  }
  return nullptr;
}

JsonObject typed(const char* type) {
  JsonObject object = newJsonObject();
  addString(object.get(), "type", type);
  return object;
}

JsonObject indexed(const char* type, std::size_t index) {
  JsonObject object = typed(type);
  addSize(object.get(), "index", index);
  return object;
}

// This counts the bytes that are not UTF-8 continuation bytes (0x80 to 0xBF), which is the
// code-point count of valid UTF-8. For example, "a中" has 4 bytes and gives 2.
std::size_t scalarCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 || byte > 0xBF;
  }));
}

}  // namespace

JsonObject keyRequest(const KeyInput& key) {
  const auto kind = static_cast<std::int32_t>(key.kind);
  JsonObject object = typed(kind == 0 ? "character" : "key");
  // Kinds outside 0 to PageDown throw "Unsupported key", so keyName below always returns a name.
  if (kind < 0 || kind > static_cast<std::int32_t>(KeyKind::PageDown)) throw std::runtime_error("Unsupported key");
  if (key.kind == KeyKind::Character) {
    // An empty text falls back to the one-byte string made from `character`.
    addString(object.get(), "text", key.text.empty() ? std::string_view(&key.character, 1) : key.text);
  } else {
    addString(object.get(), "key", keyName(key.kind));
  }
  JsonObject modifiers = newJsonObject();
  // Shift is reported when either the modifier bit or the separate shift flag is set.
  addBool(modifiers.get(), "shift", (key.modifiers & kShiftModifier) != 0 || key.shift);
  addBool(modifiers.get(), "control", (key.modifiers & kControlModifier) != 0);
  addBool(modifiers.get(), "alt", (key.modifiers & kAltModifier) != 0);
  addBool(modifiers.get(), "command", (key.modifiers & kCommandModifier) != 0);
  addBool(modifiers.get(), "caps_lock", key.capsLock);
  addBool(modifiers.get(), "keypad", key.keypad);
  addBool(modifiers.get(), "num_lock", key.numLock);
  addBool(modifiers.get(), "repeat", key.repeat);
  addBool(modifiers.get(), "release", key.release);
  addObject(object.get(), "modifiers", std::move(modifiers));
  return object;
}

JsonObject selectRequest(std::size_t index) { return indexed("select", index); }

JsonObject openCandidatesRequest(std::size_t index) { return indexed("open_candidates", index); }

JsonObject finishCompositionRequest() {
  JsonObject object = typed("finish_composition");
  addBool(object.get(), "complete_reading", true);
  addBool(object.get(), "select_highlighted_candidate", true);
  addBool(object.get(), "discard_table_code", true);
  return object;
}

JsonObject resetRequest() { return typed("reset"); }

JsonObject setFullWidthRequest(bool enabled) {
  JsonObject object = typed("set_full_width");
  addBool(object.get(), "enabled", enabled);
  return object;
}

std::optional<std::size_t> candidateIndexAt(std::string_view lastSnapshot, std::size_t cursor) {
  // A snapshot with a non-empty reading has no candidate position, so the answer is empty.
  const JsonObject snapshot = parseResultObject(lastSnapshot);
  if (!readString(requireField(snapshot.get(), "reading")).empty()) return std::nullopt;
  json_object* segments = requireField(snapshot.get(), "segments");
  if (!json_object_is_type(segments, json_type_array)) throw std::runtime_error("Invalid Quillmark segments");
  std::size_t offset = 0;
  const std::size_t count = json_object_array_length(segments);
  for (std::size_t i = 0; i < count; ++i) {
    json_object* segment = json_object_array_get_idx(segments, i);
    const std::size_t scalars = scalarCount(readString(requireField(segment, "text")));
    const std::size_t span = readIndex(requireField(segment, "span"));
    // Offset counts the code points of the segments before this one, and the subtraction form
    // cannot overflow. Example: segments "ab" (span 1, start 0) and "中文" (span 2, start 1), cursor
    // 3. The first segment fails (3 is not below 2); the second gives step min(1, 1) = 1 and index
    // 2. Segments with span 0 are passed over.
    if (cursor >= offset && cursor - offset < scalars && span != 0) {
      const std::size_t start = readIndex(requireField(segment, "start"));
      const std::size_t step = std::min(span - 1, cursor - offset);
      // A sum past the 64-bit range could never be sent; refuse it instead of wrapping.
      if (step > std::numeric_limits<std::size_t>::max() - start) throw std::length_error("JSON index too large");
      return start + step;
    }
    offset += scalars;
  }
  // A cursor at or past the total code points of the segments matches no segment.
  return std::nullopt;
}

}  // namespace tinkle::linux_ime
