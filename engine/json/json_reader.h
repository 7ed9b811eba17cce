// SPDX-License-Identifier: LGPL-2.1-or-later
// json_reader.h — the strict JSON reader behind every engine request.
// Errors carry a line and a column; columns count bytes, not characters.
// At most 127 arrays and objects may nest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_read_error.h"
#include "engine/json/json_value.h"

namespace quillmark {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Reads one value of any kind into a tree.
  JsonResult<JsonValue> readValue();
  // Succeeds when only whitespace is left ("trailing characters" otherwise).
  JsonResult<void> finish();

  // --- Building blocks for the typed readers (json_fields.h). ---

  // Skips whitespace and returns the next byte without taking it; none at the end.
  std::optional<char> peekAfterWhitespace();
  void advance() { ++pos_; }

  // An error positioned where the reader stands (the next byte not counted)...
  JsonReadError errorHere(std::string message) const;
  // ...or just after the next byte, which is counted (the end at the most).
  JsonReadError errorAtNext(std::string message) const;
  // Gives an error without a position the reader's current position.
  JsonReadError positioned(JsonReadError error) const;

  // Takes one nesting level for the array or object at the next byte.
  JsonResult<void> enterNested();
  void leaveNested() { ++depth_; }

  // REQUIRES: the opening quotation mark has been taken. Reads up to and
  // including the closing one, resolving escapes.
  JsonResult<std::string> readStringBody();
  // REQUIRES: the first letter has been taken; reads the rest ("ull" of null).
  JsonResult<void> expectIdent(std::string_view rest);

  // Array steps, after "[" has been taken: true when an element follows (the
  // reader then stands before it), false at "]" (not taken).
  JsonResult<bool> nextElement(bool& first);
  // Takes the closing "]". Otherwise: "trailing characters" at an element after
  // a comma, "trailing comma" at a comma before "]", "expected `,` or `]`" else.
  JsonResult<void> endArray();
  // Object steps, after "{" has been taken: the next key, or none at "}".
  JsonResult<std::optional<std::string>> nextKey(bool& first);
  JsonResult<void> expectColon();
  JsonResult<void> endObject();

  // The "invalid type" error for the value at the reader, naming what was
  // found: a scalar is read first (so the error stands after it); an array or
  // an object is not (the error stands before it).
  JsonReadError invalidTypeOfNext(std::string_view expected);

 private:
  // The separator step shared by arrays and objects: none at `close`, else
  // the first byte of the next item after its comma.
  JsonResult<std::optional<char>> nextItemStart(bool& first, char close, std::string_view eofMessage,
                                                std::string_view separatorMessage);
  JsonResult<JsonValue> readNumber();
  JsonResult<std::uint32_t> readHexEscape();
  JsonResult<void> readEscape(std::string& out);
  JsonReadError errorAt(std::size_t index, std::string message) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 128;
};

// Reads a whole text as one value followed only by whitespace.
JsonResult<JsonValue> parseJson(std::string_view text);

}  // namespace quillmark
