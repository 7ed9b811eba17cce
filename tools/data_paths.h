// SPDX-License-Identifier: LGPL-2.1-or-later
// data_paths.h — where the tool finds the shared model database.
#pragma once

#include <string>

namespace tinkle::tools {

// Used when MARIGOLD_TINKLE_DATA_DIR is unset or empty.
inline constexpr char kDefaultDataDirectory[] = "/usr/local/share/marigold-tinkle/data";

// The data directory followed by "/smart-mandarin.db" (plain concatenation).
std::string modelPathIn(const std::string& dataDirectory);

// The model database of this run, from MARIGOLD_TINKLE_DATA_DIR or the default.
std::string modelPathFromEnvironment();

}  // namespace tinkle::tools
