// SPDX-License-Identifier: LGPL-2.1-or-later
// focus_loss.h — a composition whose X Input Method client loses the focus.
// Such a client (GTK's XIM module) has already given the keyboard focus to another
// field when the focus loss arrives, and Xlib hands a commit sent then to the field
// that now has the focus, whose own input context drops it: the text would reach
// neither field. The composition is therefore finished at the focus loss, so the
// text is the one the user saw, and its commit is kept until the same context gets
// the focus back, whatever input method it has by then.
#pragma once

#include <fcitx/event.h>

#include "frontend/fcitx_state.h"

namespace tinkle::frontend {

// Called when the input method is deactivated. True when the event is the focus loss
// of an XIM context while something is composed: the composition is then finished
// and its commit kept, and nothing else may be done to it. (Fcitx's own commit of a
// client preedit at focus loss is switched off by the preedit's format, so the
// addon's is the only one.)
bool holdCompositionOverFocusLoss(FcitxState& state, const fcitx::InputContextEvent& event);

}  // namespace tinkle::frontend
