// SPDX-License-Identifier: LGPL-2.1-or-later
// input_panel.h — draws a SessionView into a context's input panel: the preedit with
// its marked range, the candidate list with clickable words, and the two aux lines.
#pragma once

#include <fcitx/inputcontext.h>

#include <string_view>

#include "frontend/fcitx_state.h"
#include "linux_ime/session_view.h"

namespace tinkle::frontend {

// What a redraw does with the preedit.
enum class PreeditDrawing {
  FromView,   // draws the view's
  KeepShown,  // keeps the one shown, and sends the client no preedit
};

// Redraws the panel from `view`, with the state's status on the lower aux line,
// unless the panel already shows exactly that (then nothing is sent to the client or
// the user interface). A redraw raises the state's panelSerial, so candidate words of
// earlier drawings go stale.
void updateInputPanel(FcitxState& state, const linux_ime::SessionView& view,
                      PreeditDrawing preedit = PreeditDrawing::FromView);

// Clears the preedit, when it still shows `text`, and nothing else of the panel: for
// a text of this addon's left in a panel that another input method now draws.
void withdrawPreedit(fcitx::InputContext& ic, std::string_view text);

// The page size the candidate list uses: the view's, or the number of labels when
// the view gives none, and at least 1.
int candidatePageSize(const linux_ime::SessionView& view);

}  // namespace tinkle::frontend
