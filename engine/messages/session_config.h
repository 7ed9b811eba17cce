// SPDX-License-Identifier: LGPL-2.1-or-later
// session_config.h — the configuration a session is created with: input
// method, profile, layout, option groups, learning switches, user-database
// path, selection keys and the options of the two table methods.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_read_error.h"
#include "engine/json/json_reader.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/session_options.h"
#include "engine/messages/smart_options.h"
#include "engine/messages/table_options.h"

namespace quillmark {

// Every member has a default. The reader only reads: the ranges and the
// selection keys are checked when the session is created.
struct SessionConfig {
  InputMethod method = InputMethod::Traditional;
  BehaviorProfile profile = BehaviorProfile::Desktop;
  BopomofoLayout layout = BopomofoLayout::Standard;
  BehaviorOptions behaviors;
  SmartOptions smart;
  LearningOptions learning;
  std::optional<std::string> userDatabase;  // none: the user data lives in memory
  std::optional<std::string> traditionalSelectionKeys;
  std::optional<std::string> tableSelectionKeys;
  // None (absent or null) is no options for that method, which is not the
  // same as the TableOptions defaults: the session then picks the method's own.
  std::optional<TableOptions> cangjie;
  std::optional<TableOptions> simplex;

  // Reads one configuration at the reader (object or array form).
  static JsonResult<SessionConfig> fromJson(JsonReader& reader);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
};

// Reads a whole configuration text: the empty text is the default
// configuration; otherwise one value followed only by whitespace.
JsonResult<SessionConfig> readSessionConfig(std::string_view text);

}  // namespace quillmark
