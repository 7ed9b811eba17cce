// reading_codec_request.cpp — the two-stage reader of reading-codec requests
// and the writer of their result document.
#include "engine/reading_codec_request.h"

#include <array>
#include <utility>

#include "engine/json_fields.h"
#include "engine/json_writer.h"

namespace quillmark {
namespace {

using enum FieldPresence;
using Kind = ReadingCodecOperation::Kind;

// kOperationNames is in Kind order: operationFromJson maps index 0 to Encode and 1 to Decode.
constexpr std::string_view kTag = "operation";
constexpr std::array<std::string_view, 2> kOperationNames = {"encode", "decode"};

// A present "options" must be an options record: null is not taken for absent.
template <typename Options>
struct PresentOptionsCodec {
  // Unlike the archive codecs there is no null check, so a null "options" is passed to
  // Options::fromJsonValue rather than taken as absent.
  static JsonResult<std::optional<Options>> fromJsonValue(JsonValue&& v) {
    auto options = Options::fromJsonValue(std::move(v));
    if (!options) return std::move(options).error();
    return std::optional<Options>(*options);
  }
  // The request body is only ever read from parsed values; this completes the codec.
  static JsonResult<std::optional<Options>> fromJson(JsonReader& r) {
    // The value is read whole and then converted. A conversion error gets the reader's current
    // position, which lies past that value.
    auto value = r.readValue();
    if (!value) return std::move(value).error();
    auto options = fromJsonValue(std::move(*value));
    if (!options) return r.positioned(std::move(options).error());
    return options;
  }
};

// "reading" must be present; "options" may be left out.
constexpr JsonField<ReadingCodecOperation::Encode> kEncodeFields[] = {
    jsonField<&ReadingCodecOperation::Encode::reading>("reading", Required),
    jsonField<&ReadingCodecOperation::Encode::options, PresentOptionsCodec<EncodeOptions>>("options", Defaulted),
};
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

// Holds the kind apart from the held members, so that stage two can pick a record by kind before
// it reads the members.
struct TaggedRequest {
  Kind kind;
  JsonValue body;  // the members other than the tag, or the elements after it
};

// The tag may stand anywhere among the keys. Other members are kept in text order, for example
// {"reading":"x","operation":"encode"} gives kind Encode and members [reading:"x"]. The function
// returns when nextKey reports the end of the object.
JsonResult<void> readObjectBody(JsonReader& reader, std::optional<Kind>& kind, JsonObject& members) {
  bool first = true;
  while (true) {
    auto key = reader.nextKey(first);
    if (!key) return std::move(key).error();
    if (!*key) return {};
    // A second tag is refused before its colon or value is read.
    if (**key == kTag && kind) return duplicateField(kTag);
    if (auto ok = reader.expectColon(); !ok) return ok;
    if (**key == kTag) {
      auto tag = ReadingCodecOperation::operationFromJson(reader);
      if (!tag) return std::move(tag).error();
      kind = *tag;
      continue;
    }
    auto value = reader.readValue();
    if (!value) return std::move(value).error();
    members.push_back({std::move(**key), std::move(*value)});
  }
}

// The first element is the tag and the rest are held in order: ["decode","abc"] gives kind Decode
// and elements ["abc"]. An empty array leaves kind unset, and readTagged reports that.
JsonResult<void> readArrayBody(JsonReader& reader, std::optional<Kind>& kind, JsonArray& elements) {
  bool first = true;
  while (true) {
    auto more = reader.nextElement(first);
    if (!more) return std::move(more).error();
    if (!*more) return {};
    if (!kind) {
      auto tag = ReadingCodecOperation::operationFromJson(reader);
      if (!tag) return std::move(tag).error();
      kind = *tag;
      continue;
    }
    auto value = reader.readValue();
    if (!value) return std::move(value).error();
    elements.push_back(std::move(*value));
  }
}

// Stage one: reads the request's object or array from the text, taking the tag
// as it passes and holding everything else.
JsonResult<TaggedRequest> readTagged(JsonReader& reader) {
  // Only an object or an array can start a request; anything else is reported as the wrong type,
  // with the enum's type text.
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '{' && *peek != '[') return reader.invalidTypeOfNext("internally tagged enum ReadingCodecOperation");
  // enterNested comes before the bracket is taken, and leaveNested runs after the closing bracket
  // whether or not the body failed, so the two stay paired.
  if (auto ok = reader.enterNested(); !ok) return std::move(ok).error();
  reader.advance();
  std::optional<Kind> kind;
  JsonObject members;
  JsonArray elements;
  // As for every record, the closing bracket is taken even after a failure, so
  // that an error without a position stands after it.
  JsonResult<void> body = *peek == '{' ? readObjectBody(reader, kind, members) : readArrayBody(reader, kind, elements);
  JsonResult<void> end = *peek == '{' ? reader.endObject() : reader.endArray();
  reader.leaveNested();
  // A body error wins over an end error. A missing tag is checked last, so for "[]" it is
  // positioned after the closing bracket.
  if (!body) return reader.positioned(std::move(body).error());
  if (!end) return std::move(end).error();
  if (!kind) return reader.positioned(missingField(kTag));
  JsonValue rest = *peek == '{' ? JsonValue::object(std::move(members)) : JsonValue::array(std::move(elements));
  return TaggedRequest{*kind, std::move(rest)};
}

}  // namespace

// The tag must be a JSON string naming one of kOperationNames; an unknown name is positioned after
// the string.
JsonResult<Kind> ReadingCodecOperation::operationFromJson(JsonReader& reader) {
  const std::optional<char> peek = reader.peekAfterWhitespace();
  if (!peek) return reader.errorAtNext("EOF while parsing a value");
  if (*peek != '"') return reader.invalidTypeOfNext("variant identifier");
  reader.advance();
  auto name = reader.readStringBody();
  if (!name) return std::move(name).error();
  auto index = enumIndexFromName(*name, kOperationNames);
  if (!index) return reader.positioned(std::move(index).error());
  return *index == 0 ? Kind::Encode : Kind::Decode;
}

// Stage one takes the tag and holds the rest; stage two reads the held value with the chosen
// record. finish runs last, so a bad member is reported before any trailing text is.
JsonResult<ReadingCodecOperation> ReadingCodecOperation::fromJson(std::string_view text) {
  JsonReader reader(text);
  auto tagged = readTagged(reader);
  if (!tagged) return std::move(tagged).error();
  ReadingCodecOperation operation;
  // Both Kind values are covered, and each overwrites the request held by the default-built
  // operation.
  switch (tagged->kind) {
    case Kind::Encode: {
      auto encode = kEncodeRecord.fromJsonValue(std::move(tagged->body));
      if (!encode) return std::move(encode).error();
      operation.request = std::move(*encode);
      break;
    }
    case Kind::Decode: {
      auto decode = kDecodeRecord.fromJsonValue(std::move(tagged->body));
      if (!decode) return std::move(decode).error();
      operation.request = std::move(*decode);
      break;
    }
  }
  if (auto done = reader.finish(); !done) return std::move(done).error();
  return operation;
}

// Each lookup maps a key to its field index in that variant's record.
JsonResult<std::size_t> ReadingCodecOperation::encodeFieldFromKey(std::string_view key) {
  return kEncodeRecord.fieldFromKey(key);
}

JsonResult<std::size_t> ReadingCodecOperation::decodeFieldFromKey(std::string_view key) {
  return kDecodeRecord.fieldFromKey(key);
}

// Writes schema version 1 first, then kind, qstring, reading and syllable_count, always in this
// order.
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
