// SPDX-License-Identifier: LGPL-2.1-or-later
// entry_guard.cpp — reporting a fault caught at an addon entry point.
#include "frontend/entry_guard.h"

#include "frontend/config/log_category.h"
#include "shared/utf8.h"

namespace tinkle::frontend {

void reportEntryFault(FcitxState* state, std::string_view what) noexcept {
  try {
    const std::string message = quillmark::toValidUtf8(what);
    TINKLE_WARN() << "marigold-tinkle: " << message;
    if (state == nullptr) return;
    state->setStatus(message);
  } catch (...) {
    // Out of memory while reporting: nothing more can be done, and nothing may escape.
  }
}

}  // namespace tinkle::frontend
