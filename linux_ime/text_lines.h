// SPDX-License-Identifier: LGPL-2.1-or-later
// text_lines.h — the line and field clean-up shared by the CIN and phrase readers.
#pragma once

#include <string_view>

namespace tinkle::linux_ime {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// `text` without a leading UTF-8 byte-order mark.
constexpr std::string_view dropByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// `text` without leading and trailing characters of `blanks`.
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = kWhiteSpace) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace tinkle::linux_ime
