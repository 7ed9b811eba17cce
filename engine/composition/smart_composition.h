// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_composition.h — the Smart mode's editing state: the row of readings the
// walker converts, the syllable being typed, a cursor between readings, a marked
// range, the open candidate list, and what each key does to them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/composition/syllable_composer.h"
#include "engine/composition/walker.h"
#include "engine/json/result.h"
#include "engine/messages/input_operation.h"
#include "engine/messages/operation_effects.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/smart_options.h"
#include "engine/messages/smart_records.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

class CandidateFilter;

// The session owns one composition and hands it every key, character, direct
// text and candidate request of the Smart method; the snapshot reads it back.
//
// Operations write into the operation's effects: they append to `commit`, clear
// `handled` for a key they leave to the host, and set `beep` for a typing error;
// no other flag is touched. Operations that insert or remove readings take the
// model and fail only with its query errors; the candidate operations fail only
// with plain messages. A failed operation may leave a half-done change: the
// session restores its own copy of the state (a composition is a value, and a
// copy is deep).
//
// Invariants: the cursor and the marking anchor never pass the reading count.
class SmartComposition {
 public:
  explicit SmartComposition(std::shared_ptr<const CandidateFilter> filter,
                            BopomofoLayout layout = BopomofoLayout::Standard);

  // ---- Entry points ----

  // Navigation and editing keys; Shift with Left, Right, Home or End marks.
  Result<void> handleKey(SqliteConnection& model, Key key, const Modifiers& modifiers, const SmartOptions& options,
                         OperationEffects& effects);
  // Every typed character the session does not handle itself: layout keys
  // compose syllables; Shift letters and Caps Lock pass through; Control and Alt
  // combinations and other characters become special readings.
  Result<void> inputPunctuation(SqliteConnection& model, char32_t c, const Modifiers& modifiers,
                                const SmartOptions& options, OperationEffects& effects);
  // Direct text: one pass-through reading, or committed at once when there are
  // no readings. Drops the typed syllable.
  Result<void> insertPassthrough(SqliteConnection& model, std::string_view text, const SmartOptions& options,
                                 OperationEffects& effects);
  // Opens the candidate list at the cursor, or at reading `target` (which moves
  // the cursor). Fails with "smart candidate target is outside completed
  // readings" for a target at or past the reading count.
  Result<void, std::string> openCandidates(std::optional<std::size_t> target, const SmartOptions& options,
                                           OperationEffects& effects);
  // Pins entry `index` of the open list. Fails with "smart candidate index is
  // outside the open list" or "smart candidate no longer belongs to the graph".
  Result<void, std::string> selectCandidate(std::size_t index, const SmartOptions& options);
  // Turns the typed syllable into a reading; beeps and keeps it typed when the
  // model has no candidate for it.
  Result<void> completeSyllable(SqliteConnection& model, const SmartOptions& options, OperationEffects& effects);
  void applySmartOptions(const SmartOptions& options);
  // Appends the visible text to `commit` and clears the composition.
  void commitAll(std::string& commit);
  // Back to a new composition; the walker keeps its caches and user data. A
  // marking is dropped without a beep: the keys that reach here (Return,
  // Escape) have ended it already, and the session's own resets are no typing
  // error.
  void clear();
  // The marked phrase a Return left during a marking, taken (and cleared).
  std::optional<MarkedPhrase> takePendingMarkedPhrase();
  // Empties the open candidate list; the session closes it around other work.
  void closeCandidates() noexcept { candidates_.clear(); }
  // Drops the marking anchor and any pending phrase request.
  void clearMarking() noexcept {
    anchor_.reset();
    pendingMarkedPhrase_.reset();
  }
  // Moves the cursor to reading `index` when no syllable is typed and the
  // index is at most the reading count; drops the marking and the open list.
  // False, changing nothing, otherwise.
  bool setCursor(std::size_t index);
  // Switches the composer to `layout` with nothing typed; drops the marking
  // anchor and the open list. The readings stay.
  void setLayout(BopomofoLayout layout);

  // ---- Views ----

  // The walked text with the typed syllable's display at the cursor.
  std::string visibleText() const;
  // The cursor in Unicode scalars of the visible text: after the typed syllable.
  std::size_t cursorTextOffset() const;
  // The marked range; nothing without an anchor or when it is empty.
  std::optional<MarkedPhrase> markedPhrase() const;
  // Unicode scalars of the walked text before reading `index`; a segment the
  // index falls inside counts one scalar per reading, at most its length.
  std::size_t textOffsetOfReading(std::size_t index) const;

  const std::vector<std::string>& readings() const noexcept { return walker_.readings(); }
  std::size_t cursor() const noexcept { return cursor_; }
  std::optional<std::size_t> markingAnchor() const noexcept { return anchor_; }
  const std::vector<SmartCandidate>& candidates() const noexcept { return candidates_; }
  const std::optional<MarkedPhrase>& pendingMarkedPhrase() const noexcept { return pendingMarkedPhrase_; }
  std::vector<WalkSegment> segments() const { return walker_.segments(); }
  // The session installs learning data, takes queued changes and reads the walk.
  SmartWalker& walker() noexcept { return walker_; }
  const SmartWalker& walker() const noexcept { return walker_; }
  // The session switches layouts and reads the typed syllable.
  SyllableComposer& composer() noexcept { return composer_; }
  const SyllableComposer& composer() const noexcept { return composer_; }

 private:
  bool syllableTyped() const { return !composer_.empty(); }
  bool composing() const { return syllableTyped() || !readings().empty(); }
  std::size_t count() const { return readings().size(); }
  void clampCursor();
  void alignBigrams(const SmartOptions& options) { walker_.setUseBigrams(options.useBigrams); }
  void endMarking(OperationEffects& effects);

  Result<void> handleKeyBody(SqliteConnection& model, Key key, const Modifiers& modifiers, const SmartOptions& options,
                             OperationEffects& effects);
  Result<void> markingKey(Key key, OperationEffects& effects);
  Result<void> editingKey(SqliteConnection& model, Key key, const Modifiers& modifiers, const SmartOptions& options,
                          OperationEffects& effects);
  Result<void> insertSpecial(SqliteConnection& model, const std::string& reading, const SmartOptions& options,
                             OperationEffects& effects);
  Result<void> inputOther(SqliteConnection& model, char32_t c, const SmartOptions& options, OperationEffects& effects);

  Result<bool> insertReading(SqliteConnection& model, const std::string& reading, const SmartOptions& options,
                             OperationEffects& effects);
  Result<void> insertPassthroughChar(SqliteConnection& model, std::string_view text, const SmartOptions& options,
                                     OperationEffects& effects);
  // Opens the candidate list of the nodes at `position`; beeps instead when it
  // would offer fewer than two.
  void showCandidatesAt(std::size_t position, bool atEnd, OperationEffects& effects);
  void commitOverflow(std::uint64_t limit, std::uint64_t reserve, OperationEffects& effects);
  bool commitFirstSegment(OperationEffects& effects);

  std::optional<std::size_t> anchor_;
  SmartWalker walker_;
  SyllableComposer composer_;
  std::vector<SmartCandidate> candidates_;
  std::optional<MarkedPhrase> pendingMarkedPhrase_;
  std::size_t cursor_ = 0;
};

}  // namespace quillmark
