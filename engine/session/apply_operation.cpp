// SPDX-License-Identifier: LGPL-2.1-or-later
// apply_operation.cpp — applyOperation: the apply transaction with the real
// operation handlers.
#include "engine/session/input_session.h"
#include "engine/session/operation_transaction.h"
#include "engine/session/table_composition.h"

namespace quillmark {

OperationResult<InputSnapshot> applyOperation(InputSession& session, const InputOperation& operation) {
  static constexpr OperationHandlers kHandlers{dispatchOperation, refreshTableCandidates};
  return runOperationTransaction(session, operation, kHandlers);
}

}  // namespace quillmark
