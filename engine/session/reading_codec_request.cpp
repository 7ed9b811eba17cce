// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_request.cpp — the two-stage reader of reading-codec requests
// and the writer of their result document.
#include "engine/session/reading_codec_request.h"

#include <array>
#include <utility>

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"
#include "engine/messages/tagged_request.h"

namespace quillmark {
namespace {

using enum FieldPresence;
using Kind = ReadingCodecOperation::Kind;

// Index 0 is "encode" and index 1 is "decode". operationFromJson and fromJson both turn an index
// into a Kind by that order, so the two names must stay in step with the enum.
constexpr std::array<std::string_view, 2> kOperationNames = {"encode", "decode"};

// A present "options" must be an options record: null is not taken for absent.
template <typename Options>
struct PresentOptionsCodec {
  // Any error from the options record is passed back unchanged. A success is always wrapped, so a
  // present member never comes back as nullopt.
  static JsonResult<std::optional<Options>> fromJsonValue(JsonValue&& v) {
    auto options = Options::fromJsonValue(std::move(v));
    if (!options) return std::move(options).error();
    return std::optional<Options>(*options);
  }
  // The request body is only ever read from parsed values; this completes the codec.
  static JsonResult<std::optional<Options>> fromJson(JsonReader& r) {
    // The whole value is read before it is converted. A read error already carries its position,
    // while a conversion error gets the reader's position through positioned.
    auto value = r.readValue();
    if (!value) return std::move(value).error();
    auto options = fromJsonValue(std::move(*value));
    if (!options) return r.positioned(std::move(options).error());
    return options;
  }
};

// encodeFieldFromKey answers with a position in this array: "reading" is 0 and "options" is 1.
// Reordering the entries changes those answers.
constexpr JsonField<ReadingCodecOperation::Encode> kEncodeFields[] = {
    jsonField<&ReadingCodecOperation::Encode::reading>("reading", Required),
    jsonField<&ReadingCodecOperation::Encode::options, PresentOptionsCodec<EncodeOptions>>("options", Defaulted),
};
// These are the expectation texts for error messages. The second one states the element count, so
// it must change whenever a field is added or removed.
constexpr JsonRecord<ReadingCodecOperation::Encode> kEncodeRecord{
    {"struct variant ReadingCodecOperation::Encode", "struct variant ReadingCodecOperation::Encode with 2 elements"},
    kEncodeFields};

constexpr JsonField<ReadingCodecOperation::Decode> kDecodeFields[] = {
    jsonField<&ReadingCodecOperation::Decode::qstring>("qstring", Required),
    jsonField<&ReadingCodecOperation::Decode::options, PresentOptionsCodec<DecodeOptions>>("options", Defaulted),
};
constexpr JsonRecord<ReadingCodecOperation::Decode> kDecodeRecord{
    {"struct variant ReadingCodecOperation::Decode", "struct variant ReadingCodecOperation::Decode with 2 elements"},
    kDecodeFields};

// The second pass: the members of the named operation.
template <typename Body>
JsonResult<ReadingCodecOperation> readBody(const JsonRecord<Body>& record, JsonValue&& body) {
  auto members = record.fromJsonValue(std::move(body));
  if (!members) return std::move(members).error();
  return ReadingCodecOperation{std::move(*members)};
}

// "operation" is the member that holds the tag. Its text must be one of kOperationNames.
constexpr TaggedRequestShape kRequestShape{"operation", "internally tagged enum ReadingCodecOperation",
                                           kOperationNames};

}  // namespace

// Only the tag is read here. Index 0 gives Encode, and any other index gives Decode, which holds
// only while kOperationNames has exactly two entries.
JsonResult<Kind> ReadingCodecOperation::operationFromJson(JsonReader& reader) {
  auto index = readVariantTag(reader, kOperationNames);
  if (!index) return std::move(index).error();
  return *index == 0 ? Kind::Encode : Kind::Decode;
}

JsonResult<ReadingCodecOperation> ReadingCodecOperation::fromJson(std::string_view text) {
  // The tag index picks the body record. An index equal to Kind::Encode uses the encode fields,
  // and every other index uses the decode fields.
  return readTaggedText(text, kRequestShape, [](std::size_t kind, JsonValue&& body) {
    return kind == static_cast<std::size_t>(Kind::Encode) ? readBody(kEncodeRecord, std::move(body))
                                                          : readBody(kDecodeRecord, std::move(body));
  });
}

JsonResult<std::size_t> ReadingCodecOperation::encodeFieldFromKey(std::string_view key) {
  return kEncodeRecord.fieldFromKey(key);
}

JsonResult<std::size_t> ReadingCodecOperation::decodeFieldFromKey(std::string_view key) {
  return kDecodeRecord.fieldFromKey(key);
}

// The keys are written in a fixed order: the schema version, then kind, qstring, reading and
// syllable_count.
std::string readingCodecResultToJson(const ReadingCodecResult& result) {
  std::string out;
  JsonWriter writer(out);
  writer.beginObject();
  writer.writeSchemaVersion(1);
  writer.key("kind").string("reading_codec");
  writer.key("qstring").string(result.qstring);
  writer.key("reading").string(result.reading);
  writer.key("syllable_count").unsignedInteger(result.syllableCount);
  writer.endObject();
  return out;
}

}  // namespace quillmark
