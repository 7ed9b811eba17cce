// SPDX-License-Identifier: LGPL-2.1-or-later
// mode_toggle.h — the key-event watcher's switch between Chinese and English: a short
// tap of Shift alone, or Ctrl+\ (whose repeats and release are then swallowed).
#pragma once

#include <fcitx/event.h>

#include <chrono>

#include "frontend/fcitx_state.h"

namespace tinkle::frontend {

struct ModeToggleOptions {
  bool shiftTap = true;          // ToggleInputModeWithShift
  bool controlBackslash = true;  // ToggleInputMethodWithControlBackslash
};

// Watches one key event before the input method sees it; marks what it uses.
void watchModeToggleKey(FcitxState& state, fcitx::KeyEvent& event, const ModeToggleOptions& options);

// A Shift tap is short when it lasted at most 300 ms: by the events' time stamps when
// both have one (as unsigned 32-bit milliseconds, so the clock may wrap), else by the
// steady clock.
bool isShortShiftTap(const ShiftPress& press, int releaseTime, std::chrono::steady_clock::time_point now);

}  // namespace tinkle::frontend
