// SPDX-License-Identifier: LGPL-2.1-or-later
// full_width.h — the full-width form of committed ASCII text, for the engine's
// full-width mode and the client's commits alike.
#pragma once

#include <string>
#include <string_view>

namespace quillmark {

// Space becomes U+3000 and printable ASCII U+FF01..U+FF5E; every other byte,
// multi-byte UTF-8 included, is copied unchanged.
std::string toFullWidth(std::string_view text);

}  // namespace quillmark
