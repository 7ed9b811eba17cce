// SPDX-License-Identifier: LGPL-2.1-or-later
// model_fixture.cpp — running SQL scripts into fresh database files for tests.
#include "tests/support/model_fixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tinkle::test_support {
namespace {

// sqlite3_open_v2 can hand back a connection even when it fails, and that connection must still be
// closed, so the handle is owned before the result code is checked; sqlite3_close_v2 accepts null.
struct CloseDb {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};

using FixtureTexts = std::map<std::string, std::string, std::less<>>;

// Every regular file directly in the folder is read in binary mode, keyed by its bare file name;
// subfolders are skipped, and the first unreadable file throws.
FixtureTexts readFixturesFolder() {
  FixtureTexts texts;
  for (const auto& entry : std::filesystem::directory_iterator(TINKLE_TEST_FIXTURES)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read fixture " + entry.path().string());
    std::ostringstream text;
    text << in.rdbuf();
    texts.emplace(entry.path().filename().string(), text.str());
  }
  return texts;
}

// Read once per process; a failed read throws and is tried again on the next use.
const FixtureTexts& fixtureTexts() {
  static const FixtureTexts texts = readFixturesFolder();
  return texts;
}

}  // namespace

std::string readFixture(std::string_view name) {
  const FixtureTexts& texts = fixtureTexts();
  // The map's transparent comparator lets the string_view name be looked up without building a
  // std::string.
  const auto found = texts.find(name);
  if (found == texts.end()) {
    throw std::runtime_error("cannot read fixture " + (std::filesystem::path(TINKLE_TEST_FIXTURES) / name).string());
  }
  return found->second;
}

void loadFixtures() { (void)fixtureTexts(); }

void buildDatabase(const std::string& path, std::string_view script) {
  // SQLITE_OPEN_CREATE would also open an existing file, so this check is what guarantees the
  // script runs on an empty database.
  if (std::filesystem::exists(path)) throw std::runtime_error("database already exists: " + path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot create " + path + ": " + sqlite3_errstr(rc));
  // sqlite3_exec needs a NUL-terminated text, which a string_view does not promise.
  const std::string owned(script);
  char* message = nullptr;
  // sqlite3_exec runs the statements in order and stops at the first error, so earlier statements
  // keep their effect. SQLite allocates the message, and it must be released with sqlite3_free.
  if (sqlite3_exec(db.get(), owned.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("SQL script failed on " + path + ": " + text);
  }
}

std::string buildTestModel(const TempDir& dir, std::string_view edit) {
  std::string script = readFixture("model.sql");
  // The newline starts `edit` on its own line, so a final "--" comment in model.sql without a line
  // end cannot swallow it.
  script += '\n';
  script += edit;
  // The file name is fixed, so a second build in the same TempDir throws "database already
  // exists".
  const std::string path = dir.file("smart-mandarin.db");
  buildDatabase(path, script);
  return path;
}

}  // namespace tinkle::test_support
