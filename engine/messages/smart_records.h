// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_records.h — the plain records a Smart composition hands out: a segment
// of the converted sentence, an entry of the open candidate list and the marked
// part of the composition, with the JSON objects the snapshot writes for them.
#pragma once

#include <cstddef>
#include <string>

namespace quillmark {

class JsonWriter;

// One segment of the best path.
struct WalkSegment {
  std::size_t start = 0;  // index of the first reading it covers
  std::size_t span = 0;   // number of readings it covers
  std::string text;
  double score = 0.0;  // score of the path from this segment to its end

  // Writes {"start","span","text","score"}; a score that is not finite is null.
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const WalkSegment&, const WalkSegment&) = default;
};

// One entry of the Smart candidate list.
struct SmartCandidate {
  std::size_t start = 0;  // first reading of the candidate's node
  std::size_t span = 0;   // readings the node covers
  std::string text;
  std::string query;  // the node's lattice key

  // Writes {"start","span","text","query"}.
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const SmartCandidate&, const SmartCandidate&) = default;
};

// The marked range of a Smart composition. Text positions count Unicode
// scalar values of the converted text.
struct MarkedPhrase {
  std::size_t readingStart = 0;
  std::size_t readingSpan = 0;
  std::size_t textStart = 0;
  std::size_t textLength = 0;
  std::string qstring;  // the query keys of the marked readings joined
  std::string text;

  // Writes the six members in declaration order.
  void toJson(JsonWriter& writer) const;
  friend bool operator==(const MarkedPhrase&, const MarkedPhrase&) = default;
};

}  // namespace quillmark
