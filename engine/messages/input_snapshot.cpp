// SPDX-License-Identifier: LGPL-2.1-or-later
// input_snapshot.cpp — the snapshot's paging members and its JSON document.
#include "engine/messages/input_snapshot.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

// Writes `texts` as one JSON array element by element, in order; an empty vector gives `[]`.
// Serves `readings`, `candidates` and `displayedCandidates`.
void writeStrings(JsonWriter& writer, const std::vector<std::string>& texts) {
  writer.beginArray();
  for (const std::string& text : texts) writer.string(text);
  writer.endArray();
}

// Writes a JSON array whose elements each record appends through its own `toJson(JsonWriter&)
// const`. Order is the vector's order, and an empty vector gives `[]`.
template <typename Record>
void writeRecords(JsonWriter& writer, const std::vector<Record>& records) {
  writer.beginArray();
  for (const Record& record : records) record.toJson(writer);
  writer.endArray();
}

}  // namespace

// Writes the two counters as signed integers and the four list sizes as unsigned ones, in a fixed
// key order.
void UserDataSummary::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("generation").integer(generation);
  writer.key("revision").integer(revision);
  writer.key("phrases").unsignedInteger(phrases);
  writer.key("overrides").unsignedInteger(overrides);
  writer.key("bigrams").unsignedInteger(bigrams);
  writer.key("table_entries").unsignedInteger(tableEntries);
  writer.endObject();
}

// Example: with 23 candidates and a page size of 10, `pageCount` is 2 + 1 = 3. Page 2 starts at 20
// and shows min(10, 3) = 3 candidates, indices 20 to 22. Page 3 starts at 30, which is at or past
// 23, so it shows nothing.
void InputSnapshot::setCandidates(std::vector<std::string> all, std::size_t newPage, std::size_t newPageSize,
                                  std::size_t newHighlight) {
  candidates = std::move(all);
  page = newPage;
  pageSize = newPageSize;
  displayedCandidates.clear();
  pageCount = 0;
  // The highlight is stored as given. It is not compared with the page's length, so a caller must
  // pass an index within the shown page.
  highlight = candidates.empty() ? std::nullopt : std::optional<std::size_t>(newHighlight);
  // Returning here keeps the division below from dividing by zero. It leaves `pageCount` at 0 and
  // the shown page empty.
  if (pageSize == 0) return;
  const std::size_t count = candidates.size();
  // Integer division rounded up: one extra page for any leftover candidates.
  pageCount = count / pageSize + (count % pageSize != 0 ? 1 : 0);
  // page × pageSize, saturated: a page far past the end shows nothing.
  const std::size_t start = page > std::numeric_limits<std::size_t>::max() / pageSize
                                ? std::numeric_limits<std::size_t>::max()
                                : page * pageSize;
  // This also covers an empty list: with a count of 0, every start returns here, the saturated one
  // included.
  if (start >= count) return;
  // `start < count` holds here, so `count - start` cannot wrap. `start + shown` never exceeds
  // `count`, so both iterators stay inside the vector.
  const std::size_t shown = std::min(pageSize, count - start);
  displayedCandidates.assign(candidates.begin() + static_cast<std::ptrdiff_t>(start),
                             candidates.begin() + static_cast<std::ptrdiff_t>(start + shown));
}

// The keys are written in the struct's member order. Nested members write their own values after
// the key written here, and the result is always success.
Result<void, std::string> InputSnapshot::toJson(std::string& out) const {
  // Clearing first stops earlier contents from prefixing the new document.
  out.clear();
  JsonWriter writer(out);
  writer.beginObject();
  writer.writeSchemaVersion(schemaVersion);
  writer.key("kind").string(kKind);
  writer.key("method").string(jsonName(method));
  writer.key("profile").string(jsonName(profile));
  writer.key("layout").string(jsonName(layout));
  writer.key("english").boolean(english);
  writer.key("full_width").boolean(fullWidth);
  writer.key("behaviors");
  behaviors.toJson(writer);
  writer.key("composition").string(composition);
  writer.key("visible_text").string(visibleText);
  writer.key("smart_options");
  smartOptions.toJson(writer);
  writer.key("learning");
  learning.toJson(writer);
  writer.key("user_data");
  userData.toJson(writer);
  writer.key("readings");
  writeStrings(writer, readings);
  writer.key("reading_cursor").unsignedInteger(readingCursor);
  writer.key("segments");
  writeRecords(writer, segments);
  writer.key("candidate_spans");
  writeRecords(writer, candidateSpans);
  writer.key("marked_phrase");
  // An absent marked phrase is written as an explicit null, not left out.
  if (markedPhrase) {
    markedPhrase->toJson(writer);
  } else {
    writer.null();
  }
  writer.key("reading").string(reading);
  writer.key("phonetic").string(phonetic);
  writer.key("code").string(code);
  writer.key("cursor").unsignedInteger(cursor);
  writer.key("cursor_unit").string(kCursorUnit);
  writer.key("candidates");
  writeStrings(writer, candidates);
  writer.key("displayed_candidates");
  writeStrings(writer, displayedCandidates);
  writer.key("page").unsignedInteger(page);
  writer.key("page_size").unsignedInteger(pageSize);
  writer.key("page_count").unsignedInteger(pageCount);
  writer.key("highlight");
  // The highlight is null exactly when `setCandidates` saw no candidates.
  if (highlight) {
    writer.unsignedInteger(*highlight);
  } else {
    writer.null();
  }
  writer.key("table_options");
  tableOptions.toJson(writer);
  // No `key()` call comes first: `OperationEffects::toJson` writes its own "effects" key into this
  // open object.
  effects.toJson(writer);
  writer.endObject();
  return {};
}

}  // namespace quillmark
