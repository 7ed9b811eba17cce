// SPDX-License-Identifier: LGPL-2.1-or-later
// table_options.cpp — readers and writers of the table options, wildcards and
// punctuation style.
#include "engine/messages/table_options.h"

#include <string>
#include <utility>

#include "shared/utf8.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// Null in place of the wildcards is none on both paths; the text reader of
// TableWildcards already gives none for null.
struct WildcardsCodec {
  // The text path forwards as is, since TableWildcards::fromJson already handles null and returns
  // std::optional.
  static JsonResult<std::optional<TableWildcards>> fromJson(JsonReader& r) { return TableWildcards::fromJson(r); }
  // This mirrors TableOptionsCodec. Null is caught before fromJsonValue, which would refuse it.
  static JsonResult<std::optional<TableWildcards>> fromJsonValue(JsonValue&& v) {
    if (v.isNull()) return std::optional<TableWildcards>();
    auto wildcards = TableWildcards::fromJsonValue(std::move(v));
    if (!wildcards) return std::move(wildcards).error();
    return std::optional<TableWildcards>(*wildcards);
  }
};

// Both wildcards are Defaulted. For example, {"one":"?"} leaves many as none, the same as writing
// "many":null.
constexpr JsonField<TableWildcards> kWildcardFields[] = {
    jsonField<&TableWildcards::one>("one", Defaulted),
    jsonField<&TableWildcards::many>("many", Defaulted),
};
constexpr JsonRecord<TableWildcards> kWildcardRecord{{"struct TableWildcards", ""}, kWildcardFields};

// The ten entries follow member order. The wildcards go through WildcardsCodec so that null
// becomes none on both paths.
constexpr JsonField<TableOptions> kTableFields[] = {
    jsonField<&TableOptions::realtime>("realtime", Defaulted),
    jsonField<&TableOptions::prefix>("prefix", Defaulted),
    jsonField<&TableOptions::clearOnError>("clear_on_error", Defaulted),
    jsonField<&TableOptions::queryAtMaximum>("query_at_maximum", Defaulted),
    jsonField<&TableOptions::learnSelection>("learn_selection", Defaulted),
    jsonField<&TableOptions::punctuation>("punctuation", Defaulted),
    jsonField<&TableOptions::maximumRadicalLength>("maximum_radical_length", Defaulted),
    jsonField<&TableOptions::spaceAsFirstSelectionKey>("space_as_first_selection_key", Defaulted),
    jsonField<&TableOptions::spaceCommitsFirstOnSinglePage>("space_commits_first_on_single_page", Defaulted),
    jsonField<&TableOptions::wildcards, WildcardsCodec>("wildcards", Defaulted),
};
constexpr JsonRecord<TableOptions> kTableRecord{{"struct TableOptions", ""}, kTableFields};

// Takes a null literal at the reader, if there is one.
JsonResult<bool> takeNull(JsonReader& reader) {
  // The peek does not consume input. Any first character other than 'n' leaves the reader where it
  // was, for the record to read.
  if (reader.peekAfterWhitespace() != 'n') return false;
  // advance takes the 'n', and expectIdent then requires exactly "ull". Input such as "nul" fails
  // here with the reader's error.
  reader.advance();
  if (auto ok = reader.expectIdent("ull"); !ok) return std::move(ok).error();
  return true;
}

// The character is encoded as UTF-8 into a fresh string. For example, '?' becomes the one-byte
// string "?", and none becomes null.
void writeCharacter(JsonWriter& writer, const std::optional<char32_t>& c) {
  if (!c) {
    writer.null();
    return;
  }
  std::string text;
  appendUtf8(text, *c);
  writer.string(text);
}

}  // namespace

// The written names match the first entries of JsonEnumNames<PunctuationStyle>, so a written style
// reads back as the same style.
std::string_view jsonName(PunctuationStyle style) {
  switch (style) {
    case PunctuationStyle::Original: return "original";
    case PunctuationStyle::Mixed: return "mixed";
    case PunctuationStyle::Half: return "half";
  }
  // This is reached only for a value outside the three enumerators, and it falls back to
  // "original".
  return "original";
}

// takeNull runs before the record, because null must give none rather than reach kWildcardRecord.
// Errors from either step are returned unchanged.
JsonResult<std::optional<TableWildcards>> TableWildcards::fromJson(JsonReader& reader) {
  auto isNull = takeNull(reader);
  if (!isNull) return std::move(isNull).error();
  if (*isNull) return std::optional<TableWildcards>();
  auto wildcards = kWildcardRecord.fromJson(reader);
  if (!wildcards) return std::move(wildcards).error();
  return std::optional<TableWildcards>(*wildcards);
}

JsonResult<TableWildcards> TableWildcards::fromJsonValue(JsonValue&& value) {
  return kWildcardRecord.fromJsonValue(std::move(value));
}

// The lookup covers only "one" and "many", in kWildcardFields order.
JsonResult<std::size_t> TableWildcards::fieldFromKey(std::string_view key) { return kWildcardRecord.fieldFromKey(key); }

// Both keys are always written, so none shows as null and is never left out.
void TableWildcards::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("one");
  writeCharacter(writer, one);
  writer.key("many");
  writeCharacter(writer, many);
  writer.endObject();
}

// This uses the same order as TableWildcards::fromJson: null first, then the record. A session
// configuration's "cangjie": null thus gives none.
JsonResult<std::optional<TableOptions>> TableOptions::fromJson(JsonReader& reader) {
  auto isNull = takeNull(reader);
  if (!isNull) return std::move(isNull).error();
  if (*isNull) return std::optional<TableOptions>();
  auto options = kTableRecord.fromJson(reader);
  if (!options) return std::move(options).error();
  return std::optional<TableOptions>(std::move(*options));
}

JsonResult<TableOptions> TableOptions::fromJsonValue(JsonValue&& value) {
  return kTableRecord.fromJsonValue(std::move(value));
}

JsonResult<std::size_t> TableOptions::fieldFromKey(std::string_view key) { return kTableRecord.fieldFromKey(key); }

// Every optional member writes null for none. Values such as maximumRadicalLength 0 or
// spaceCommitsFirstOnSinglePage false therefore stay distinguishable from none in the snapshot.
void TableOptions::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("realtime").boolean(realtime);
  writer.key("prefix").boolean(prefix);
  writer.key("clear_on_error").boolean(clearOnError);
  writer.key("query_at_maximum").boolean(queryAtMaximum);
  writer.key("learn_selection").boolean(learnSelection);
  // The style is written by its jsonName, such as "half", which JsonEnumNames reads back to the
  // same value.
  writer.key("punctuation").string(jsonName(punctuation));
  writer.key("maximum_radical_length");
  if (maximumRadicalLength) {
    writer.unsignedInteger(*maximumRadicalLength);
  } else {
    writer.null();
  }
  writer.key("space_as_first_selection_key").boolean(spaceAsFirstSelectionKey);
  writer.key("space_commits_first_on_single_page");
  if (spaceCommitsFirstOnSinglePage) {
    writer.boolean(*spaceCommitsFirstOnSinglePage);
  } else {
    writer.null();
  }
  writer.key("wildcards");
  if (wildcards) {
    // A TableWildcards whose two characters are none writes {"one":null,"many":null}, unlike the
    // plain null written for no wildcards.
    wildcards->toJson(writer);
  } else {
    writer.null();
  }
  writer.endObject();
}

}  // namespace quillmark
