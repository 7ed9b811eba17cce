// SPDX-License-Identifier: LGPL-2.1-or-later
// utf8.h — decoding and encoding UTF-8 one scalar value at a time.
// Malformed bytes decode as U+FFFD one byte at a time, so no input can make a
// loop stall or read past the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the scalar value starting at `pos` into `out` and returns its byte
// length (1 to 4), or returns 0 (leaving `out` alone) when the bytes there are
// malformed, overlong, a surrogate, above U+10FFFF or cut off, or when `pos` is
// at or past the end.
std::size_t decodeUtf8At(std::string_view text, std::size_t pos, char32_t& out);

class Utf8Cursor {
 public:
  explicit Utf8Cursor(std::string_view text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  std::size_t offset() const { return pos_; }
  // REQUIRES: !atEnd().
  char32_t next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Appends the UTF-8 form of a scalar value (surrogates and values above
// U+10FFFF are written as U+FFFD).
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 text of one scalar value.
std::string utf8Of(char32_t c);

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// `text` with every malformed byte replaced by U+FFFD, as Utf8Cursor reads it;
// well-formed text comes back unchanged.
std::string toValidUtf8(std::string_view text);

// The number of scalar values in well-formed UTF-8 text.
std::size_t countScalars(std::string_view text);

// `text` with each control character (U+0000 to U+001F and U+007F) written as
// \u00XX: raw, a NUL would cut the text short for a C reader and an escape
// sequence would reach a terminal or the input panel.
std::string escapeControlCharacters(std::string_view text);

}  // namespace quillmark
