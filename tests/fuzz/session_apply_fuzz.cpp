// SPDX-License-Identifier: LGPL-2.1-or-later
// session_apply_fuzz.cpp — drives quillmark_session_apply with untrusted operation
// texts on a session over the small test model (user data in memory). The first
// byte picks the configuration and whether a candidate filter drops two-character
// texts; the rest is split at line feeds into operations applied in turn to a
// fresh session. Every call must return a status from 0 to 5 (6 would be a caught
// fault), leave a last error that is empty exactly when the status is 0, hand back
// a result exactly on success, and a failed operation must leave the snapshot as
// it was.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/capi/quillmark.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "session_apply_fuzz: %s\n", what);
    std::abort();
  }
}

constexpr std::string_view kConfigs[] = {
    "",
    R"({"method":"smart"})",
    R"({"method":"cangjie"})",
    R"({"method":"simplex"})",
    R"({"method":"smart","layout":"hanyu_pinyin"})",
    R"({"method":"cangjie","profile":"touch"})",
    R"({"method":"traditional","layout":"eten26"})",
    R"({"method":"smart","layout":"hsu"})",
};

std::string gModelDir;
std::string gModelPath;

void removeModel() {
  std::remove(gModelPath.c_str());
  rmdir(gModelDir.c_str());
}

// Builds the test model once, in a private temporary directory removed at exit.
const std::string& modelPath() {
  if (!gModelPath.empty()) return gModelPath;
  std::ifstream in(TINKLE_TEST_FIXTURES "/model.sql", std::ios::binary);
  check(in.good(), "cannot read the model script");
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmark-fuzz-XXXXXX";
  check(mkdtemp(pattern.data()) != nullptr, "cannot create a temporary directory");
  gModelDir = pattern;
  gModelPath = gModelDir + "/smart-mandarin.db";
  sqlite3* db = nullptr;
  const int opened = sqlite3_open(gModelPath.c_str(), &db);
  const bool built = opened == SQLITE_OK && sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  check(built, "cannot build the test model");
  std::atexit(removeModel);
  return gModelPath;
}

int dropTwoCharacterTexts(void*, const char*, std::size_t length) { return length == 6 ? 0 : 1; }

std::string lastError() {
  std::size_t required = 0;
  check(quillmark_last_error(nullptr, 0, &required) == QUILLMARK_ERROR_BUFFER_TOO_SMALL && required >= 1,
        "last-error size query");
  std::string text(required, '\0');
  check(quillmark_last_error(text.data(), text.size(), &required) == QUILLMARK_OK, "last-error copy");
  text.pop_back();
  return text;
}

// Checks the reporting rule of the call that just returned `status`.
void checkReport(quillmark_status status) {
  check(status >= QUILLMARK_OK && status <= QUILLMARK_ERROR_INTERNAL, "status outside 0..6");
  check(lastError().empty() == (status == QUILLMARK_OK), "last error empty exactly on success");
  check(status != QUILLMARK_ERROR_INTERNAL, "an internal fault was caught");
}

std::string takeText(quillmark_result* result) {
  std::size_t required = 0;
  check(quillmark_result_text(result, nullptr, 0, &required) == QUILLMARK_ERROR_BUFFER_TOO_SMALL, "size query");
  std::string text(required, '\0');
  check(quillmark_result_text(result, text.data(), text.size(), &required) == QUILLMARK_OK, "result copy");
  text.pop_back();
  check(quillmark_result_free(&result) == QUILLMARK_OK && result == nullptr, "result free");
  return text;
}

std::string snapshot(quillmark_input_session* session) {
  quillmark_result* result = nullptr;
  const quillmark_status status = quillmark_session_snapshot(session, &result);
  checkReport(status);
  check(status == QUILLMARK_OK && result != nullptr, "snapshot failed");
  return takeText(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& model = modelPath();
  const std::string_view config = kConfigs[data[0] % std::size(kConfigs)];
  const bool filtered = (data[0] & 0x80) != 0;

  quillmark_input_session* session = nullptr;
  const quillmark_status opened =
      quillmark_session_open_filtered(model.data(), model.size(), config.data(), config.size(),
                                      filtered ? dropTwoCharacterTexts : nullptr, nullptr, &session);
  checkReport(opened);
  check(opened == QUILLMARK_OK && session != nullptr, "session did not open");

  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string before = snapshot(session);
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view operation = rest.substr(0, end);
    quillmark_result* result = nullptr;
    const quillmark_status status = quillmark_session_apply(session, operation.data(), operation.size(), &result);
    checkReport(status);
    check((result != nullptr) == (status == QUILLMARK_OK), "a result exactly on success");
    if (status == QUILLMARK_OK) {
      const std::string text = takeText(result);
      check(!text.empty() && text.front() == '{', "snapshot document");
      before = snapshot(session);
    } else {
      check(snapshot(session) == before, "a failed operation changed the session");
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }

  check(quillmark_session_free(&session) == QUILLMARK_OK && session == nullptr, "session free");
  return 0;
}
