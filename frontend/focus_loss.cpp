// SPDX-License-Identifier: LGPL-2.1-or-later
// focus_loss.cpp — keeping an XIM context's composition over a focus loss.
#include "frontend/focus_loss.h"

#include <fcitx/inputcontext.h>

#include <string_view>

#include "frontend/session_results.h"

namespace tinkle::frontend {

bool holdCompositionOverFocusLoss(FcitxState& state, const fcitx::InputContextEvent& event) {
  const fcitx::InputContext& ic = *state.inputContext();
  if (event.type() != fcitx::EventType::InputContextFocusOut || std::string_view(ic.frontend()) != "xim" ||
      state.applying() || !state.session() || state.session()->idle()) {
    return false;
  }
  holdComposition(state);
  return true;
}

}  // namespace tinkle::frontend
