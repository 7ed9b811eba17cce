// SPDX-License-Identifier: LGPL-2.1-or-later
// session_creation.h — opening a session: the configuration decoded and
// checked, the candidate filter, the model read-only, the user database opened
// or created (or held in memory), the user data read and the first state built.
#pragma once

#include <string_view>

#include "engine/composition/candidate_filter.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"

namespace quillmark {

// The body of both session-opening entries, after the interface has checked its
// slot and text arguments (including the empty model path). An empty
// `configText` is the default configuration. A null `callback` keeps every
// candidate; `context` only travels back to the host. Failures leave nothing
// open; a user-database file created here stays, complete with its schema.
OperationResult<InputSession> createInputSession(std::string_view modelPath, std::string_view configText,
                                                 CandidateCallback callback, void* context);

}  // namespace quillmark
