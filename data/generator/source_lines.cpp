// SPDX-License-Identifier: LGPL-2.1-or-later
// source_lines.cpp — line reading and field splitting for the source files.
#include "data/generator/source_lines.h"

#include "shared/utf8.h"

namespace tinkle::data {

// in_ opens path_ after the path is moved in, which works because path_ is declared, and so
// initialised, before in_.
SourceLines::SourceLines(std::string path) : path_(std::move(path)), in_(path_, std::ios::binary) {
  if (!in_) throw DataError("cannot open source file " + path_);
}

bool SourceLines::next(std::string& line) {
  // getline fails both at end of file and on a read error; bad() tells the two apart.
  if (!std::getline(in_, line)) {
    if (in_.bad()) throw DataError("cannot read source file " + path_);
    return false;
  }
  ++lineNumber_;
  // Strips the CR left by CRLF line endings.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void SourceLines::fail(std::string_view what) const {
  throw DataError(path_ + ":" + std::to_string(lineNumber_) + ": " + std::string(what));
}

std::vector<std::string_view> splitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    // A missing separator takes the rest of the line: "a\t\tb" split on tab gives a, empty, b, and
    // an empty line gives one empty field.
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> result;
  if (!quillmark::isValidUtf8(text)) return result;
  quillmark::Utf8Cursor cursor(text);
  while (!cursor.atEnd()) {
    const std::size_t start = cursor.offset();
    cursor.next();
    // Each character's bytes are the span the cursor stepped over.
    result.emplace_back(text.substr(start, cursor.offset() - start));
  }
  return result;
}

}  // namespace tinkle::data
