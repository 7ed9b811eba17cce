// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database_open.h — how a session gets its user database: the configured file,
// examined before it is written and created private (0600) when missing, or an
// in-memory database when no file is configured.
#pragma once

#include <string_view>

#include "engine/json/result.h"
#include "engine/storage/user_database.h"

namespace quillmark {

// Opens the configured user database for a session whose model is `modelPathText`.
// The user file must differ from the model (before and after resolving it). An
// existing file must be a regular file and pass the model refusal, the schema
// check and a full load on a query-only connection before anything writes to
// it; that connection may roll back what a killed writer left. A missing file is
// built complete with its schema under a private (0600) scratch name beside it
// and linked into place in one step; when another opener links first, its file
// is opened as an existing one. The result holds both canonical paths and a
// read-write connection (no create, no connection mutex, 5 s busy wait) that
// has passed the schema check and a load; a file that SQLite can open only
// read-only is refused.
Result<UserDatabase> openUserDatabase(std::string_view userPathText, std::string_view modelPathText);

// A fresh, empty user database held in memory, with both paths absent.
Result<UserDatabase> openMemoryUserDatabase();

}  // namespace quillmark
