// SPDX-License-Identifier: LGPL-2.1-or-later
// user_database_fixture.h — user databases for tests: files with the current schema
// (optionally edited), session-style read-write handles, and raw SQL on a file.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/user_database.h"

namespace tinkle::test_support {

// Creates `path` (which must not exist), gives it the current user schema and
// then runs `edit` on it. Throws std::runtime_error on any failure.
void buildUserDatabase(const std::string& path, std::string_view edit = {});

// Opens an existing file read-write without creating it, with the session's
// 100 ms busy wait. Throws on failure.
quillmark::UserDatabase openUserDatabaseHandle(const std::string& path);

// Runs `script` on an existing database file through a connection of its own.
void runSql(const std::string& path, std::string_view script);

// The single integer that `query` returns on `path`.
long long queryInteger(const std::string& path, std::string_view query);

}  // namespace tinkle::test_support
