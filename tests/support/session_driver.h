// SPDX-License-Identifier: LGPL-2.1-or-later
// session_driver.h — a fixture that opens an input session on the test model
// (optionally with extra rows) and a user database in its temp dir, and drives
// it with operations written as JSON or as short key scripts.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/input_snapshot.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"
#include "tests/support/session_fixture.h"

namespace tinkle::test_support {

class SessionDriverTest : public SessionTest {
 protected:
  // Opens the session. `configMembers` are the members of the configuration
  // object without its braces (for example "\"method\":\"cangjie\""); the
  // fixture's user database is added. `modelEdit` runs after the test model's
  // script. Throws when the session cannot be opened.
  quillmark::InputSession& start(std::string_view configMembers = {}, std::string_view modelEdit = {});

  // Applies one operation given as JSON text. Throws when the text does not read.
  quillmark::OperationResult<quillmark::InputSnapshot> apply(std::string_view operation);

  // Runs a script of steps separated by blanks; every step must succeed (a
  // failure throws with its message). Returns the snapshot of the last step,
  // adds every step's commit to `committed_` and keeps the last effects.
  //   su3         the characters s, u and 3, one operation each
  //   <space>     a named key, as the operation names it (enter, page_down, …)
  //   S-<down>    modifiers before a key or one character: S shift, C control,
  //   C-A-x       A alt, M command, K keypad, L caps lock, R release
  //   {"type":…}  an operation as JSON (written without blanks)
  quillmark::InputSnapshot run(std::string_view script);

  // Applies one operation and gives its failure as the interface reports it
  // (a plain message alone, or "<kind text>: <message>"); empty on success.
  std::string failureOf(std::string_view operation);

  quillmark::InputSession& session() { return *session_; }

  std::string committed_;
  quillmark::OperationEffects lastEffects_;
};

// The texts joined with one blank between them.
std::string joined(const std::vector<std::string>& texts);

// The set flags of the effects, in field order, by their JSON names without
// the prefixes: "handled beep delete_backward send_return discard_composition".
std::string flagsOf(const quillmark::OperationEffects& effects);

// The JSON of a character operation (quotes and backslashes escaped).
std::string characterOperation(std::string_view text, std::string_view modifiers = {});

}  // namespace tinkle::test_support
