// SPDX-License-Identifier: LGPL-2.1-or-later
// walker_test.h — a fixture for Smart walker tests: the test model (optionally
// edited), a second writable connection to change it under an open walker, and
// helpers that insert readings and describe the walk compactly.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composition/walker.h"
#include "tests/support/model_test.h"

namespace tinkle::test_support {

// A node as (start, span, key), enough to compare a lattice's shape.
struct NodeShape {
  std::size_t start = 0;
  std::size_t span = 0;
  std::string key;
  friend bool operator==(const NodeShape&, const NodeShape&) = default;
};
void PrintTo(const NodeShape& shape, std::ostream* out);

std::vector<NodeShape> shapesOf(const quillmark::SmartWalker& walker);
// The texts of the walk's segments in order.
std::vector<std::string> segmentTexts(const quillmark::SmartWalker& walker);

class WalkerTest : public ModelTest {
 protected:
  // Opens the model with `edit` applied and returns its connection: a plain
  // read-only one, since these tests change the model under an open walker,
  // which the immutable connection of ModelDatabase::open need not notice.
  quillmark::SqliteConnection& model(std::string_view edit = {});

  // Runs `sql` on the model file through a separate read-write connection, so
  // that the walker's read-only connection sees the change (or the failure a
  // dropped table causes) at its next statement.
  void alterModel(std::string_view sql);

  // Inserts each reading at the end; fails the test when one is refused.
  void insertAll(quillmark::SmartWalker& walker, const std::vector<std::string>& readings);

  quillmark::SqliteConnection* model_conn_ = nullptr;

 private:
  std::optional<quillmark::SqliteConnection> changeable_;
};

}  // namespace tinkle::test_support
