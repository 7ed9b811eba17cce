// SPDX-License-Identifier: LGPL-2.1-or-later
// log_category.cpp — the one definition of the addon's log category.
#include "frontend/config/log_category.h"

namespace tinkle::frontend {

FCITX_DEFINE_LOG_CATEGORY(tinkleLog, "marigold-tinkle");

}  // namespace tinkle::frontend
