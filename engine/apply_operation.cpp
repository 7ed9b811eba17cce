// apply_operation.cpp — applyOperation: the apply transaction with the real
// operation handlers.
#include "engine/input_session.h"
#include "engine/operation_transaction.h"
#include "engine/table_composition.h"

namespace quillmark {

OperationResult<InputSnapshot> applyOperation(InputSession& session, const InputOperation& operation) {
  static constexpr OperationHandlers kHandlers{dispatchOperation, refreshTableCandidates};
  return runOperationTransaction(session, operation, kHandlers);
}

}  // namespace quillmark
