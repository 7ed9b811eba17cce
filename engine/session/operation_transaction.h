// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_transaction.h — the apply transaction with its two calls into the
// operation handlers passed in, so the transaction itself can be driven with
// handlers of a test's choosing. applyOperation passes the real ones.
#pragma once

#include "engine/messages/input_operation.h"
#include "engine/messages/input_snapshot.h"
#include "engine/messages/operation_effects.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"

namespace quillmark {

struct OperationHandlers {
  // Carries out the operation (dispatchOperation).
  OperationResult<void> (*dispatch)(InputSession&, const InputOperation&, OperationEffects&);
  // Looks the table code up again after a user-data re-read (refreshTableCandidates).
  OperationResult<void> (*refreshTableCandidates)(InputSession&, bool explicitLookup, OperationEffects&);
};

// applyOperation with the given handlers.
OperationResult<InputSnapshot> runOperationTransaction(InputSession& session, const InputOperation& operation,
                                                       const OperationHandlers& handlers);

// The request checks that run before anything is copied; plain messages.
OperationResult<void> checkOperationRequest(const InputOperation& operation);

}  // namespace quillmark
