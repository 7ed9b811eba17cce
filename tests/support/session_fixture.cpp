// SPDX-License-Identifier: LGPL-2.1-or-later
// session_fixture.cpp — opening test sessions on the test model.
#include "tests/support/session_fixture.h"

#include <stdexcept>

#include "engine/session/session_creation.h"
#include "tests/support/model_fixture.h"

namespace tinkle::test_support {

// The search resumes after the inserted path, so a path that contains "$USER_DB" is not replaced
// again, which would otherwise loop without end.
std::string withUserDb(std::string_view text, std::string_view userDb) {
  constexpr std::string_view kMarker = "$USER_DB";
  std::string out(text);
  for (std::size_t at = out.find(kMarker); at != std::string::npos; at = out.find(kMarker, at + userDb.size())) {
    out.replace(at, kMarker.size(), userDb);
  }
  return out;
}

quillmark::OperationResult<quillmark::InputSession> SessionTest::createSession(std::string_view configJson,
                                                                               std::string_view modelEdit) {
  // The old session is released before its directory is replaced, and the fresh directory lets
  // buildTestModel create its fixed file name again.
  session_.reset();
  dir_.reset();
  dir_.emplace();
  modelPath_ = buildTestModel(*dir_, modelEdit);
  return createSessionOnSameFiles(configJson);
}

quillmark::InputSession& SessionTest::openSession(std::string_view configJson, std::string_view modelEdit) {
  auto opened = createSession(configJson, modelEdit);
  if (!opened) throw std::runtime_error(opened.error().toString());
  session_.emplace(std::move(*opened));
  return *session_;
}

// The model built by the last createSession and the fixture's user database are reused, so a test
// can open a second session on files an earlier one has changed.
quillmark::OperationResult<quillmark::InputSession> SessionTest::createSessionOnSameFiles(std::string_view configJson) {
  return quillmark::createInputSession(modelPath_, withUserDb(configJson, userDbPath()), nullptr, nullptr);
}

}  // namespace tinkle::test_support
