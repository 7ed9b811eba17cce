// SPDX-License-Identifier: LGPL-2.1-or-later
// full_width.cpp — byte-wise conversion; bytes 0x20..0x7E never occur inside
// a multi-byte UTF-8 sequence, so valid input stays valid.
#include "shared/full_width.h"

namespace quillmark {

std::string toFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x20) {
      out += "\xE3\x80\x80";
    } else if (byte >= 0x21 && byte <= 0x7E) {
      const unsigned wide = byte + 0xFEE0u;  // U+FF01..U+FF5E
      out += static_cast<char>(0xE0 | (wide >> 12));
      out += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (wide & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quillmark
