// SPDX-License-Identifier: LGPL-2.1-or-later
// entry_guard.h — keeps exceptions from leaving the addon into Fcitx, whose event
// loop does not expect them: a fault is logged and shown on the context's status line.
#pragma once

#include <exception>
#include <string_view>

#include "frontend/fcitx_state.h"

namespace tinkle::frontend {

// Logs a fault that reached an entry point. With a state (still alive), it also puts
// the message, made valid UTF-8, on the status line.
void reportEntryFault(FcitxState* state, std::string_view what) noexcept;

// Runs an entry point's body for `state` (or for no context, when null). True when
// the body returned, false when it threw and the fault was reported.
template <typename Body>
bool guardEntry(FcitxState* state, Body&& body) noexcept {
  const fcitx::TrackableObjectReference<FcitxState> alive =
      state != nullptr ? state->watch() : fcitx::TrackableObjectReference<FcitxState>();
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    reportEntryFault(alive.get(), error.what());
  } catch (...) {
    reportEntryFault(alive.get(), "unknown error");
  }
  return false;
}

}  // namespace tinkle::frontend
