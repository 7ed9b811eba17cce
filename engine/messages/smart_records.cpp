// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_records.cpp — JSON objects of the Smart composition's records.
#include "engine/messages/smart_records.h"

#include "engine/json/json_writer.h"

namespace quillmark {

// start and span count readings, so a segment with start 2 and span 3 covers readings 2, 3 and 4.
void WalkSegment::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("start").unsignedInteger(start);
  writer.key("span").unsignedInteger(span);
  writer.key("text").string(text);
  writer.key("score").number(score);  // NaN and the infinities become null
  writer.endObject();
}

// The query is written next to the text, so two candidates with equal text but different lattice
// keys stay distinct in the output.
void SmartCandidate::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("start").unsignedInteger(start);
  writer.key("span").unsignedInteger(span);
  writer.key("text").string(text);
  writer.key("query").string(query);
  writer.endObject();
}

// The reading pair counts readings, and the text pair counts scalar values of the converted text.
// The two pairs use different units and are written independently.
void MarkedPhrase::toJson(JsonWriter& writer) const {
  writer.beginObject();
  writer.key("reading_start").unsignedInteger(readingStart);
  writer.key("reading_span").unsignedInteger(readingSpan);
  writer.key("text_start").unsignedInteger(textStart);
  writer.key("text_length").unsignedInteger(textLength);
  writer.key("qstring").string(qstring);
  writer.key("text").string(text);
  writer.endObject();
}

}  // namespace quillmark
