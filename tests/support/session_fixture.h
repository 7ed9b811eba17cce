// SPDX-License-Identifier: LGPL-2.1-or-later
// session_fixture.h — input sessions for tests: the test model (optionally
// edited) and a user database file in a private temp dir, opened through
// createInputSession with a configuration text.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/session/input_session.h"
#include "tests/support/temp_dir.h"

namespace quillmark {
// Failures print as the interface reports them.
inline void PrintTo(const OperationError& error, std::ostream* out) { *out << error.toString(); }
}  // namespace quillmark

namespace tinkle::test_support {

// A configuration naming the fixture's user database file.
inline constexpr std::string_view kFileUserDbConfig = R"({"user_database":"$USER_DB"})";

class SessionTest : public ::testing::Test {
 protected:
  // Drops the previous session and its files, builds a fresh model (with
  // `modelEdit` run after the fixture script) and opens a session on it.
  // "$USER_DB" in `configJson` stands for the user database path.
  quillmark::OperationResult<quillmark::InputSession> createSession(std::string_view configJson = kFileUserDbConfig,
                                                                    std::string_view modelEdit = {});
  // createSession, kept in session_; throws with the engine's message on failure.
  quillmark::InputSession& openSession(std::string_view configJson = kFileUserDbConfig,
                                       std::string_view modelEdit = {});
  // Another session on the current model and user database.
  quillmark::OperationResult<quillmark::InputSession> createSessionOnSameFiles(
      std::string_view configJson = kFileUserDbConfig);

  std::string userDbPath() const { return dir_->file("quillmark-user.db"); }

  std::optional<TempDir> dir_;  // declared first: the sessions close before it is removed
  std::string modelPath_;
  std::optional<quillmark::InputSession> session_;
};

// `text` with every "$USER_DB" replaced by `userDb`.
std::string withUserDb(std::string_view text, std::string_view userDb);

}  // namespace tinkle::test_support
