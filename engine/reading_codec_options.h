// reading_codec_options.h — the options of the reading codec's two directions,
// with their defaults. Each policy is held by its index, which is fixed.
#pragma once

#include <cstdint>

namespace quillmark {

enum class EncodeSeparator : std::uint8_t { Comma = 0, Whitespace = 1 };
enum class ComponentPolicy : std::uint8_t { ReplaceKnown = 0, UniqueKnown = 1 };
enum class EmptySyllablePolicy : std::uint8_t { Skip = 0, Reject = 1 };
enum class DecodeSeparator : std::uint8_t { Comma = 0, Space = 1 };
enum class QueryPolicy : std::uint8_t { Canonical = 0, PrintableModulo = 1 };
enum class OddTailPolicy : std::uint8_t { Reject = 0, Ignore = 1 };

struct EncodeOptions {
  EncodeSeparator separator = EncodeSeparator::Comma;
  ComponentPolicy components = ComponentPolicy::ReplaceKnown;
  EmptySyllablePolicy empty = EmptySyllablePolicy::Skip;
  bool requirePhonetic = false;

  friend bool operator==(const EncodeOptions&, const EncodeOptions&) = default;
};

struct DecodeOptions {
  DecodeSeparator separator = DecodeSeparator::Comma;
  // Unlike every other option, the default is the second value.
  QueryPolicy query = QueryPolicy::PrintableModulo;
  OddTailPolicy oddTail = OddTailPolicy::Reject;
  bool omitLeadingEmpty = false;

  friend bool operator==(const DecodeOptions&, const DecodeOptions&) = default;
};

}  // namespace quillmark
