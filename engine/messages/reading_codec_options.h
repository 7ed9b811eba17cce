// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_options.h — the options of the reading codec's two directions,
// with their defaults. Each policy is held by its index, which is fixed.
// Options arrive only inside a tagged request, so they are read only from a
// parsed value; nothing writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json/json_fields.h"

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

  // Every field has a default; null is refused for the record and every field.
  static JsonResult<EncodeOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const EncodeOptions&, const EncodeOptions&) = default;
};

struct DecodeOptions {
  DecodeSeparator separator = DecodeSeparator::Comma;
  // Unlike every other option, the default is the second value.
  QueryPolicy query = QueryPolicy::PrintableModulo;
  OddTailPolicy oddTail = OddTailPolicy::Reject;
  bool omitLeadingEmpty = false;

  static JsonResult<DecodeOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const DecodeOptions&, const DecodeOptions&) = default;
};

// Each policy is named only among its own two names: "space" is no
// EncodeSeparator and "whitespace" no DecodeSeparator.
template <>
struct JsonEnumNames<EncodeSeparator> {
  static constexpr std::array<std::string_view, 2> names = {"comma", "whitespace"};
  static constexpr std::array<EncodeSeparator, 2> values = {EncodeSeparator::Comma, EncodeSeparator::Whitespace};
};
template <>
struct JsonEnumNames<ComponentPolicy> {
  static constexpr std::array<std::string_view, 2> names = {"replace_known", "unique_known"};
  static constexpr std::array<ComponentPolicy, 2> values = {ComponentPolicy::ReplaceKnown,
                                                            ComponentPolicy::UniqueKnown};
};
template <>
struct JsonEnumNames<EmptySyllablePolicy> {
  static constexpr std::array<std::string_view, 2> names = {"skip", "reject"};
  static constexpr std::array<EmptySyllablePolicy, 2> values = {EmptySyllablePolicy::Skip, EmptySyllablePolicy::Reject};
};
template <>
struct JsonEnumNames<DecodeSeparator> {
  static constexpr std::array<std::string_view, 2> names = {"comma", "space"};
  static constexpr std::array<DecodeSeparator, 2> values = {DecodeSeparator::Comma, DecodeSeparator::Space};
};
template <>
struct JsonEnumNames<QueryPolicy> {
  static constexpr std::array<std::string_view, 2> names = {"canonical", "printable_modulo"};
  static constexpr std::array<QueryPolicy, 2> values = {QueryPolicy::Canonical, QueryPolicy::PrintableModulo};
};
// "reject" is the first OddTailPolicy but the second EmptySyllablePolicy.
template <>
struct JsonEnumNames<OddTailPolicy> {
  static constexpr std::array<std::string_view, 2> names = {"reject", "ignore"};
  static constexpr std::array<OddTailPolicy, 2> values = {OddTailPolicy::Reject, OddTailPolicy::Ignore};
};

}  // namespace quillmark
