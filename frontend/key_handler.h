// SPDX-License-Identifier: LGPL-2.1-or-later
// key_handler.h — one key event of a context that uses one of the addon's input
// methods: session creation when due, full-width and English-mode typing, the
// associated-phrase list's keys, and everything else through the Quillmark session.
#pragma once

#include <fcitx/event.h>

#include "frontend/fcitx_state.h"
#include "frontend/typing_sound.h"

namespace tinkle::frontend {

class TinkleConfig;

// Handles the event after the state has been configured for it. Consumed keys are
// filtered and accepted; keys the input method does not use are left unmarked for
// the application.
void handleKeyEvent(FcitxState& state, fcitx::KeyEvent& event, const TinkleConfig& options, SoundContext& sound);

}  // namespace tinkle::frontend
