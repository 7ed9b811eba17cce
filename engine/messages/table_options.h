// SPDX-License-Identifier: LGPL-2.1-or-later
// table_options.h — the options of a table input method (Cangjie or Simplex),
// its wildcard characters and punctuation style, read from the session
// configuration (text) and from a "set_table_options" operation (parsed value).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/json/json_fields.h"
#include "engine/json/json_writer.h"

namespace quillmark {

// Which punctuation table a table lookup uses: none, the mixed-width one or
// the half-width one.
enum class PunctuationStyle : std::uint8_t { Original = 0, Mixed = 1, Half = 2 };

std::string_view jsonName(PunctuationStyle style);

template <>
struct JsonEnumNames<PunctuationStyle> {
  static constexpr std::array<std::string_view, 3> names = {"original", "mixed", "half"};
  static constexpr std::array<PunctuationStyle, 3> values = {PunctuationStyle::Original, PunctuationStyle::Mixed,
                                                             PunctuationStyle::Half};
};

// The two wildcard characters; none switches a wildcard off. The reader takes
// any one character; whether it is acceptable is checked later.
struct TableWildcards {
  std::optional<char32_t> one;   // stands for exactly one radical
  std::optional<char32_t> many;  // stands for a run of radicals

  // Null gives none.
  static JsonResult<std::optional<TableWildcards>> fromJson(JsonReader& reader);
  // REQUIRES: the caller has turned null into none (null fails here).
  static JsonResult<TableWildcards> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // Always both members, each a one-character string or null.
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const TableWildcards&, const TableWildcards&) = default;
};

// Every member has a default; none (absent or null) differs from false, 0 and
// from a TableWildcards whose two characters are none. The radical length is
// read as given; its range is checked later.
struct TableOptions {
  bool realtime = false;
  bool prefix = false;
  bool clearOnError = true;
  bool queryAtMaximum = false;
  bool learnSelection = true;
  PunctuationStyle punctuation = PunctuationStyle::Original;
  std::optional<std::uint64_t> maximumRadicalLength;
  bool spaceAsFirstSelectionKey = false;
  std::optional<bool> spaceCommitsFirstOnSinglePage;
  std::optional<TableWildcards> wildcards;

  // Null gives none: the configuration then holds no options for the method.
  static JsonResult<std::optional<TableOptions>> fromJson(JsonReader& reader);
  // Null is refused here ("invalid type: null, expected struct TableOptions").
  static JsonResult<TableOptions> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  // All ten members in declaration order, as a session snapshot reports them.
  void toJson(JsonWriter& writer) const;

  friend bool operator==(const TableOptions&, const TableOptions&) = default;
};

}  // namespace quillmark
