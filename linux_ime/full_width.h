// full_width.h — the client library's full-width form of committed ASCII text.
#pragma once

#include <string>
#include <string_view>

namespace tinkle::linux_ime {

// Space becomes U+3000 and printable ASCII U+FF01..U+FF5E; every other byte,
// multi-byte UTF-8 included, is copied unchanged.
std::string toFullWidth(std::string_view text);

}  // namespace tinkle::linux_ime
