// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_result.cpp — writer of the user-data export document.
#include "engine/storage/user_data_result.h"

#include <span>
#include <string_view>

#include "engine/json/json_writer.h"
#include "engine/storage/user_data.h"

namespace quillmark {
namespace {

// Writes `key` followed by one JSON array holding each record's own toJson output, in span order.
// An empty list still writes its key, with an array that has no elements.
template <typename Record>
void writeList(JsonWriter& writer, std::string_view key, std::span<const Record> records) {
  writer.key(key).beginArray();
  for (const Record& record : records) record.toJson(writer);
  writer.endArray();
}

}  // namespace

// The text is built in one pass into a local string. Key order follows the calls below, so moving
// a call changes the document's layout.
std::string writeUserDataResult(const UserData& data) {
  std::string text;
  JsonWriter writer(text);
  writer.beginObject().writeSchemaVersion(1);
  writer.key("kind").string("user_data");
  writer.key("data").beginObject();
  writer.key("generation").integer(data.generation);
  writer.key("revision").integer(data.revision);
  writeList<Unigram>(writer, "phrases", data.phrases);
  writeList<CandidateOverride>(writer, "overrides", data.overrides);
  writeList<Bigram>(writer, "bigrams", data.bigrams);
  writeList<TableLearning>(writer, "table", data.table);
  // The first endObject closes "data" and the second closes the outer document.
  writer.endObject().endObject();
  return text;
}

}  // namespace quillmark
