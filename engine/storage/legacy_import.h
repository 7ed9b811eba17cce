// SPDX-License-Identifier: LGPL-2.1-or-later
// legacy_import.h — reading user data out of another SQLite file for an explicit import:
// a user database of the current format, or an older layout (application id 0) with
// its own phrase, cache and table-frequency tables; and the change list that imports it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/session_enums.h"
#include "engine/storage/sqlite.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_data_change.h"
#include "engine/storage/user_database.h"

namespace quillmark {

// InvalidInput "legacy table frequency import requires method": the reader found
// table frequencies but was given no method to file them under.
EngineError legacyFrequencyMethodError();
// InvalidInput "legacy table import requires method". The reader fails first with
// the error above, so building the changes never meets this one in practice.
EngineError legacyImportMethodError();

// Reads the source (read-only; nothing is written). For application id "QLMK" the
// source is verified and loaded as a user database with its own counters and the
// method is unused; for application id 0 the legacy tables that exist are read in
// rowid order with counters 0, and `method` files the table frequencies. The result
// is not checked as a whole; cache sizes and duplicates are the change application's.
Result<UserData> readLegacyUserData(SqliteConnection& source, std::optional<std::string_view> method);

// A finite double from REAL, INTEGER or a TEXT that is wholly a decimal number.
Result<double> readLegacyProbability(const SqliteStatement& row, int column);

// The legacy table readers: readUnigramRows and readBigramRows (user_data.h) with
// readLegacyProbability. The override cache has no number column and is read with
// readOverrideRows (user_data.h) as in the current format.
Result<std::vector<Unigram>> readUserUnigramRows(SqliteConnection& source);
Result<std::vector<Bigram>> readBigramCacheRows(SqliteConnection& source);
Result<std::vector<TableLearning>> readLegacyFrequencies(SqliteConnection& source, std::string_view method);

// The import operation's changes for the file at `sourcePathText`: the method must
// be absent, Cangjie or Simplex; the source must be neither the destination's file
// nor the model; it is opened read-only, refused when it is a model, and read in
// one transaction. The list starts with the resets the source calls for (ResetLearning
// for a current-format source; ResetSmartLearning when it has a cache table and
// ResetMethodLearning when it has table frequencies, for a legacy one), then inserts
// every phrase, override, bigram and table count in the order read. Every change
// is checked.
Result<std::vector<UserDataChange>> legacyImportChanges(const UserDatabase& destination,
                                                        std::string_view sourcePathText,
                                                        std::optional<InputMethod> method);

}  // namespace quillmark
