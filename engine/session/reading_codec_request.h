// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_request.h — the reading-codec request, a JSON value tagged by
// "operation" ("encode" or "decode"), and the result document of a conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/composition/reading_codec.h"
#include "engine/json/json_read_error.h"
#include "engine/json/json_reader.h"
#include "engine/messages/reading_codec_options.h"

namespace quillmark {

struct ReadingCodecOperation {
  enum class Kind : std::uint8_t { Encode = 0, Decode = 1 };

  // Options are none only when the request leaves them out; the caller then
  // takes the defaults. A null "options" is refused by the reader.
  struct Encode {
    std::string reading;
    std::optional<EncodeOptions> options;
    friend bool operator==(const Encode&, const Encode&) = default;
  };
  struct Decode {
    std::string qstring;
    std::optional<DecodeOptions> options;
    friend bool operator==(const Decode&, const Decode&) = default;
  };

  std::variant<Encode, Decode> request;

  // Reads a whole request text: one object (the tag anywhere among its keys)
  // or array (the tag first), then only whitespace. The tag is taken while the
  // text is read and its errors carry a position; the other members are held
  // as parsed values and read afterwards, so their errors carry none. That
  // second stage comes before the check for trailing characters.
  static JsonResult<ReadingCodecOperation> fromJson(std::string_view text);
  // The tag: a string naming "encode" or "decode".
  static JsonResult<Kind> operationFromJson(JsonReader& reader);
  static JsonResult<std::size_t> encodeFieldFromKey(std::string_view key);
  static JsonResult<std::size_t> decodeFieldFromKey(std::string_view key);

  friend bool operator==(const ReadingCodecOperation&, const ReadingCodecOperation&) = default;
};

// {"schema_version":1,"kind":"reading_codec","qstring":…,"reading":…,"syllable_count":…}
std::string readingCodecResultToJson(const ReadingCodecResult& result);

}  // namespace quillmark
