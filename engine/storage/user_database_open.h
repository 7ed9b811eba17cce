// user_database_open.h — how a session gets its user database: the configured file,
// examined read-only before it is written and created private (0600) when missing,
// or an in-memory database when no file is configured.
#pragma once

#include <string_view>

#include "engine/json/result.h"
#include "engine/storage/user_database.h"

namespace quillmark {

// Opens the configured user database for a session whose model is `modelPathText`.
// The user file must differ from the model (before and after resolving it). An
// existing file must be a regular file and pass the model refusal, the schema
// check and a full load on a read-only connection before anything writes to it.
// A missing file is created exclusively with mode 0600 and given the schema; when
// any later step fails before that schema is committed, the file is removed
// again (only the file this call created, and only while the path still names
// it). Once committed, an empty database is a usable one that another session may
// already hold, so it stays. The result holds both canonical paths and a
// read-write connection (no create, no connection mutex, 100 ms busy wait) that
// has passed the schema check and a load.
Result<UserDatabase> openUserDatabase(std::string_view userPathText, std::string_view modelPathText);

// A fresh, empty user database held in memory, with both paths absent.
Result<UserDatabase> openMemoryUserDatabase();

}  // namespace quillmark
