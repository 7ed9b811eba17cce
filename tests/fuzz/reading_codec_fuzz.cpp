// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_fuzz.cpp — feeds untrusted text to both directions of the reading codec.
// The first byte picks the options; the rest is the text. Besides not crashing, an
// encoded reading must decode back to itself and a decode must echo its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/composition/reading_codec.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmark;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool whitespace = flags & 0x01;
  const EncodeOptions encodeOptions{whitespace ? EncodeSeparator::Whitespace : EncodeSeparator::Comma,
                                    (flags & 0x02) ? ComponentPolicy::UniqueKnown : ComponentPolicy::ReplaceKnown,
                                    (flags & 0x04) ? EmptySyllablePolicy::Reject : EmptySyllablePolicy::Skip,
                                    (flags & 0x08) != 0};
  const DecodeOptions decodeOptions{(flags & 0x10) ? DecodeSeparator::Space : DecodeSeparator::Comma,
                                    (flags & 0x20) ? QueryPolicy::Canonical : QueryPolicy::PrintableModulo,
                                    (flags & 0x40) ? OddTailPolicy::Ignore : OddTailPolicy::Reject,
                                    (flags & 0x80) != 0};

  const auto encoded = readingCodecEncode(text, encodeOptions);
  if (encoded) {
    check(encoded->qstring.size() == 2 * encoded->syllableCount);
    const DecodeOptions back{whitespace ? DecodeSeparator::Space : DecodeSeparator::Comma, QueryPolicy::Canonical};
    const auto decoded = readingCodecDecode(encoded->qstring, back);
    check(decoded.has_value());
    check(decoded->reading == encoded->reading);
    check(decoded->syllableCount == encoded->syllableCount);
  } else {
    check(!describeReadingCodecError(encoded.error()).empty());
  }

  const auto decoded = readingCodecDecode(text, decodeOptions);
  if (decoded) {
    check(decoded->qstring == text);
    check(decoded->syllableCount == text.size() / 2);
  } else {
    check(!describeReadingCodecError(decoded.error()).empty());
  }
  return 0;
}
