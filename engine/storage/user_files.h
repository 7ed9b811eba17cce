// SPDX-License-Identifier: LGPL-2.1-or-later
// user_files.h — checks on the file-system paths of user databases and import sources,
// and the read-only connection through which an existing file is examined or imported.
#pragma once

#include <string>
#include <string_view>

#include "engine/json/result.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// The path named by a configuration or request text, byte for byte (no expansion,
// no normalisation). Empty texts and texts holding NUL are InvalidInput.
Result<std::string> databasePathFromText(std::string_view text);

// The absolute path with every symbolic link, "." and ".." resolved, as realpath
// gives it. Failures are OpenModel with the system's text.
Result<std::string> canonicalPath(const std::string& path);

// InvalidInput with `message` when both paths name the same file: equal canonical
// paths, or the same device and inode. A path that cannot be resolved or examined
// counts as distinct.
Result<void> requireDistinctFiles(const std::string& first, const std::string& second, std::string_view message);

// Opens an existing regular file read-only by its canonical path, without SQLite's
// connection mutex, with a 5 s busy wait and "PRAGMA query_only=ON" set.
Result<SqliteConnection> openImportSource(const std::string& path);

// openImportSource for a user database the session is about to write: opened
// read-write (never created) so that SQLite can roll back the hot journal of a
// writer that was killed, which a read-only connection refuses to do for ever.
// query_only still keeps every statement of the examination from writing.
Result<SqliteConnection> openExistingForExamination(const std::string& path);

}  // namespace quillmark
