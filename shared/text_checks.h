// SPDX-License-Identifier: LGPL-2.1-or-later
// text_checks.h — checks on plain text that several sides make: NUL bytes, at
// which C strings and file names would cut a text short, decimal counts and
// hexadecimal digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillmark {

// True when `text` holds a NUL byte.
inline bool containsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// True for a non-empty text of ASCII digits only whose value fits in 64 bits
// (no sign, no space); stores the value. `value` is left alone otherwise.
bool parseCount(std::string_view text, std::uint64_t& value);

// The value of an ASCII hexadecimal digit (either case), or -1 for any other byte.
inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace quillmark
