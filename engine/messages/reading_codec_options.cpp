// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_options.cpp — readers of the reading codec's options (parsed
// values only: the options travel inside a tagged request).
#include "engine/messages/reading_codec_options.h"

#include <utility>

namespace quillmark {
namespace {

using enum FieldPresence;

// Each entry is Defaulted, so a key left out keeps the member's initializer. An empty object
// therefore reads as EncodeOptions{}: comma, replace_known, skip, false.
constexpr JsonField<EncodeOptions> kEncodeFields[] = {
    jsonField<&EncodeOptions::separator>("separator", Defaulted),
    jsonField<&EncodeOptions::components>("components", Defaulted),
    jsonField<&EncodeOptions::empty>("empty", Defaulted),
    jsonField<&EncodeOptions::requirePhonetic>("require_phonetic", Defaulted),
};
// The label "struct EncodeOptions" is the type name that type errors report. The record ties that
// label to the field table above.
constexpr JsonRecord<EncodeOptions> kEncodeRecord{{"struct EncodeOptions", ""}, kEncodeFields};

// The decoding fields follow the same pattern. The default PrintableModulo for "query" comes from
// the member initializer, not from this table.
constexpr JsonField<DecodeOptions> kDecodeFields[] = {
    jsonField<&DecodeOptions::separator>("separator", Defaulted),
    jsonField<&DecodeOptions::query>("query", Defaulted),
    jsonField<&DecodeOptions::oddTail>("odd_tail", Defaulted),
    jsonField<&DecodeOptions::omitLeadingEmpty>("omit_leading_empty", Defaulted),
};
constexpr JsonRecord<DecodeOptions> kDecodeRecord{{"struct DecodeOptions", ""}, kDecodeFields};

}  // namespace

JsonResult<EncodeOptions> EncodeOptions::fromJsonValue(JsonValue&& value) {
  return kEncodeRecord.fromJsonValue(std::move(value));
}

// This only forwards to the record's key lookup. The result is a std::size_t tied to this table,
// so reordering kEncodeFields changes what callers receive.
JsonResult<std::size_t> EncodeOptions::fieldFromKey(std::string_view key) { return kEncodeRecord.fieldFromKey(key); }

JsonResult<DecodeOptions> DecodeOptions::fromJsonValue(JsonValue&& value) {
  return kDecodeRecord.fromJsonValue(std::move(value));
}

// Decode keys are looked up in kDecodeFields alone. "require_phonetic" is unknown here even though
// EncodeOptions accepts it.
JsonResult<std::size_t> DecodeOptions::fieldFromKey(std::string_view key) { return kDecodeRecord.fieldFromKey(key); }

}  // namespace quillmark
