// SPDX-License-Identifier: LGPL-2.1-or-later
// dispatch.cpp — dispatchOperation: routes each of the 32 operations to its
// handler; the composition operations are carried out here.
#include "engine/session/dispatch.h"

#include <cstddef>
#include <variant>

#include "engine/session/key_dispatch.h"
#include "engine/session/table_composition.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

using Op = InputOperation;

// Smart may first complete the pending syllable and then commits the visible text; its other flags
// are not read. A table method with discardTableCode drops the composition without committing it.
// Otherwise, when asked and the list is non-empty, the highlighted candidate is committed; if not,
// the visible text is.
OperationResult<void> finishComposition(InputSession& session, const Op::FinishComposition& operation,
                                        OperationEffects& effects) {
  const InputMethod method = session.config.method;
  if (method == InputMethod::Smart) {
    // Completion runs only when the composer holds keys. If it fails, the function returns before
    // anything is committed.
    if (operation.completeReading && !session.smart.composer().empty()) {
      auto completed = session.smart.completeSyllable(session.modelConnection(), session.config.smart, effects);
      if (!completed) return OperationError(std::move(completed).error());
    }
    commitVisibleText(session, effects);
    return {};
  }
  if (isTableMethod(method) && operation.discardTableCode) {
    clearComposition(session);
    return {};
  }
  if (operation.selectHighlightedCandidate && !session.candidates.empty()) return commitHighlighted(session, effects);
  commitVisibleText(session, effects);
  return {};
}

// One handler per operation kind; each returns the operation's outcome.
struct Dispatcher {
  InputSession& session;
  OperationEffects& effects;

  // Only the first code point is used: "ab" acts as 'a', and empty text gives U'\0'. A space is
  // routed as the Space key so that it follows key handling.
  OperationResult<void> operator()(const Op::Character& op) {
    Utf8Cursor cursor(op.text);
    const char32_t c = cursor.atEnd() ? U'\0' : cursor.next();
    if (c == U' ') return dispatchKey(session, Key::Space, op.modifiers, effects);
    return dispatchCharacter(session, c, op.modifiers, effects);
  }
  // Under Smart the text is inserted into the composition. Other methods discard the composition,
  // without committing it, and append the text to the commit.
  OperationResult<void> operator()(const Op::DirectText& op) {
    if (session.config.method == InputMethod::Smart) {
      auto inserted =
          session.smart.insertPassthrough(session.modelConnection(), op.text, session.config.smart, effects);
      if (!inserted) return OperationError(std::move(inserted).error());
      resetCandidates(session);
      return {};
    }
    clearComposition(session);
    effects.commit += op.text;
    return {};
  }
  OperationResult<void> operator()(const Op::Key& op) { return dispatchKey(session, op.key, op.modifiers, effects); }
  // The index is page-local and is turned into a list index: page 2, pageSize 9, index 3 selects
  // 21. An index of pageSize or more is refused.
  OperationResult<void> operator()(const Op::Select& op) {
    if (op.index >= session.pageSize) return OperationError::plain("candidate index is not page-local");
    return selectCandidate(session, session.page * session.pageSize + op.index, effects);
  }
  OperationResult<void> operator()(const Op::Page& op) {
    movePage(session, op.delta, effects);
    return {};
  }
  OperationResult<void> operator()(const Op::MoveHighlight& op) {
    moveHighlight(session, op.delta, effects);
    return {};
  }
  OperationResult<void> operator()(const Op::SetMethod& op) { return setMethod(session, op.method, effects); }
  OperationResult<void> operator()(const Op::SetLayout& op) { return setLayout(session, op.layout, effects); }
  OperationResult<void> operator()(const Op::SetProfile& op) {
    session.config.profile = op.profile;
    return {};
  }
  OperationResult<void> operator()(const Op::SetTableOptions& op) {
    setTableOptions(session, op, effects);
    return {};
  }
  OperationResult<void> operator()(const Op::SetBehaviors& op) {
    session.config.behaviors = op.behaviors;
    return {};
  }
  OperationResult<void> operator()(const Op::SetSmartOptions& op) { return setSmartOptions(session, op.options); }
  // The candidate list is reset before the range check, so the reset comes first even when the
  // index is refused.
  OperationResult<void> operator()(const Op::OpenCandidates& op) {
    if (session.config.method != InputMethod::Smart) {
      return OperationError::plain("open_candidates requires Smart Mandarin");
    }
    resetCandidates(session);
    if (op.index >= session.smart.readings().size()) {
      return OperationError::plain("candidate target is outside completed readings");
    }
    return fromPlain(session.smart.openCandidates(static_cast<std::size_t>(op.index), session.config.smart, effects));
  }
  OperationResult<void> operator()(const Op::CloseCandidates&) {
    if (session.config.method != InputMethod::Smart) {
      return OperationError::plain("close_candidates requires Smart Mandarin");
    }
    resetCandidates(session);
    return {};
  }
  OperationResult<void> operator()(const Op::SetLearningOptions& op) { return setLearningOptions(session, op.options); }
  OperationResult<void> operator()(const Op::AddUserPhrase& op) { return addUserPhrase(session, op); }
  OperationResult<void> operator()(const Op::UpdateUserPhrase& op) { return updateUserPhrase(session, op); }
  OperationResult<void> operator()(const Op::RemoveUserPhrase& op) { return removeUserPhrase(session, op); }
  OperationResult<void> operator()(const Op::ReplaceUserPhrases& op) { return replaceUserPhrases(session, op); }
  // The reset is only queued as a pending change; the user data is not touched here.
  OperationResult<void> operator()(const Op::ResetLearning&) {
    session.pendingChanges.push_back(UserDataChange{UserDataChange::ResetLearning{}});
    resetCandidates(session);
    return {};
  }
  OperationResult<void> operator()(const Op::ResetMethodLearning& op) {
    return resetMethodLearning(session, op.method);
  }
  OperationResult<void> operator()(const Op::SaveLearning&) { return {}; }  // every operation writes its learning
  OperationResult<void> operator()(const Op::ImportLegacyUserData& op) { return importLegacyUserData(session, op); }
  OperationResult<void> operator()(const Op::ImportUserData& op) { return importUserData(session, op); }
  // The index may equal the reading count (the cursor after the last reading). A false result from
  // setCursor gives the same error.
  OperationResult<void> operator()(const Op::SetCursor& op) {
    if (session.config.method == InputMethod::Smart && op.index <= session.smart.readings().size() &&
        session.smart.setCursor(static_cast<std::size_t>(op.index))) {
      resetCandidates(session);
      return {};
    }
    return OperationError::plain("cursor is outside the completed reading range");
  }
  // An unchanged value returns before committing. ToggleEnglish below always commits first.
  OperationResult<void> operator()(const Op::SetEnglish& op) {
    if (op.enabled == session.english) return {};
    commitVisibleText(session, effects);
    session.english = op.enabled;
    return {};
  }
  // Only the flag changes; the composition is neither committed nor cleared.
  OperationResult<void> operator()(const Op::SetFullWidth& op) {
    session.fullWidth = op.enabled;
    return {};
  }
  OperationResult<void> operator()(const Op::ToggleFullWidth&) {
    session.fullWidth = !session.fullWidth;
    return {};
  }
  OperationResult<void> operator()(const Op::ToggleEnglish&) {
    commitVisibleText(session, effects);
    session.english = !session.english;
    return {};
  }
  OperationResult<void> operator()(const Op::FinishComposition& op) { return finishComposition(session, op, effects); }
  OperationResult<void> operator()(const Op::Finish&) {
    commitVisibleText(session, effects);
    return {};
  }
  OperationResult<void> operator()(const Op::Reset&) {
    clearComposition(session);
    return {};
  }
};

}  // namespace

// std::visit needs an overload in Dispatcher for every alternative of operation.kind, so a new
// operation kind will not compile until one is added.
OperationResult<void> dispatchOperation(InputSession& session, const InputOperation& operation,
                                        OperationEffects& effects) {
  return std::visit(Dispatcher{session, effects}, operation.kind);
}

}  // namespace quillmark
