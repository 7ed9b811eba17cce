// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_transaction.cpp — one operation, all or nothing: request checks,
// the rollback copy, the user-data re-read, dispatch, the learning write with
// its generation rule, full width and the snapshot.
#include "engine/session/operation_transaction.h"

#include <utility>
#include <variant>
#include <vector>

#include "engine/composition/table_lookup.h"
#include "engine/session/session_snapshot.h"
#include "engine/storage/learning_writer.h"
#include "engine/storage/sqlite.h"
#include "engine/storage/user_database.h"
#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

bool isControl(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool isOneNonControlScalar(std::string_view text) {
  if (text.empty() || !isValidUtf8(text)) return false;
  Utf8Cursor cursor(text);
  const char32_t c = cursor.next();
  return cursor.atEnd() && !isControl(c);
}

// The operations that act on the candidate list the user was shown.
bool actsOnShownList(const InputOperation& operation) {
  return std::visit(
      [](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        return std::is_same_v<Kind, InputOperation::Character> || std::is_same_v<Kind, InputOperation::Key> ||
               std::is_same_v<Kind, InputOperation::Select> || std::is_same_v<Kind, InputOperation::Page> ||
               std::is_same_v<Kind, InputOperation::MoveHighlight>;
      },
      operation.kind);
}

bool hadCandidates(const CandidateView& view) { return !view.candidates.empty() || !view.smartCandidates.empty(); }

OperationResult<void> installLearning(InputSession& session, const UserData& data) {
  auto changed = session.smart.walker().setLearning(session.modelConnection(), data, session.config.learning);
  if (!changed) return OperationError(std::move(changed).error());
  if (*changed) session.smart.closeCandidates();
  return {};
}

// Takes over the stored user data after another writer (or our own last write)
// moved it. Answers true when the list the user saw changed under an operation
// that would act on it: that operation is then swallowed with a beep.
OperationResult<bool> rereadUserData(InputSession& session, const InputOperation& operation,
                                     const OperationHandlers& handlers, OperationEffects& effects) {
  const CandidateView before = captureCandidateView(session);
  auto fresh = readUserDataSnapshot(session.userDatabase);
  if (!fresh) return OperationError(std::move(fresh).error());
  if (auto installed = installLearning(session, *fresh); !installed) return installed.error();
  session.userData = std::move(*fresh);
  session.userDataDirty = false;

  const InputMethod method = session.config.method;
  if (isTableMethod(method) && !session.candidates.empty()) {
    OperationEffects scratch = OperationEffects::forOperation();
    if (auto looked = handlers.refreshTableCandidates(session, false, scratch); !looked) return looked.error();
    if (session.candidates == before.candidates) {
      session.page = before.page;
      session.highlight = before.highlight;
    }
  }
  if (method == InputMethod::Smart && hadCandidates(before) && session.smart.candidates().empty()) {
    OperationEffects scratch = OperationEffects::forOperation();
    auto opened = fromPlain(session.smart.openCandidates(std::nullopt, session.config.smart, scratch));
    if (!opened) return opened.error();
  }
  if (auto shown = refreshDisplay(session); !shown) return shown.error();
  if (session.candidates == before.candidates && session.smart.candidates() == before.smartCandidates) {
    session.page = before.page;
    session.highlight = before.highlight;
  }

  const bool sawSomething = hadCandidates(before) || before.markedPhrase.has_value();
  if (!sawSomething || smartViewsEqual(before, captureCandidateView(session)) || !actsOnShownList(operation)) {
    return false;
  }
  resetCandidates(session);
  session.smart.clearMarking();
  effects.beep = true;
  return true;
}

// Enter on a marked Smart range asks for the range as a user phrase.
OperationResult<void> takePhraseRequest(InputSession& session, OperationEffects& effects) {
  std::optional<MarkedPhrase> request = session.smart.takePendingMarkedPhrase();
  if (!request) return {};
  auto exists = phraseExists(session, request->qstring, request->text);
  if (!exists) return exists.error();
  if (*exists) {
    effects.phraseFeedback = PhraseFeedback{request->text, false};
    return {};
  }
  auto phrase = newUserPhrase(session, request->qstring, request->text);
  if (!phrase) return phrase.error();
  session.pendingChanges.push_back(UserDataChange{UserDataChange::InsertPhrase{std::move(*phrase)}});
  effects.phraseFeedback = PhraseFeedback{request->text, true};
  return {};
}

// Writes the operation's learning and the walker's under the generation rule.
OperationResult<void> writeLearning(InputSession& session) {
  std::vector<UserDataChange> changes = std::move(session.pendingChanges);
  session.pendingChanges.clear();
  appendChanges(changes, session.smart.walker().takePendingChanges());
  if (changes.empty()) return {};
  // The install step leaves `userData` alone: the data handed back by the
  // write replaces it in every outcome, and the expected generation is read
  // from it between attempts.
  auto install = [&session](const UserData& data) -> OperationResult<void> {
    if (auto installed = installLearning(session, data); !installed) return installed;
    return refreshDisplay(session);
  };
  auto written = writeLearningChanges(session.userDatabase, session.userData, changes, install);
  if (!written) return std::move(written).error();
  session.userData = std::move(written->userData);
  session.userDataDirty = written->rereadBeforeNextOperation;
  return {};
}

OperationResult<void> runSteps(InputSession& session, const InputOperation& operation,
                               const OperationHandlers& handlers, OperationEffects& effects) {
  auto stored = onUserDatabase(readUserMetadata(session.userDatabase.connection));
  if (!stored) return OperationError(std::move(stored).error());
  bool swallowed = false;
  if (session.userDataDirty || stored->generation != session.userData.generation ||
      stored->revision != session.userData.revision) {
    auto reread = rereadUserData(session, operation, handlers, effects);
    if (!reread) return std::move(reread).error();
    swallowed = *reread;
  }
  if (!swallowed) {
    if (auto done = handlers.dispatch(session, operation, effects); !done) return done;
    if (auto asked = takePhraseRequest(session, effects); !asked) return asked;
  }
  if (auto shown = refreshDisplay(session); !shown) return shown;
  return writeLearning(session);
}

}  // namespace

OperationResult<void> checkOperationRequest(const InputOperation& operation) {
  if (const auto* character = std::get_if<InputOperation::Character>(&operation.kind)) {
    if (!isOneNonControlScalar(character->text)) {
      return OperationError::plain("character text must be one non-control Unicode scalar");
    }
  } else if (const auto* direct = std::get_if<InputOperation::DirectText>(&operation.kind)) {
    if (direct->text.empty() || containsNul(direct->text)) {
      return OperationError::plain("direct text must be nonempty without NUL");
    }
  } else if (const auto* table = std::get_if<InputOperation::SetTableOptions>(&operation.kind)) {
    if (auto valid = validateTableOptions(table->options); !valid) return OperationError::plain(valid.error());
    if (table->method != InputMethod::Cangjie && table->method != InputMethod::Simplex) {
      return OperationError::plain("table options require Cangjie or Simplex");
    }
  }
  return {};
}

OperationResult<InputSnapshot> runOperationTransaction(InputSession& session, const InputOperation& operation,
                                                       const OperationHandlers& handlers) {
  if (auto checked = checkOperationRequest(operation); !checked) return checked.error();
  // The handles are not part of the copy: they are never swapped by an operation.
  InputSessionState saved = session;
  InputSessionState& state = session;
  OperationEffects effects = OperationEffects::forOperation();
  // One read transaction on the model for the whole operation: its queries
  // then share one file lock. It ends before the next operation, so a model
  // replaced on disk is seen then, as before.
  SqliteReadTransaction modelRead(session.modelConnection());
  try {
    if (auto done = runSteps(session, operation, handlers, effects); !done) {
      state = std::move(saved);
      return std::move(done).error();
    }
  } catch (...) {
    state = std::move(saved);
    throw;
  }
  effects.commit = toFullWidthText(session.fullWidth, effects.commit);
  return buildSnapshot(session, std::move(effects));
}

}  // namespace quillmark
