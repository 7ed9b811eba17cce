// SPDX-License-Identifier: LGPL-2.1-or-later
// tagged_request.h — the first pass over a request tagged by one of its keys:
// the tag is taken out as the text is read, everything else is held as a
// parsed value for the named variant's reader to take in a second pass.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "engine/json/json_read_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"

namespace quillmark {

struct TaggedRequestShape {
  std::string_view tagKey;                         // "type"
  std::string_view typeText;                       // "internally tagged enum InputOperation"
  std::span<const std::string_view> variantNames;  // the tags, in variant order
};

struct TaggedRequest {
  std::size_t variant = 0;  // index into the shape's variant names
  // The members other than the tag (object form) or the elements after it
  // (array form), as one object or array value.
  JsonValue held;
};

// Reads the tag at the reader: a string naming one of `variantNames`.
// Returns its index; errors carry a position.
JsonResult<std::size_t> readVariantTag(JsonReader& reader, std::span<const std::string_view> variantNames);

// Reads the request's own object (the tag anywhere among its keys, once) or
// array (the tag first) up to its closing bracket. Errors carry a position;
// a missing or repeated tag stands where the search for that bracket ended.
JsonResult<TaggedRequest> readTaggedRequest(JsonReader& reader, const TaggedRequestShape& shape);

// Reads one whole request text: the first pass, then `readVariant(variant,
// held)`, then only whitespace may follow. The second pass comes before the
// check for trailing text, so a bad member is reported even when garbage
// follows the request.
template <typename ReadVariant>
auto readTaggedText(std::string_view text, const TaggedRequestShape& shape, ReadVariant readVariant)
    -> decltype(readVariant(std::size_t(), JsonValue())) {
  JsonReader reader(text);
  auto tagged = readTaggedRequest(reader, shape);
  if (!tagged) return std::move(tagged).error();
  auto request = readVariant(tagged->variant, std::move(tagged->held));
  if (!request) return request;
  if (auto done = reader.finish(); !done) return std::move(done).error();
  return request;
}

}  // namespace quillmark
