// SPDX-License-Identifier: LGPL-2.1-or-later
// log_category.h — the addon's own Fcitx log category, "marigold-tinkle", so that
// its lines can be raised or silenced on their own (fcitx5 --verbose=marigold-tinkle=5).
// It lives with the option classes because they are the lowest part of the front end
// and log too.
#pragma once

#include <fcitx-utils/log.h>

namespace tinkle::frontend {

FCITX_DECLARE_LOG_CATEGORY(tinkleLog);

}  // namespace tinkle::frontend

#define TINKLE_INFO() FCITX_LOGC(::tinkle::frontend::tinkleLog, Info)
#define TINKLE_WARN() FCITX_LOGC(::tinkle::frontend::tinkleLog, Warn)
