// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_composition.cpp — the Smart composition's editing core: inserting
// readings with the composition limit, committing, the candidate list, and the
// views the snapshot reads.
#include "engine/composition/smart_composition.h"

#include <algorithm>

#include "engine/composition/candidate_filter.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Must spell the same prefix that passthroughText in lattice_fetch.h parses, or pass-through
// readings would find no candidate.
constexpr std::string_view kPassthroughPrefix = "_passthru_";

// A pass-through reading: the text and one blank; a lone space is spelled out so
// that the blank stays the only one.
std::string passthroughReading(std::string_view text) {
  // "a" becomes "_passthru_a " and " " becomes "_passthru_space "; these are exactly the forms
  // passthroughText accepts.
  std::string reading(kPassthroughPrefix);
  reading += text == " " ? std::string_view("space") : text;
  reading += ' ';
  return reading;
}

// The byte offset of scalar `index` in `text` (its size when the text is shorter).
std::size_t byteOffsetOfScalar(std::string_view text, std::size_t index) {
  Utf8Cursor cursor(text);
  for (std::size_t i = 0; i < index && !cursor.atEnd(); ++i) cursor.next();
  return cursor.offset();
}

}  // namespace

SmartComposition::SmartComposition(std::shared_ptr<const CandidateFilter> filter, BopomofoLayout layout)
    : walker_(SmartWalker::withFilter(std::move(filter))), composer_(layout) {}

void SmartComposition::clampCursor() { cursor_ = std::min(cursor_, count()); }

// Ends a marking by moving the cursor back to the anchor, clamped to the reading count, and
// signals it with a beep.
void SmartComposition::endMarking(OperationEffects& effects) {
  if (!anchor_) return;
  cursor_ = std::min(*anchor_, count());
  anchor_.reset();
  effects.beep = true;
}

// ---- Inserting, committing ----

Result<bool> SmartComposition::insertReading(SqliteConnection& model, const std::string& reading,
                                             const SmartOptions& options, OperationEffects& effects) {
  candidates_.clear();
  // With selectionReturnsToEnd every new reading is appended, whatever the cursor position.
  const std::size_t position = options.selectionReturnsToEnd ? count() : cursor_;
  auto inserted = walker_.insertReading(model, position, reading);
  if (!inserted) return std::move(inserted).error();
  // A reading the walker refuses changes nothing but the cleared candidate list and the beep.
  if (!*inserted) {
    effects.beep = true;
    return false;
  }
  cursor_ = position + 1;
  // shiftAtLimit reserves one slot, so with a limit of 20 the composition is committed down to 19
  // readings.
  commitOverflow(options.maxCompletedSyllables, options.shiftAtLimit ? 1 : 0, effects);
  return true;
}

Result<void> SmartComposition::insertPassthroughChar(SqliteConnection& model, std::string_view text,
                                                     const SmartOptions& options, OperationEffects& effects) {
  alignBigrams(options);
  // While a syllable is half-typed, the pass-through character is refused with a beep.
  if (syllableTyped()) {
    effects.beep = true;
    return {};
  }
  // With no readings the text is committed at once and never enters the lattice.
  if (readings().empty()) {
    effects.commit += text;
    return {};
  }
  // Each UTF-8 scalar becomes its own pass-through reading, so "ab" becomes two; a refused scalar
  // only beeps, and the loop goes on with the next one.
  Utf8Cursor cursor(text);
  while (!cursor.atEnd()) {
    const std::size_t from = cursor.offset();
    cursor.next();
    auto inserted =
        insertReading(model, passthroughReading(text.substr(from, cursor.offset() - from)), options, effects);
    if (!inserted) return std::move(inserted).error();
  }
  return {};
}

Result<void> SmartComposition::insertPassthrough(SqliteConnection& model, std::string_view text,
                                                 const SmartOptions& options, OperationEffects& effects) {
  alignBigrams(options);
  // Unlike insertPassthroughChar, any half-typed syllable is discarded, and the whole text becomes
  // one reading.
  composer_.clear();
  candidates_.clear();
  endMarking(effects);
  if (readings().empty()) {
    effects.commit += text;
    return {};
  }
  auto inserted = insertReading(model, passthroughReading(text), options, effects);
  if (!inserted) return std::move(inserted).error();
  return {};
}

Result<void> SmartComposition::completeSyllable(SqliteConnection& model, const SmartOptions& options,
                                                OperationEffects& effects) {
  // With nothing typed, completing a syllable does nothing.
  if (!syllableTyped()) return {};
  const std::size_t position = options.selectionReturnsToEnd ? count() : cursor_;
  auto inserted = walker_.insertReading(model, position, composer_.queryKey());
  if (!inserted) return std::move(inserted).error();
  if (!*inserted) {
    effects.beep = true;  // the syllable stays typed for the user to fix
    return {};
  }
  cursor_ = position + 1;
  composer_.clear();
  candidates_.clear();
  commitOverflow(options.maxCompletedSyllables, options.shiftAtLimit ? 1 : 0, effects);
  return {};
}

// Commits leading segments until at most limit − reserve readings remain. A
// sentence left starting with a blank would show a stray space at the front,
// so such segments follow the committed one out.
void SmartComposition::commitOverflow(std::uint64_t limit, std::uint64_t reserve, OperationEffects& effects) {
  // Nothing is committed while a syllable is half-typed.
  if (syllableTyped()) return;
  // If the limit does not exceed the reserve, the target is 0 and every reading is committed.
  const std::uint64_t target = limit > reserve ? limit - reserve : 0;
  while (count() > target) {
    // A false result means the walker had no segment to give, which ends the loop instead of
    // spinning on it.
    if (!commitFirstSegment(effects)) break;
    while (true) {
      const std::string rest = walker_.composedText();
      if (rest.empty() || rest.front() != ' ') break;
      if (!commitFirstSegment(effects)) break;
    }
  }
  clampCursor();
}

bool SmartComposition::commitFirstSegment(OperationEffects& effects) {
  std::optional<WalkSegment> segment = walker_.popFirstSegment();
  if (!segment) return false;
  effects.commit += segment->text;
  // The cursor and anchor shift left by the committed span, stopping at 0.
  cursor_ -= std::min(cursor_, segment->span);
  if (anchor_) *anchor_ -= std::min(*anchor_, segment->span);
  candidates_.clear();
  return true;
}

void SmartComposition::commitAll(std::string& commit) {
  // visibleText includes the half-typed syllable, so it is committed as well.
  commit += visibleText();
  clear();
}

void SmartComposition::clear() {
  anchor_.reset();
  pendingMarkedPhrase_.reset();
  walker_.clear();
  composer_.clear();
  cursor_ = 0;
  candidates_.clear();
}

void SmartComposition::applySmartOptions(const SmartOptions& options) {
  alignBigrams(options);
  candidates_.clear();
}

std::optional<MarkedPhrase> SmartComposition::takePendingMarkedPhrase() {
  std::optional<MarkedPhrase> taken = std::move(pendingMarkedPhrase_);
  pendingMarkedPhrase_.reset();
  return taken;
}

bool SmartComposition::setCursor(std::size_t index) {
  // A cursor equal to count() is allowed: it is the position after the last reading.
  if (syllableTyped() || index > count()) return false;
  cursor_ = index;
  anchor_.reset();
  candidates_.clear();
  return true;
}

void SmartComposition::setLayout(BopomofoLayout layout) {
  anchor_.reset();
  composer_.setLayout(layout);
  candidates_.clear();
}

// ---- Candidates ----

Result<void, std::string> SmartComposition::openCandidates(std::optional<std::size_t> target,
                                                           const SmartOptions& options, OperationEffects& effects) {
  alignBigrams(options);
  anchor_.reset();
  if (syllableTyped()) {
    effects.beep = true;
    return {};
  }
  candidates_.clear();
  if (readings().empty()) {
    effects.handled = false;
    return {};
  }
  std::size_t position = 0;
  bool atEnd = options.candidateCursorAtEnd;
  // With atEnd, the list comes from nodes ending at the position: target t maps to t + 1, and a
  // cursor at 0 maps to 1. Otherwise a cursor at the end, such as 3 of 3, falls back to the last
  // reading, 2.
  if (target) {
    if (*target >= count()) return Unexpected{std::string("smart candidate target is outside completed readings")};
    position = atEnd ? *target + 1 : *target;
    cursor_ = position;
  } else if (atEnd) {
    position = cursor_ == 0 ? 1 : cursor_;
  } else {
    position = std::min(cursor_, count() - 1);
  }
  showCandidatesAt(position, atEnd, effects);
  return {};
}

void SmartComposition::showCandidatesAt(std::size_t position, bool atEnd, OperationEffects& effects) {
  std::vector<SmartCandidate> list = walker_.candidateNodesAt(position, atEnd);
  // A list of fewer than two candidates offers no choice, so nothing is opened and the user hears
  // a beep.
  if (list.size() < 2) {
    effects.beep = true;
    return;
  }
  candidates_ = std::move(list);
}

Result<void, std::string> SmartComposition::selectCandidate(std::size_t index, const SmartOptions& options) {
  alignBigrams(options);
  if (index >= candidates_.size()) return Unexpected{std::string("smart candidate index is outside the open list")};
  // Copied before the override, which may change the graph the list came from.
  const SmartCandidate chosen = candidates_[index];
  if (!walker_.overrideCandidate(chosen)) {
    return Unexpected{std::string("smart candidate no longer belongs to the graph")};
  }
  if (options.selectionReturnsToEnd) {
    cursor_ = count();
  } else if (!options.candidateCursorAtEnd) {
    // With candidateCursorAtEnd and no return to end, the cursor stays where it was.
    cursor_ = chosen.start + chosen.span;
  }
  clampCursor();
  candidates_.clear();
  return {};
}

// ---- Views ----

std::size_t SmartComposition::textOffsetOfReading(std::size_t index) const {
  // Adds the scalar lengths of segments lying wholly before index; a segment that straddles index
  // adds one scalar per reading, capped at its text length. For "你好" over readings 0–1 and index
  // 1, the result is 1.
  std::size_t offset = 0;
  for (const WalkSegment& segment : walker_.segments()) {
    const std::size_t length = countScalars(segment.text);
    if (segment.start + segment.span <= index) {
      offset += length;
      continue;
    }
    if (segment.start < index) offset += std::min(length, index - segment.start);
    break;
  }
  return offset;
}

std::string SmartComposition::visibleText() const {
  std::string text = walker_.composedText();
  const std::size_t at = byteOffsetOfScalar(text, textOffsetOfReading(cursor_));
  // The half-typed syllable is shown at the cursor, inside the composed text.
  text.insert(at, composer_.displayText());
  return text;
}

std::size_t SmartComposition::cursorTextOffset() const {
  return textOffsetOfReading(cursor_) + countScalars(composer_.displayText());
}

std::optional<MarkedPhrase> SmartComposition::markedPhrase() const {
  if (!anchor_) return std::nullopt;
  // Both ends are clamped to the reading count, so an anchor left past the end cannot produce a
  // span outside the readings.
  const std::size_t start = std::min({cursor_, *anchor_, count()});
  const std::size_t end = std::min(std::max(cursor_, *anchor_), count());
  if (start == end) return std::nullopt;

  MarkedPhrase phrase;
  phrase.readingStart = start;
  phrase.readingSpan = end - start;
  // Reading keys are concatenated without separators, which matches how the lattice keys join
  // readings.
  for (std::size_t i = start; i < end; ++i) phrase.qstring += readings()[i];
  phrase.textStart = textOffsetOfReading(start);
  const std::size_t textEnd = textOffsetOfReading(end);
  // Guards against an end offset that falls before the start, keeping textLength at zero instead
  // of wrapping around.
  phrase.textLength = textEnd > phrase.textStart ? textEnd - phrase.textStart : 0;
  const std::string text = walker_.composedText();
  const std::size_t from = byteOffsetOfScalar(text, phrase.textStart);
  const std::size_t to = byteOffsetOfScalar(text, phrase.textStart + phrase.textLength);
  phrase.text = text.substr(from, to - from);
  return phrase;
}

}  // namespace quillmark
