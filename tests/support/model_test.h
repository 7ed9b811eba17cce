// SPDX-License-Identifier: LGPL-2.1-or-later
// model_test.h — a test fixture that opens a fresh copy of the test model,
// optionally edited first, and keeps it open for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/storage/model_database.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"

namespace tinkle::test_support {

class ModelTest : public ::testing::Test {
 protected:
  quillmark::SqliteConnection& open(std::string_view edit = {}) {
    auto opened = quillmark::ModelDatabase::open(buildTestModel(dir_, edit));
    if (!opened) throw std::runtime_error(opened.error().toString());
    model_.emplace(std::move(*opened));
    return model_->connection();
  }

  TempDir dir_;
  std::optional<quillmark::ModelDatabase> model_;
};

}  // namespace tinkle::test_support
