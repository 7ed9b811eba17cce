// SPDX-License-Identifier: LGPL-2.1-or-later
// session_snapshot.h — describing a session and the effects of the current
// call as the InputSnapshot every successful session call returns.
#pragma once

#include "engine/messages/input_snapshot.h"
#include "engine/messages/operation_effects.h"
#include "engine/session/input_session.h"

namespace quillmark {

// Reads the session and changes nothing. REQUIRES: session.pageSize >= 1.
InputSnapshot buildSnapshot(const InputSessionState& session, OperationEffects effects);

// The snapshot of a call that ran no operation: empty effects, `handled` false.
InputSnapshot snapshotWithoutOperation(const InputSessionState& session);

}  // namespace quillmark
