// SPDX-License-Identifier: LGPL-2.1-or-later
// session_validation.h — the checks a session configuration passes before a
// session is opened: the Smart options, both tables' options and the two
// selection-key sets. Every failure is a plain message.
#pragma once

#include <string>

#include "engine/json/result.h"
#include "engine/messages/session_config.h"
#include "engine/messages/smart_options.h"

namespace quillmark {

// The first failing check, in this order: Smart options, Cangjie options,
// Simplex options, Traditional keys, table keys. Absent fields are not checked.
Result<void, std::string> validateSessionConfig(const SessionConfig& config);

// The composition limit (10..20) and the candidate keys (1..32 unique bytes
// from '!' to '~'); also run when an operation replaces the Smart options.
Result<void, std::string> validateSmartOptions(const SmartOptions& options);

}  // namespace quillmark
