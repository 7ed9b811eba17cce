// SPDX-License-Identifier: LGPL-2.1-or-later
// bench_model.cpp — builds the benchmark model from the fixture script.
#include "bench/bench_model.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace bench {

// mkdtemp rewrites the trailing XXXXXX of the buffer in place, so path_ takes the rewritten
// pattern. A failure throws, so a ScratchDir never exists without its directory.
ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload of remove_all reports a failure instead of throwing, so the destructor
// cannot throw.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

BenchModel::BenchModel(const std::string& extra) {
  const std::string path = (dir_.path() / "smart-mandarin.db").string();
  std::ifstream in(std::filesystem::path(TINKLE_TEST_FIXTURES) / "model.sql");
  if (!in) throw std::runtime_error("cannot read the fixture script");
  std::ostringstream script;
  // The newline keeps the extra SQL off the fixture's last line; a trailing "--" comment there
  // would otherwise swallow the first extra statement.
  script << in.rdbuf() << '\n' << extra;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is closed on every path out of the constructor, the throw included.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  // sqlite3_exec runs every statement of the script in turn and stops at the first failing one.
  if (opened != SQLITE_OK || sqlite3_exec(db.get(), script.str().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot build the bench model");
  }
  // The building connection is closed before ModelDatabase::open opens the same file.
  db.reset();
  auto model = quillmark::ModelDatabase::open(path);
  if (!model) throw std::runtime_error(model.error().toString());
  model_.emplace(std::move(*model));
}

}  // namespace bench
