// SPDX-License-Identifier: LGPL-2.1-or-later
// dispatch_settings.cpp — the operations that change a session's method,
// layout and option groups.
#include <algorithm>
#include <cstddef>

#include "engine/session/dispatch.h"
#include "engine/session/session_validation.h"

namespace quillmark {
namespace {

// The page size is never below 1, even for an empty key list, so page * pageSize + index stays
// meaningful. On an error the caller's changes are already made.
OperationResult<void> takeSelectionKeyCount(InputSession& session) {
  auto keys = tableSelectionKeys(session);
  if (!keys) return std::move(keys).error();
  session.pageSize = std::max<std::size_t>(1, keys->size());
  return {};
}

}  // namespace

// The same method returns at once, without committing.
OperationResult<void> setMethod(InputSession& session, InputMethod method, OperationEffects& effects) {
  if (method == session.config.method) return {};
  commitVisibleText(session, effects);
  session.config.method = method;
  return takeSelectionKeyCount(session);
}

// The traditional composer is rebuilt and the Smart composer given the layout, then the page size
// is taken again.
OperationResult<void> setLayout(InputSession& session, BopomofoLayout layout, OperationEffects& effects) {
  if (layout == session.config.layout) return {};
  commitVisibleText(session, effects);
  session.config.layout = layout;
  session.traditionalComposer = SyllableComposer(layout);
  session.smart.setLayout(layout);
  return takeSelectionKeyCount(session);
}

// Commits only when the options target the active method. realtime forces clearOnError off, and
// Simplex forces prefix off; any method other than Simplex stores into cangjie.
void setTableOptions(InputSession& session, const InputOperation::SetTableOptions& operation,
                     OperationEffects& effects) {
  if (operation.method == session.config.method) commitVisibleText(session, effects);
  TableOptions options = operation.options;
  if (options.realtime) options.clearOnError = false;
  if (operation.method == InputMethod::Simplex) {
    options.prefix = false;
    session.config.simplex = options;
  } else {
    session.config.cangjie = options;
  }
}

// Validation comes before any change, so rejected options leave both the Smart state and the
// config untouched.
OperationResult<void> setSmartOptions(InputSession& session, const SmartOptions& options) {
  if (auto valid = validateSmartOptions(options); !valid) return OperationError::plain(std::move(valid).error());
  session.smart.applySmartOptions(options);
  session.config.smart = options;
  if (session.config.method == InputMethod::Smart) resetCandidates(session);
  return {};
}

// The walker's learning is set first; if that fails, config.learning keeps the old options.
OperationResult<void> setLearningOptions(InputSession& session, const LearningOptions& options) {
  auto changed = session.smart.walker().setLearning(session.modelConnection(), session.userData, options);
  if (!changed) return OperationError(std::move(changed).error());
  session.config.learning = options;
  resetCandidates(session);  // closes the Smart list too, changed or not
  return {};
}

}  // namespace quillmark
