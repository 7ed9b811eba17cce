// SPDX-License-Identifier: LGPL-2.1-or-later
// user_archive.cpp — readers of the user-data backup document on both paths.
#include "engine/messages/user_archive.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// "smart" and "table": null is not given on both paths; anything else goes to
// the record's own reader.
struct SmartCodec {
  // On the reader path the whole value, null included, goes to SmartLearning::fromJson, whose
  // result is already optional, so null is handled by that reader.
  static JsonResult<std::optional<SmartLearning>> fromJson(JsonReader& r) { return SmartLearning::fromJson(r); }
  static JsonResult<std::optional<SmartLearning>> fromJsonValue(JsonValue&& v) {
    // On the value path null yields an empty optional, meaning not given, so an import keeps the
    // Smart learning; any other value must parse as a SmartLearning record.
    if (v.isNull()) return std::optional<SmartLearning>();
    auto smart = SmartLearning::fromJsonValue(std::move(v));
    if (!smart) return std::move(smart).error();
    return std::optional<SmartLearning>(std::move(*smart));
  }
};

// Same shape as SmartCodec, for the list of table selection counts: null on the value path gives
// an empty optional, and other values must parse as a list.
struct TableCodec {
  using List = std::vector<TableLearning>;
  static JsonResult<std::optional<List>> fromJson(JsonReader& r) { return TableLearning::listFromJson(r); }
  static JsonResult<std::optional<List>> fromJsonValue(JsonValue&& v) {
    if (v.isNull()) return std::optional<List>();
    auto table = TableLearning::listFromJsonValue(std::move(v));
    if (!table) return std::move(table).error();
    return std::optional<List>(std::move(*table));
  }
};

// Order follows the header's key order. The three Required keys must appear; the two Defaulted
// ones may be left out.
constexpr JsonField<UserArchive> kArchiveFields[] = {
    jsonField<&UserArchive::format>("format", Required),
    jsonField<&UserArchive::schemaVersion>("schema_version", Required),
    jsonField<&UserArchive::phrases>("phrases", Required),
    jsonField<&UserArchive::smart, SmartCodec>("smart", Defaulted),
    jsonField<&UserArchive::table, TableCodec>("table", Defaulted),
};
// The second name counts the five entries of kArchiveFields, so adding a field means changing that
// text too.
constexpr JsonRecord<UserArchive> kArchiveRecord{{"struct UserArchive", "struct UserArchive with 5 elements"},
                                                 kArchiveFields};

}  // namespace

// Both readers and fieldFromKey go through the one record, so every path accepts the same keys.
JsonResult<UserArchive> UserArchive::fromJson(JsonReader& reader) { return kArchiveRecord.fromJson(reader); }
JsonResult<UserArchive> UserArchive::fromJsonValue(JsonValue&& value) {
  return kArchiveRecord.fromJsonValue(std::move(value));
}
JsonResult<std::size_t> UserArchive::fieldFromKey(std::string_view key) { return kArchiveRecord.fieldFromKey(key); }

}  // namespace quillmark
