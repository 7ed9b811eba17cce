// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec.h — converts between Zhuyin readings (one syllable per item) and
// query keys, in both directions; pure functions of their text and options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json/result.h"
#include "engine/messages/reading_codec_options.h"

namespace quillmark {

enum class ReadingCodecErrorKind : std::uint8_t {
  InputContainsNul = 0,
  UnknownComponent = 1,         // carries the character
  DuplicateComponentClass = 2,  // carries the character
  EmptySyllable = 3,
  MissingPhoneticComponent = 4,
  IncompleteKey = 5,
  InvalidKey = 6,
};

struct ReadingCodecError {
  ReadingCodecErrorKind kind = ReadingCodecErrorKind::InputContainsNul;
  char32_t character = 0;  // only for UnknownComponent and DuplicateComponentClass

  friend bool operator==(const ReadingCodecError&, const ReadingCodecError&) = default;
};

// The message a request reports, e.g. "unknown phonetic component: x".
std::string describeReadingCodecError(const ReadingCodecError& error);

struct ReadingCodecResult {
  std::string qstring;
  std::string reading;
  std::uint64_t syllableCount = 0;

  friend bool operator==(const ReadingCodecResult&, const ReadingCodecResult&) = default;
};

// Reading → query key. Items are split by the separator and read symbol by symbol;
// the reading comes back in canonical order (consonant, medial, vowel, tone).
Result<ReadingCodecResult, ReadingCodecError> readingCodecEncode(std::string_view reading,
                                                                 const EncodeOptions& options);

// Query key → reading, two bytes per syllable. The qstring of the result is the input
// unchanged, an ignored odd last byte included.
Result<ReadingCodecResult, ReadingCodecError> readingCodecDecode(std::string_view qstring,
                                                                 const DecodeOptions& options);

}  // namespace quillmark
