// SPDX-License-Identifier: LGPL-2.1-or-later
// bench_model.h — a model database for benchmarks: the tests' fixture script
// plus extra SQL, built in a private scratch directory that is removed again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/storage/model_database.h"

namespace bench {

// A private temporary directory (mkdtemp makes it 0700), removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The directory is declared first, so it outlives the model and is removed
// even when building the model fails. Throws std::runtime_error on failure.
class BenchModel {
 public:
  explicit BenchModel(const std::string& extra);

  quillmark::SqliteConnection& connection() { return model_->connection(); }

 private:
  ScratchDir dir_;
  std::optional<quillmark::ModelDatabase> model_;
};

}  // namespace bench
