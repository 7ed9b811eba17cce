// SPDX-License-Identifier: LGPL-2.1-or-later
// big5_filter.cpp — BIG5-HKSCS membership through iconv, streamed through a small
// fixed buffer so candidates of any length need no allocation.
#include "linux_ime/big5_filter.h"

#include <cerrno>
#include <cstddef>

namespace tinkle::linux_ime {
namespace {

IconvGuard openConverter() { return IconvGuard(iconv_open("BIG5-HKSCS", "UTF-8")); }

}  // namespace

IconvGuard::~IconvGuard() {
  if (valid()) iconv_close(descriptor_);
}

bool isBig5HkscsEncodable(std::string_view text) {
  const IconvGuard converter = openConverter();
  if (!converter.valid()) return false;
  return isBig5HkscsEncodableWith(converter.get(), text);
}

bool isBig5HkscsEncodableWith(iconv_t descriptor, std::string_view text) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (text.empty()) return true;

  // iconv's input parameter is not const on every C library; it never writes through it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  for (;;) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    errno = 0;
    const std::size_t converted = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    // EILSEQ (invalid or unrepresentable) and EINVAL (cut-off sequence) both reject.
    if (converted == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    // Some C libraries (FreeBSD's among them) substitute a character the target
    // cannot represent and only count it; such a count means "not encodable".
    if (converted != static_cast<std::size_t>(-1) && converted > 0) return false;
    if (inLeft == 0) return true;
  }
}

std::vector<std::string> filterBig5HkscsEncodable(const std::vector<std::string>& texts) {
  std::vector<std::string> kept;
  const IconvGuard converter = openConverter();
  if (!converter.valid()) return kept;
  for (const std::string& text : texts) {
    if (isBig5HkscsEncodableWith(converter.get(), text)) kept.push_back(text);
  }
  return kept;
}

}  // namespace tinkle::linux_ime
