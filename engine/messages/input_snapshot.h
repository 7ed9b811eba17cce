// SPDX-License-Identifier: LGPL-2.1-or-later
// input_snapshot.h — the session snapshot: everything a host needs to draw the
// composition and the candidate panel after an operation, the options in
// force, a summary of the user data and the operation's effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/operation_effects.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/session_options.h"
#include "engine/messages/smart_options.h"
#include "engine/messages/smart_records.h"
#include "engine/messages/table_options.h"

namespace quillmark {

// The counters of the session's user data and the sizes of its four lists.
struct UserDataSummary {
  std::int64_t generation = 0;
  std::int64_t revision = 0;
  std::uint64_t phrases = 0;
  std::uint64_t overrides = 0;
  std::uint64_t bigrams = 0;
  std::uint64_t tableEntries = 0;

  void toJson(JsonWriter& writer) const;
  friend bool operator==(const UserDataSummary&, const UserDataSummary&) = default;
};

// Members in the order they are written. Built for one write, then dropped.
struct InputSnapshot {
  static constexpr std::string_view kKind = "session";
  static constexpr std::string_view kCursorUnit = "unicode_scalar";

  std::uint32_t schemaVersion = 1;
  InputMethod method = InputMethod::Traditional;
  BehaviorProfile profile = BehaviorProfile::Desktop;
  BopomofoLayout layout = BopomofoLayout::Standard;
  bool english = false;
  bool fullWidth = false;
  BehaviorOptions behaviors;
  std::string composition;
  std::string visibleText;
  SmartOptions smartOptions;
  LearningOptions learning;
  UserDataSummary userData;
  // Smart method only; empty, 0 and none otherwise.
  std::vector<std::string> readings;
  std::size_t readingCursor = 0;
  std::vector<WalkSegment> segments;
  std::vector<SmartCandidate> candidateSpans;
  std::optional<MarkedPhrase> markedPhrase;
  std::string reading;
  std::string phonetic;
  std::string code;
  std::size_t cursor = 0;  // in Unicode scalar values of `visibleText`
  // The paging members; setCandidates() fills them consistently.
  std::vector<std::string> candidates;
  std::vector<std::string> displayedCandidates;
  std::size_t page = 0;
  std::size_t pageSize = 1;
  std::size_t pageCount = 0;
  std::optional<std::size_t> highlight;  // within the page; none exactly when there are no candidates
  TableOptions tableOptions;
  OperationEffects effects;

  // Takes the whole candidate list and fills the paging members: the shown
  // page is the `pageSize` candidates from index page × pageSize (empty when
  // that index lies at or past the end, overflow included), the page count is
  // rounded up, and `highlight` is kept only when there are candidates.
  // REQUIRES: pageSize >= 1 (0 yields no page and a page count of 0).
  void setCandidates(std::vector<std::string> all, std::size_t page, std::size_t pageSize, std::size_t highlight);

  // Writes the compact document into `out`, replacing what it held (its
  // capacity is reused). Writing into memory cannot fail; the error text
  // exists for the caller's "could not serialize" report.
  Result<void, std::string> toJson(std::string& out) const;
};

}  // namespace quillmark
