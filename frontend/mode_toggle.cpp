// SPDX-License-Identifier: LGPL-2.1-or-later
// mode_toggle.cpp — Shift-tap and Ctrl+\ toggles between Chinese and English mode.
#include "frontend/mode_toggle.h"

#include <fcitx-utils/keysym.h>

#include <cstdint>

#include "frontend/session_results.h"

namespace tinkle::frontend {
namespace {

using fcitx::KeyState;

// Holding any of these with Shift stops it from counting as a tap, both at the press and at the
// release.
const fcitx::KeyStates kOtherModifiers{KeyState::Ctrl,  KeyState::Alt,    KeyState::Hyper,
                                       KeyState::Super, KeyState::Super2, KeyState::Meta};
const fcitx::KeyStates kToggleModifiers = kOtherModifiers | KeyState::Shift;

// The modifiers as the client sent them: Fcitx's normalised key drops Super2, Meta
// and Repeat, and Shift from printable keys.
fcitx::KeyStates rawStates(const fcitx::KeyEvent& event) { return event.rawKey().states(); }

void watchShift(FcitxState& state, fcitx::KeyEvent& event, const ModeToggleOptions& options) {
  std::optional<ShiftPress>& pending = state.toggleKeys().pendingShift;
  const fcitx::KeyStates states = rawStates(event);
  if (!options.shiftTap) {
    pending.reset();
    return;
  }
  if (!event.isRelease()) {
    // An auto-repeated Shift is being held down, and Ctrl+Shift and similar chords are not taps,
    // so either one cancels the pending press.
    if (states.test(KeyState::Repeat) || states.testAny(kOtherModifiers)) {
      pending.reset();
    } else if (!pending) {
      pending = ShiftPress{event.time(), std::chrono::steady_clock::now()};
    }
    return;
  }
  if (!pending) return;
  // The press is copied before the reset, so the pending state is cleared whether or not the tap
  // toggles.
  const ShiftPress press = *pending;
  pending.reset();
  if (!states.testAny(kOtherModifiers) && isShortShiftTap(press, event.time(), std::chrono::steady_clock::now())) {
    toggleChineseMode(state);
  }
  // Once a press was pending, its release is filtered whether or not it was short enough to
  // toggle.
  event.filter();
}

void watchBackslash(FcitxState& state, fcitx::KeyEvent& event, const ModeToggleOptions& options) {
  if (state.toggleKeys().controlBackslashLatch) {
    if (event.isRelease()) state.toggleKeys().controlBackslashLatch = false;
    event.filterAndAccept();
    return;
  }
  if ((rawStates(event) & kToggleModifiers) != fcitx::KeyStates(KeyState::Ctrl)) return;
  if (!options.controlBackslash) {
    // With the option off, the chord is still filtered but not accepted.
    event.filter();
    return;
  }
  if (!event.isRelease()) {
    // Toggling can commit text, which may destroy the input context, so the latch is only set when
    // the context still exists.
    auto alive = event.inputContext()->watch();
    toggleChineseMode(state);
    if (alive.isValid()) state.toggleKeys().controlBackslashLatch = true;
  }
  event.filterAndAccept();
}

}  // namespace

// The subtraction is unsigned so that a wrapped clock still works: a press at 4294967200 and a
// release at 100 give 196, which is short. A time stamp of 0 counts as none, and then the steady
// clock decides, with 300 ms still counting as short.
bool isShortShiftTap(const ShiftPress& press, int releaseTime, std::chrono::steady_clock::time_point now) {
  if (releaseTime != 0 && press.eventTime != 0) {
    return static_cast<std::uint32_t>(releaseTime) - static_cast<std::uint32_t>(press.eventTime) < 301;
  }
  return now - press.pressedAt < std::chrono::nanoseconds(300'000'001);
}

void watchModeToggleKey(FcitxState& state, fcitx::KeyEvent& event, const ModeToggleOptions& options) {
  const fcitx::KeySym sym = event.key().sym();
  if (sym == FcitxKey_Shift_L || sym == FcitxKey_Shift_R) {
    watchShift(state, event, options);
    return;
  }
  // Any other key pressed while Shift is down cancels the tap, so Shift+A never toggles. Releases
  // of other keys leave the pending press alone.
  if (!event.isRelease()) state.toggleKeys().pendingShift.reset();
  if (sym == FcitxKey_backslash) watchBackslash(state, event, options);
}

}  // namespace tinkle::frontend
