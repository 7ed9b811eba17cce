// SPDX-License-Identifier: LGPL-2.1-or-later
// dispatch.h — the handlers behind dispatchOperation (declared with the
// session): the operations that change settings and modes, and those that
// edit user phrases or import user data. Each writes into the operation's
// effects and appends learning changes to pendingChanges; none writes the user
// database or builds the snapshot, which applyOperation does afterwards.
#pragma once

#include "engine/messages/input_operation.h"
#include "engine/messages/operation_effects.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"

namespace quillmark {

// ---- Settings and modes ----

// Another method commits the composition first and takes the new method's
// selection-key count as the page size.
OperationResult<void> setMethod(InputSession& session, InputMethod method, OperationEffects& effects);
// Another layout commits the composition first and gives both composers the layout.
OperationResult<void> setLayout(InputSession& session, BopomofoLayout layout, OperationEffects& effects);
// Stores the options of Cangjie or Simplex as they take effect: clear_on_error
// off under realtime, prefix off for Simplex. Commits first for the active method.
void setTableOptions(InputSession& session, const InputOperation::SetTableOptions& operation,
                     OperationEffects& effects);
OperationResult<void> setSmartOptions(InputSession& session, const SmartOptions& options);
OperationResult<void> setLearningOptions(InputSession& session, const LearningOptions& options);

// ---- User phrases and imports ----

// Adds a user phrase unless the user or the model already has it.
OperationResult<void> addUserPhrase(InputSession& session, const InputOperation::AddUserPhrase& operation);
// Replaces an existing user phrase by another pair that nobody has yet.
OperationResult<void> updateUserPhrase(InputSession& session, const InputOperation::UpdateUserPhrase& operation);
// Removes the pair whether or not it is a user phrase.
OperationResult<void> removeUserPhrase(InputSession& session, const InputOperation::RemoveUserPhrase& operation);
// Replaces the whole phrase list unless it is already equal.
OperationResult<void> replaceUserPhrases(InputSession& session, const InputOperation::ReplaceUserPhrases& operation);
// Smart forgets overrides and bigrams; Cangjie and Simplex their selection counts.
OperationResult<void> resetMethodLearning(InputSession& session, InputMethod method);
// Reads another database file (current format or legacy) into changes.
OperationResult<void> importLegacyUserData(InputSession& session,
                                           const InputOperation::ImportLegacyUserData& operation);
// Replaces the user data by an archive's (resets first, then additions).
OperationResult<void> importUserData(InputSession& session, const InputOperation::ImportUserData& operation);

}  // namespace quillmark
