// SPDX-License-Identifier: LGPL-2.1-or-later
// config_file.h — reading and writing the flat option set in the addon's INI file
// under the Fcitx user configuration directory.
#pragma once

#include "frontend/config/tinkle_config.h"

namespace tinkle::frontend {

inline constexpr char kConfigFile[] = "conf/marigold-tinkle.conf";

// Resets every option to its default, then loads the file (a missing or unreadable
// file leaves the defaults). A stored value an option refuses leaves its default.
void reloadOptions(TinkleConfig& options);

// Writes the whole set to the file atomically. A failure is logged as a warning
// and returned as false; the values stay in force in memory either way.
bool saveOptions(const TinkleConfig& options);

}  // namespace tinkle::frontend
