// SPDX-License-Identifier: LGPL-2.1-or-later
// tagged_request.cpp — the first pass over a tagged request: the tag from the
// text, the other members held as parsed values.
#include "engine/messages/tagged_request.h"

#include <optional>
#include <string>

#include "engine/json/json_fields.h"

namespace quillmark {
namespace {

// Object form, after "{" was taken.
JsonResult<TaggedRequest> readObjectForm(JsonReader& reader, const TaggedRequestShape& shape) {
  std::optional<std::size_t> variant;
  JsonObject members;
  bool first = true;
  while (true) {
    auto key = reader.nextKey(first);
    if (!key) return std::move(key).error();
    if (!*key) break;
    if (**key == shape.tagKey) {
      if (variant) return duplicateField(shape.tagKey);
      if (auto ok = reader.expectColon(); !ok) return std::move(ok).error();
      auto tag = readVariantTag(reader, shape.variantNames);
      if (!tag) return std::move(tag).error();
      variant = *tag;
      continue;
    }
    if (auto ok = reader.expectColon(); !ok) return std::move(ok).error();
    auto value = reader.readValue();
    if (!value) return std::move(value).error();
    members.push_back({std::move(**key), std::move(*value)});
  }
  if (!variant) return missingField(shape.tagKey);
  return TaggedRequest{*variant, JsonValue::object(std::move(members))};
}

// Array form, after "[" was taken: the tag, then the members in order.
JsonResult<TaggedRequest> readArrayForm(JsonReader& reader, const TaggedRequestShape& shape) {
  bool first = true;
  auto more = reader.nextElement(first);
  if (!more) return std::move(more).error();
  if (!*more) return missingField(shape.tagKey);
  auto tag = readVariantTag(reader, shape.variantNames);
  if (!tag) return std::move(tag).error();
  JsonArray elements;
  while (true) {
    more = reader.nextElement(first);
    if (!more) return std::move(more).error();
    if (!*more) break;
    auto value = reader.readValue();
    if (!value) return std::move(value).error();
    elements.push_back(std::move(*value));
  }
  return TaggedRequest{*tag, JsonValue::array(std::move(elements))};
}

}  // namespace

JsonResult<std::size_t> readVariantTag(JsonReader& reader, std::span<const std::string_view> variantNames) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '"') return reader.invalidTypeOfNext("variant identifier");
  reader.advance();
  auto name = reader.readStringBody();
  if (!name) return std::move(name).error();
  auto index = enumIndexFromName(*name, variantNames);
  if (!index) return reader.positioned(std::move(index).error());
  return index;
}

JsonResult<TaggedRequest> readTaggedRequest(JsonReader& reader, const TaggedRequestShape& shape) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '{' && *peek != '[') return reader.invalidTypeOfNext(shape.typeText);
  if (auto ok = reader.enterNested(); !ok) return std::move(ok).error();
  reader.advance();
  // The closing bracket is looked for even after a failure, so that an error
  // without a position (missing or repeated tag) stands where that search ended.
  auto body = *peek == '{' ? readObjectForm(reader, shape) : readArrayForm(reader, shape);
  auto end = *peek == '{' ? reader.endObject() : reader.endArray();
  reader.leaveNested();
  if (!body) return reader.positioned(std::move(body).error());
  if (!end) return std::move(end).error();
  return body;
}

}  // namespace quillmark
