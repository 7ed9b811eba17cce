// SPDX-License-Identifier: LGPL-2.1-or-later
// session_setup.h — the configuration each input context's next session is built
// with, and the lazy creation of that session once nothing is being composed.
#pragma once

#include <string_view>

#include "frontend/fcitx_state.h"

namespace tinkle::frontend {

class TinkleConfig;

// The three input methods of the addon ("marigold-tinkle-bopomofo", "-cangjie", "-simplex").
bool isOwnInputMethod(std::string_view uniqueName);

// Rebuilds the state's configuration, paths and enabled collections from the options,
// the input method and the environment; raises configGeneration (and clears the
// status) when any of them changed or the state was never configured. The live
// session is left alone; it is replaced once nothing is being composed.
void configureSession(FcitxState& state, std::string_view inputMethod, const TinkleConfig& options,
                      const SharedDictionaries& dictionaries);

// Creates the session for the current configuration when one is due: nothing is being
// composed and no session was tried for this generation yet. A failure leaves the
// previous session (or none) in place and puts "Quillmark 無法啟用：" and the reason on
// the status line.
void createSessionIfDue(FcitxState& state);

}  // namespace tinkle::frontend
