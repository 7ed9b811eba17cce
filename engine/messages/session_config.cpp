// SPDX-License-Identifier: LGPL-2.1-or-later
// session_config.cpp — the reader of the session configuration.
#include "engine/messages/session_config.h"

#include <utility>

#include "engine/json/json_fields.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// The text reader of TableOptions already gives none for null.
struct TableOptionsCodec {
  // This forwards unchanged because TableOptions::fromJson already yields the std::optional that
  // the member needs.
  static JsonResult<std::optional<TableOptions>> fromJson(JsonReader& r) { return TableOptions::fromJson(r); }
  // On the parsed-value path, null must become none here, because TableOptions::fromJsonValue
  // refuses null. Its errors pass through, and a success is wrapped.
  static JsonResult<std::optional<TableOptions>> fromJsonValue(JsonValue&& v) {
    if (v.isNull()) return std::optional<TableOptions>();
    auto options = TableOptions::fromJsonValue(std::move(v));
    if (!options) return std::move(options).error();
    return std::optional<TableOptions>(std::move(*options));
  }
};

// Every entry is Defaulted, so "{}" yields the same as SessionConfig(). "cangjie" and "simplex" go
// through TableOptionsCodec, which turns null into none instead of an error.
constexpr JsonField<SessionConfig> kConfigFields[] = {
    jsonField<&SessionConfig::method>("method", Defaulted),
    jsonField<&SessionConfig::profile>("profile", Defaulted),
    jsonField<&SessionConfig::layout>("layout", Defaulted),
    jsonField<&SessionConfig::behaviors>("behaviors", Defaulted),
    jsonField<&SessionConfig::smart>("smart", Defaulted),
    jsonField<&SessionConfig::learning>("learning", Defaulted),
    jsonField<&SessionConfig::userDatabase>("user_database", Defaulted),
    jsonField<&SessionConfig::traditionalSelectionKeys>("traditional_selection_keys", Defaulted),
    jsonField<&SessionConfig::tableSelectionKeys>("table_selection_keys", Defaulted),
    jsonField<&SessionConfig::cangjie, TableOptionsCodec>("cangjie", Defaulted),
    jsonField<&SessionConfig::simplex, TableOptionsCodec>("simplex", Defaulted),
};
constexpr JsonRecord<SessionConfig> kConfigRecord{{"struct SessionConfig", ""}, kConfigFields};

}  // namespace

JsonResult<SessionConfig> SessionConfig::fromJson(JsonReader& reader) { return kConfigRecord.fromJson(reader); }

JsonResult<std::size_t> SessionConfig::fieldFromKey(std::string_view key) { return kConfigRecord.fieldFromKey(key); }

// Only the exact empty string takes the shortcut. Text made only of spaces is handed to the reader
// like any other text.
JsonResult<SessionConfig> readSessionConfig(std::string_view text) {
  if (text.empty()) return SessionConfig();
  JsonReader reader(text);
  auto config = SessionConfig::fromJson(reader);
  // A failed parse returns at once, before finish, so its error is the one reported.
  if (!config) return config;
  // The value alone is not enough: finish checks what follows it. For "{} x", the configuration
  // parses but the call still fails here.
  if (auto done = reader.finish(); !done) return std::move(done).error();
  return config;
}

}  // namespace quillmark
