// SPDX-License-Identifier: LGPL-2.1-or-later
// session_view.h — the checked reading of an engine session snapshot into the
// SessionView the host draws from, and the strict JSON readers behind it.
// Snapshot positions count Unicode scalars; SessionView positions count bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "linux_ime/json_build.h"

namespace tinkle::linux_ime {

struct QuillmarkConfig;

constexpr std::size_t kMaxEngineTextBytes = 64u << 20;  // larger texts are refused

struct SessionView {
  bool handled = false;
  bool valid = false;
  bool beep = false;
  std::string visibleText;
  std::size_t cursor = 0;  // byte offset into visibleText
  std::vector<std::string> displayedCandidates;
  std::size_t page = 0;
  std::size_t pageCount = 0;
  std::size_t highlight = 0;
  std::string selectionKeyLabels;
  std::size_t pageSize = 9;
  bool fullWidth = false;
  bool associatedList = false;  // set only by the host on its own associated-phrase views
  std::string commit;
  bool deleteBackward = false;
  bool sendReturn = false;
  bool discardComposition = false;
  std::string phraseFeedbackText;
  bool phraseFeedbackAdded = false;
  bool hasMarkedRange = false;
  std::size_t markedStart = 0;   // bytes into visibleText
  std::size_t markedLength = 0;  // bytes
};

// Clears the fields that describe one answer (flags, commit and the other effects),
// leaving the display state.
void clearOneShotFields(SessionView& view);

// A snapshot that passed every check, and whether it shows nothing being composed.
struct ParsedSnapshot {
  SessionView view;
  bool idle = true;
};

// Checks a snapshot text strictly and builds its view; the selection-key labels come
// from `config`. Throws std::runtime_error with a fixed "Quillmark ..." text on any
// rejection.
ParsedSnapshot parseSessionSnapshot(std::string_view text, const QuillmarkConfig& config);

// Strict JSON readers. Each throws std::runtime_error with its fixed text.
JsonObject parseResultObject(std::string_view text);              // one JSON object, then white space only
json_object* requireField(json_object* object, const char* key);  // a null value counts as present
std::size_t readIndex(json_object* value);                        // a non-negative JSON integer
bool readBool(json_object* object, const char* key);              // JSON true or false
std::string readString(json_object* value);                       // every byte, NULs included
std::vector<std::string> readStringArray(json_object* value);

// The byte offset right after the first `scalars` scalars of `text`; throws
// "Quillmark cursor is outside visible text" when the text is shorter.
std::size_t scalarToByteOffset(std::string_view text, std::size_t scalars);

}  // namespace tinkle::linux_ime
