// SPDX-License-Identifier: LGPL-2.1-or-later
// utf8.cpp — strict UTF-8 decoding (no overlongs, no surrogates, at most U+10FFFF).
#include "shared/utf8.h"

namespace quillmark {

std::size_t decodeUtf8At(std::string_view text, std::size_t pos, char32_t& out) {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t length;
  char32_t value;
  char32_t minimum;
  // The high bits of the lead byte give the length, its low bits start the value, and `minimum` is
  // the smallest value that needs this length. Stray continuation bytes and leads 0xF8..0xFF fall
  // to the last branch.
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before any continuation byte is read, so a sequence cut off by the end returns 0
  // without reading past it.
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms fail the minimum (C0 80 builds 0, below 0x80); leads F5..F7 match the four-byte
  // pattern but give values above U+10FFFF.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  out = value;
  return length;
}

char32_t Utf8Cursor::next() {
  char32_t c;
  const std::size_t length = decodeUtf8At(text_, pos_, c);
  // A bad byte is consumed alone, so the cursor always advances and the bytes after it are decoded
  // afresh.
  if (length == 0) {
    ++pos_;
    return kReplacementCharacter;
  }
  pos_ += length;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  // Replacing these values first means the branches below always write well-formed UTF-8 of 1 to 4
  // bytes.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8Of(char32_t c) {
  std::string text;
  appendUtf8(text, c);
  return text;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c;
    const std::size_t length = decodeUtf8At(text, pos, c);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string toValidUtf8(std::string_view text) {
  // Valid text is copied without being decoded and encoded again.
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (Utf8Cursor cursor(text); !cursor.atEnd();) appendUtf8(out, cursor.next());
  return out;
}

std::size_t countScalars(std::string_view text) {
  std::size_t count = 0;
  // On malformed input each bad byte counts as one scalar, as Utf8Cursor reads it.
  for (Utf8Cursor cursor(text); !cursor.atEnd(); cursor.next()) ++count;
  return count;
}

std::string escapeControlCharacters(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += byte;
    }
  }
  return out;
}

}  // namespace quillmark
