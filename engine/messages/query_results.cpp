// SPDX-License-Identifier: LGPL-2.1-or-later
// query_results.cpp — writers of the model-query and associated-phrase result documents.
#include "engine/messages/query_results.h"

#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

// Writes the head of the document and its rows, each by `writeRow`.
template <typename Row, typename WriteRow>
RowsResult writeRows(std::string_view kind, std::string_view key, std::span<const Row> rows, WriteRow writeRow) {
  // The writer appends straight into `result.text`, so the document is built in place and returned
  // with its count.
  RowsResult result;
  JsonWriter writer(result.text);
  // Every result document carries schema version 1, whatever its kind.
  writer.beginObject().writeSchemaVersion(1);
  writer.key("kind").string(kind);
  writer.key("key").string(key);
  writer.key("rows").beginArray();
  for (const Row& row : rows) writeRow(writer, row);
  // Closes the rows array and then the outer object, in that order.
  writer.endArray().endObject();
  // Each shown `writeRow` writes exactly one element, so `count` equals the number of array
  // elements written.
  result.count = rows.size();
  return result;
}

}  // namespace

RowsResult writeTextRowsResult(std::string_view kind, std::string_view key, std::span<const std::string> rows) {
  // String rows are written as bare JSON strings, in the order given.
  return writeRows(kind, key, rows, [](JsonWriter& w, const std::string& row) { w.string(row); });
}

RowsResult writeUnigramRowsResult(std::string_view key, std::span<const Unigram> rows) {
  return writeRows("unigrams", key, rows, [](JsonWriter& w, const Unigram& row) { row.toJson(w); });
}

RowsResult writeBigramRowsResult(std::string_view key, std::span<const Bigram> rows) {
  return writeRows("bigrams", key, rows, [](JsonWriter& w, const Bigram& row) { row.toJson(w); });
}

RowsResult writeAssociatedCollectionsResult(std::span<const AssociatedCollection> rows) {
  // The key is always the empty string for this kind. Each row becomes an object with "source",
  // "display" and "sort_order".
  return writeRows("associated_collections", "", rows, [](JsonWriter& w, const AssociatedCollection& row) {
    w.beginObject();
    w.key("source").string(row.source);
    w.key("display").string(row.display);
    // The sort order is written as a signed integer.
    w.key("sort_order").integer(row.sortOrder);
    w.endObject();
  });
}

}  // namespace quillmark
