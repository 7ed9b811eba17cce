// SPDX-License-Identifier: LGPL-2.1-or-later
// big5_filter.h — whether a candidate text exists in the BIG5-HKSCS character set.
// Decided by converting it with iconv from UTF-8; the converted bytes are thrown away.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>
#include <vector>

namespace tinkle::linux_ime {

// Owns one iconv descriptor and closes it on destruction. The failure value of
// iconv_open ((iconv_t)-1, not null) is held but never closed.
class IconvGuard {
 public:
  explicit IconvGuard(iconv_t descriptor) noexcept : descriptor_(descriptor) {}
  IconvGuard(const IconvGuard&) = delete;
  IconvGuard& operator=(const IconvGuard&) = delete;
  ~IconvGuard();

  bool valid() const noexcept { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const noexcept { return descriptor_; }

 private:
  iconv_t descriptor_;
};

// True when every character of the UTF-8 text converts to BIG5-HKSCS. Invalid
// UTF-8, and a C library without that conversion, answer false. Opens and closes
// its own converter, so it is safe to call from any thread.
bool isBig5HkscsEncodable(std::string_view text);

// The conversion test on an open UTF-8 -> BIG5-HKSCS descriptor; resets its
// shift state first. An empty text is encodable.
bool isBig5HkscsEncodableWith(iconv_t descriptor, std::string_view text);

// The texts that convert, in their order; empty when no converter can be opened.
std::vector<std::string> filterBig5HkscsEncodable(const std::vector<std::string>& texts);

}  // namespace tinkle::linux_ime
