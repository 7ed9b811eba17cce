// SPDX-License-Identifier: LGPL-2.1-or-later
// model_fixture.h — builds SQLite databases for tests: the small test model from the
// committed script tests/fixtures/model.sql, optionally edited to break it.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace tinkle::test_support {

// The text of a file in the committed fixtures folder. Throws when it cannot be read.
// The whole folder is read on first use and kept, so a child forked later (one that
// runUnprivileged drops to another user) never reads the checkout.
std::string readFixture(std::string_view name);

// Reads the fixtures folder into memory now, if readFixture has not yet done so.
void loadFixtures();

// Creates the database file `path` (which must not exist yet) and runs `script`
// on it with the SQLite C API. Throws std::runtime_error with SQLite's message.
void buildDatabase(const std::string& path, std::string_view script);

// Builds the test model as "smart-mandarin.db" in `dir`: model.sql, then `edit`
// (more SQL run on the same connection, e.g. to drop or replace a table).
// Returns the model's path.
std::string buildTestModel(const TempDir& dir, std::string_view edit = {});

}  // namespace tinkle::test_support
