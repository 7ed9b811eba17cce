// SPDX-License-Identifier: LGPL-2.1-or-later
// input_session.h — the engine's whole state for one input session, the small
// operations on it that the operation handlers share, and applyOperation, the
// transaction that runs one operation all or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/composition/candidate_filter.h"
#include "engine/composition/smart_composition.h"
#include "engine/composition/syllable_composer.h"
#include "engine/messages/input_operation.h"
#include "engine/messages/input_snapshot.h"
#include "engine/messages/operation_effects.h"
#include "engine/messages/phrase_records.h"
#include "engine/messages/session_config.h"
#include "engine/messages/smart_records.h"
#include "engine/messages/table_options.h"
#include "engine/session/operation_error.h"
#include "engine/storage/model_database.h"
#include "engine/storage/user_data.h"
#include "engine/storage/user_data_change.h"
#include "engine/storage/user_database.h"

namespace quillmark {

// Everything an operation may change. applyOperation copies it before the
// operation and assigns the copy back on failure; the handles of InputSession
// are not part of it. Copies are deep (the walker shares only immutable parts).
struct InputSessionState {
  // A fresh state: nothing composed, no candidates, empty user data, and a
  // Smart composition whose walker asks `filter`.
  InputSessionState(SessionConfig sessionConfig, std::shared_ptr<const CandidateFilter> filter);

  SessionConfig config;
  bool english = false;    // typed characters are committed as typed
  bool fullWidth = false;  // committed text passes through toFullWidthText
  SmartComposition smart;
  SyllableComposer traditionalComposer;  // the Traditional method's syllable
  std::string tableCode;                 // radicals typed in Cangjie or Simplex, as keys
  // The open candidate list of every method, in display order; for Smart the
  // texts of smart.candidates().
  std::vector<std::string> candidates;
  std::string visibleText;  // recomputed by refreshDisplay after every operation
  // Shown instead of the computed text (never for Smart); cleared by resetCandidates.
  std::optional<std::string> displayOverride;
  // Texts of the current table list whose selection may be counted.
  std::unordered_set<std::string> learnableTexts;
  std::size_t page = 0;
  std::size_t highlight = 0;  // row within the shown page
  // Rows per page; never 0, because the snapshot and paging divide by it.
  std::size_t pageSize = 9;
  UserData userData;                           // with the generation and revision it was read at
  std::vector<UserDataChange> pendingChanges;  // learning of the current operation
  bool userDataDirty = false;                  // re-read the user data before the next operation
};

// One session: its state and the three handles it owns.
struct InputSession : InputSessionState {
  InputSession(SessionConfig sessionConfig, ModelDatabase sessionModel, UserDatabase sessionUserDatabase,
               std::shared_ptr<const CandidateFilter> filter)
      : InputSessionState(std::move(sessionConfig), filter),
        model(std::move(sessionModel)),
        userDatabase(std::move(sessionUserDatabase)),
        candidateFilter(std::move(filter)) {}

  SqliteConnection& modelConnection() noexcept { return model.connection(); }

  ModelDatabase model;  // read-only; lent to the walker and the lookups per call
  UserDatabase userDatabase;
  std::shared_ptr<const CandidateFilter> candidateFilter;  // shared with the walker
};

// Runs one operation: request checks, a copy of the state, a re-read of the
// user data when another writer moved its counters (or after our own write),
// dispatch, the learning write with its generation rule, full width and the
// snapshot. On failure the session's state is exactly what it was.
OperationResult<InputSnapshot> applyOperation(InputSession& session, const InputOperation& operation);

// Carries out one operation on the session, writing into `effects` and
// appending learning to pendingChanges; never writes the user database.
// Implemented by the operation dispatch module.
OperationResult<void> dispatchOperation(InputSession& session, const InputOperation& operation,
                                        OperationEffects& effects);

// ---- Shared session operations ----

// Smart: no completed reading and no syllable typed. Other methods: no
// syllable, no table code, no candidates and no display override.
bool isCompositionEmpty(const InputSession& session);
// A key with nothing to do: swallowed with a beep while composing, passed on otherwise.
void flagIfComposing(const InputSession& session, OperationEffects& effects);
// Closes every candidate list and the display override; page and highlight 0.
void resetCandidates(InputSessionState& session);
// Drops the composition of every method; the composers keep their layouts.
void clearComposition(InputSessionState& session);
// Appends `text` (converted when full width is on) to the commit, then clears.
void commitText(InputSessionState& session, std::string_view text, OperationEffects& effects);
// Commits what the user sees: Smart's visible text unconverted (the final
// conversion of applyOperation handles it), otherwise commitText(visibleText).
void commitVisibleText(InputSessionState& session, OperationEffects& effects);
// U+0020 becomes U+3000 and U+0021..U+007E move to U+FF01..U+FF5E; the rest stays.
std::string toFullWidthText(bool enabled, std::string_view text);

// The active method's selection keys: configured, or the layout's or the
// table's default. Plain "invalid dictionary selection keys" for keys that are
// too long, not ASCII or hold a control character.
OperationResult<std::string> tableSelectionKeys(InputSession& session);
// The configured Smart keys, or the layout's Smart default.
std::string smartSelectionKeysOrDefault(const std::optional<std::string>& keys, BopomofoLayout layout);
// The options governing the active method (built-in defaults for the phonetic methods).
TableOptions effectiveTableOptions(const SessionConfig& config);
inline TableOptions effectiveTableOptions(const InputSessionState& session) {
  return effectiveTableOptions(session.config);
}

// Recomputes visibleText, and for Smart the candidate texts and pageSize.
OperationResult<void> refreshDisplay(InputSession& session);
// Page arithmetic; a move on a single page beeps.
void movePage(InputSessionState& session, std::int32_t delta, OperationEffects& effects);
// Highlight arithmetic: clamps with a beep on a single page, wraps across pages.
void moveHighlight(InputSessionState& session, std::int32_t delta, OperationEffects& effects);
// Chooses entry `index` of the whole candidate list, learns a table selection
// when allowed, and commits it (Smart: pins it in the walk instead).
OperationResult<void> selectCandidate(InputSession& session, std::uint64_t index, OperationEffects& effects);

// True for an existing user phrase or model word with this key and text.
OperationResult<bool> phraseExists(InputSession& session, std::string_view qstring, std::string_view text);
// A user phrase at the model's top probability, with the backoff of the most
// probable unigram of "*" (0 without one).
OperationResult<Unigram> newUserPhrase(InputSession& session, std::string_view qstring, std::string_view text);

// What the user sees of the candidate lists, compared around a user-data re-read.
struct CandidateView {
  std::vector<std::string> candidates;
  std::vector<SmartCandidate> smartCandidates;
  std::optional<MarkedPhrase> markedPhrase;
  std::size_t page = 0;
  std::size_t highlight = 0;
  std::size_t pageSize = 0;
};
CandidateView captureCandidateView(const InputSessionState& session);
bool smartViewsEqual(const CandidateView& a, const CandidateView& b);

// The user data as stored now, read in one transaction; the session's copy is untouched.
Result<UserData> readUserDataForExport(InputSession& session);

}  // namespace quillmark
