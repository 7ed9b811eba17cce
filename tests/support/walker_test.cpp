// SPDX-License-Identifier: LGPL-2.1-or-later
// walker_test.cpp — helpers of the Smart walker test fixture.
#include "tests/support/walker_test.h"

#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <stdexcept>

namespace tinkle::test_support {
namespace {

// Deleter for the raw handle in alterModel, so the connection is closed on every exit, including
// the throws.
struct CloseDb {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};

}  // namespace

// Prints as {start, span, "key"} so a failing comparison shows each node on one line; the key is
// printed as is, without escaping.
void PrintTo(const NodeShape& shape, std::ostream* out) {
  *out << "{" << shape.start << ", " << shape.span << ", \"" << shape.key << "\"}";
}

std::vector<NodeShape> shapesOf(const quillmark::SmartWalker& walker) {
  std::vector<NodeShape> shapes;
  // Shapes keep the order of walker.nodes().
  for (const quillmark::LatticeNode& node : walker.nodes()) shapes.push_back({node.start, node.span, node.key});
  return shapes;
}

std::vector<std::string> segmentTexts(const quillmark::SmartWalker& walker) {
  std::vector<std::string> texts;
  for (const quillmark::WalkSegment& segment : walker.segments()) texts.push_back(segment.text);
  return texts;
}

// Each call builds the model file in dir_ afresh with `edit` and replaces the connection of the
// previous call, so model_conn_ and the returned reference stay valid only until the next call.
quillmark::SqliteConnection& WalkerTest::model(std::string_view edit) {
  auto opened =
      quillmark::SqliteConnection::open(buildTestModel(dir_, edit), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!opened) throw std::runtime_error(opened.error().message);
  changeable_.emplace(std::move(*opened));
  return *(model_conn_ = &*changeable_);
}

void WalkerTest::alterModel(std::string_view sql) {
  sqlite3* raw = nullptr;
  const std::string path = dir_.file("smart-mandarin.db");
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // The handle is owned before rc is checked, because sqlite3_open_v2 may hand back a handle even
  // when it fails, and that still has to be closed.
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  // sqlite3_exec needs a NUL-terminated string, which a string_view does not promise.
  const std::string owned(sql);
  char* message = nullptr;
  // SQLite allocates the error message, so it is copied into `text` and freed before the throw.
  if (sqlite3_exec(db.get(), owned.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("SQL failed: " + text);
  }
}

void WalkerTest::insertAll(quillmark::SmartWalker& walker, const std::vector<std::string>& readings) {
  for (const std::string& reading : readings) {
    // Each reading goes at index readings().size(), after the last one; the outer result is an
    // engine error, the inner bool whether the walker took the reading. An ASSERT here returns
    // only from insertAll, so the caller must check for a fatal failure itself.
    auto inserted = walker.insertReading(*model_conn_, walker.readings().size(), reading);
    ASSERT_TRUE(inserted) << inserted.error().toString();
    ASSERT_TRUE(*inserted) << "refused reading " << reading;
  }
}

}  // namespace tinkle::test_support
