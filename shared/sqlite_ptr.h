// SPDX-License-Identifier: LGPL-2.1-or-later
// sqlite_ptr.h — owners of a SQLite connection and statement handle, for every
// side that talks to SQLite directly (the engine's storage, the phrase tool).
#pragma once

#include <sqlite3.h>

#include "shared/c_ptr.h"

namespace quillmark {

using SqliteDb = CPtr<sqlite3, sqlite3_close_v2>;
using SqliteStmt = CPtr<sqlite3_stmt, sqlite3_finalize>;

}  // namespace quillmark
