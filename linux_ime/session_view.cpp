// SPDX-License-Identifier: LGPL-2.1-or-later
// session_view.cpp — snapshot checks and the strict json-c readers.
#include "linux_ime/session_view.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "linux_ime/quillmark_config.h"

namespace tinkle::linux_ime {
namespace {

// Upper bound on the page_size a snapshot may declare; a larger page is refused along with the
// other page checks in parseSessionSnapshot.
constexpr std::size_t kMaxPageSize = 33;

// Marked noreturn so that a reader can end a branch with it and never fall through into using an
// unchecked value.
[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

// Unlike json-c's strict mode, this also accepts vertical tab and form feed, so such bytes after
// the value pass the trailing-text check in parseResultObject.
bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Bytes 0x80..0xBF are UTF-8 continuation bytes; scalarToByteOffset skips them to find where the
// next scalar starts.
bool isContinuation(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte <= 0xBF;
}

// A JSON null under `key` counts as present in requireField and then fails in readString as
// "Invalid Quillmark string".
std::string stringField(json_object* object, const char* key) { return readString(requireField(object, key)); }

std::size_t indexField(json_object* object, const char* key) { return readIndex(requireField(object, key)); }

// Table methods label with their own keys, with a leading space when space is the first selection
// key (keys "123456789" become " 123456789", ten labels); phonetic uses the smart or the
// traditional key set.
std::string selectionLabels(const QuillmarkConfig& config) {
  auto table = [](const TableMethodConfig& t) {
    return t.spaceAsFirstSelectionKey ? " " + t.selectionKeys : t.selectionKeys;
  };
  switch (config.method) {
    case SessionMethod::Cangjie: return table(config.cangjie);
    case SessionMethod::Simplex: return table(config.simplex);
    case SessionMethod::Phonetic: break;
  }
  return config.smart ? config.candidateSelectionKeys : config.traditionalSelectionKeys;
}

// One strict json-c parse of the whole text; null on any tokener error. `end` is
// where the tokener stopped.
JsonObject parseStrict(std::string_view text, std::size_t& end) {
  JsonTokener tokener(json_tokener_new());
  if (!tokener) throw std::bad_alloc();
  json_tokener_set_flags(tokener.get(), JSON_TOKENER_STRICT);
  // The int cast holds because parseResultObject refuses texts over kMaxEngineTextBytes before any
  // parse, and the retry parses only a prefix of such a text.
  JsonObject object(json_tokener_parse_ex(tokener.get(), text.data(), static_cast<int>(text.size())));
  end = json_tokener_get_parse_end(tokener.get());
  if (json_tokener_get_error(tokener.get()) != json_tokener_success) return nullptr;
  return object;
}

// Checks the value as readStringArray does without copying the strings (the whole
// candidate list can be long); true when it holds none.
bool isEmptyStringArray(json_object* value) {
  if (!json_object_is_type(value, json_type_array)) fail("Invalid Quillmark array");
  const std::size_t length = json_object_array_length(value);
  for (std::size_t i = 0; i < length; ++i) {
    if (!json_object_is_type(json_object_array_get_idx(value, i), json_type_string)) fail("Invalid Quillmark string");
  }
  return length == 0;
}

}  // namespace

void clearOneShotFields(SessionView& view) {
  view.handled = false;
  view.valid = false;
  view.beep = false;
  view.commit.clear();
  view.deleteBackward = false;
  view.sendReturn = false;
  view.discardComposition = false;
  view.phraseFeedbackText.clear();
  view.phraseFeedbackAdded = false;
}

JsonObject parseResultObject(std::string_view text) {
  // Checked before parsing so that the length fits the int that parseStrict hands to json-c.
  if (text.size() > kMaxEngineTextBytes) fail("Quillmark JSON exceeds the size limit");
  std::size_t end = 0;
  JsonObject object = parseStrict(text, end);
  if (!object) {
    // json-c's strict mode fails on anything after the value, vertical tab and form
    // feed included. When the text up to the failure point is a complete value, the
    // value ended there and what follows is checked below like any trailing text.
    if (end == 0 || end >= text.size()) fail("Invalid Quillmark JSON result");
    std::size_t prefixEnd = 0;
    object = parseStrict(text.substr(0, end), prefixEnd);
    if (!object) fail("Invalid Quillmark JSON result");
    end = prefixEnd;
  }
  // Only white space as isJsonSpace defines it may follow the value, so "{} x" fails here.
  for (std::size_t i = end; i < text.size(); ++i) {
    if (!isJsonSpace(text[i])) fail("Invalid Quillmark JSON object");
  }
  // A top-level array, string or number is refused; every reader below expects an object root.
  if (!json_object_is_type(object.get(), json_type_object)) fail("Invalid Quillmark JSON object");
  return object;
}

json_object* requireField(json_object* object, const char* key) {
  json_object* value = nullptr;
  // A parent that is not an object, such as a nested field that is JSON null, gives the same
  // missing-field error and is never passed to the key lookup.
  if (!json_object_is_type(object, json_type_object) || !json_object_object_get_ex(object, key, &value)) {
    throw std::runtime_error(std::string("Missing Quillmark field: ") + key);
  }
  return value;
}

std::size_t readIndex(json_object* value) {
  // A double such as 1.0 is refused by the type test. The sign is tested through the signed
  // reading, then the value is taken through the unsigned one.
  if (!json_object_is_type(value, json_type_int) || json_object_get_int64(value) < 0) {
    fail("Invalid Quillmark index");
  }
  const std::uint64_t index = json_object_get_uint64(value);
  // Reachable only where size_t is narrower than 64 bits.
  if (index > std::numeric_limits<std::size_t>::max()) fail("Invalid Quillmark index");
  return static_cast<std::size_t>(index);
}

bool readBool(json_object* object, const char* key) {
  json_object* value = requireField(object, key);
  if (!json_object_is_type(value, json_type_boolean)) fail("Invalid Quillmark boolean");
  return json_object_get_boolean(value) != 0;
}

std::string readString(json_object* value) {
  if (!json_object_is_type(value, json_type_string)) fail("Invalid Quillmark string");
  return std::string(json_object_get_string(value), static_cast<std::size_t>(json_object_get_string_len(value)));
}

std::vector<std::string> readStringArray(json_object* value) {
  if (!json_object_is_type(value, json_type_array)) fail("Invalid Quillmark array");
  const std::size_t length = json_object_array_length(value);
  std::vector<std::string> strings;
  strings.reserve(length);
  for (std::size_t i = 0; i < length; ++i) strings.push_back(readString(json_object_array_get_idx(value, i)));
  return strings;
}

std::size_t scalarToByteOffset(std::string_view text, std::size_t scalars) {
  std::size_t offset = 0;
  // Each round consumes one lead byte and its continuation bytes. Example: for "aé" (61 C3 A9), 1
  // scalar gives 1, 2 give 3 and 3 throw; 0 gives 0, and an offset equal to the size places the
  // cursor after the last scalar.
  for (std::size_t counted = 0; counted < scalars; ++counted) {
    if (offset >= text.size()) fail("Quillmark cursor is outside visible text");
    ++offset;
    while (offset < text.size() && isContinuation(text[offset])) ++offset;
  }
  return offset;
}

ParsedSnapshot parseSessionSnapshot(std::string_view text, const QuillmarkConfig& config) {
  const JsonObject object = parseResultObject(text);
  json_object* root = object.get();
  // Version, kind and cursor unit are checked before any other field, so a snapshot of another
  // schema fails with this message and not with a missing-field one.
  if (indexField(root, "schema_version") != 1 || stringField(root, "kind") != "session" ||
      stringField(root, "cursor_unit") != "unicode_scalar") {
    fail("Unsupported Quillmark session schema");
  }

  ParsedSnapshot parsed;
  SessionView& view = parsed.view;
  view.visibleText = stringField(root, "visible_text");
  view.cursor = scalarToByteOffset(view.visibleText, indexField(root, "cursor"));
  view.displayedCandidates = readStringArray(requireField(root, "displayed_candidates"));
  // The full candidate list is only type-checked and tested for emptiness; it feeds the idle flag
  // at the end.
  const bool noCandidates = isEmptyStringArray(requireField(root, "candidates"));
  view.page = indexField(root, "page");
  view.pageCount = indexField(root, "page_count");
  json_object* highlight = requireField(root, "highlight");
  // A JSON null highlight passes requireField and reads as 0.
  view.highlight = highlight ? readIndex(highlight) : 0;
  view.pageSize = indexField(root, "page_size");

  std::string labels = selectionLabels(config);
  // Decided before truncation: each slot of a page needs a label. Example: ten labels with
  // page_size 9 keep the first nine, while eight labels with page_size 9 reject the snapshot.
  const bool enoughLabels = view.pageSize <= labels.size();
  if (labels.size() > view.pageSize) labels.resize(view.pageSize);
  view.selectionKeyLabels = std::move(labels);
  const std::size_t shown = view.displayedCandidates.size();
  // Highlight and page are checked only when candidates are shown: the highlight must lie inside
  // the shown list and the page must be below pageCount.
  if (view.pageSize < 1 || view.pageSize > kMaxPageSize || !enoughLabels || shown > view.pageSize ||
      (shown > 0 && (view.highlight >= shown || view.page >= view.pageCount))) {
    fail("Invalid Quillmark candidate page");
  }
  view.fullWidth = readBool(root, "full_width");

  // A null marked_phrase leaves the view without a marked range.
  if (json_object* marked = requireField(root, "marked_phrase")) {
    const std::size_t start = indexField(marked, "text_start");
    const std::size_t length = indexField(marked, "text_length");
    // Guards the start + length sum below against wrapping before it is converted.
    if (length > std::numeric_limits<std::uint64_t>::max() - start) fail("Quillmark marked range overflow");
    view.markedStart = scalarToByteOffset(view.visibleText, start);
    // Start and end are converted separately and the byte length is their difference. Example: for
    // visible "一二三" (three bytes each), start 1 and length 1 give markedStart 3, end 6 and
    // markedLength 3.
    view.markedLength = scalarToByteOffset(view.visibleText, start + length) - view.markedStart;
    // A zero-length range still has its start checked against the text but is not marked as shown.
    view.hasMarkedRange = length != 0;
  }

  json_object* effects = requireField(root, "effects");
  view.commit = stringField(effects, "commit");
  view.handled = readBool(effects, "handled");
  view.beep = readBool(effects, "beep");
  view.deleteBackward = readBool(effects, "delete_backward");
  view.sendReturn = readBool(effects, "send_return");
  view.discardComposition = readBool(effects, "discard_composition");
  // A null phrase_feedback leaves the feedback text empty and added false.
  if (json_object* feedback = requireField(effects, "phrase_feedback")) {
    view.phraseFeedbackText = stringField(feedback, "text");
    view.phraseFeedbackAdded = readBool(feedback, "added");
  }
  // Set only after every field has passed; any rejection above throws before a view leaves the
  // function.
  view.valid = true;

  // Idle needs no visible text, no candidates on any page and empty composition, reading and code.
  parsed.idle = view.visibleText.empty() && noCandidates && stringField(root, "composition").empty() &&
                stringField(root, "reading").empty() && stringField(root, "code").empty();
  return parsed;
}

}  // namespace tinkle::linux_ime
