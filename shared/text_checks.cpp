// SPDX-License-Identifier: LGPL-2.1-or-later
// text_checks.cpp — decimal counts, read locale-independently.
#include "shared/text_checks.h"

#include <charconv>

namespace quillmark {

bool parseCount(std::string_view text, std::uint64_t& value) {
  // The digit check refuses signs, blanks and the empty text up front; from_chars then fails only
  // on overflow, e.g. "18446744073709551616" (2^64).
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::uint64_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace quillmark
