// SPDX-License-Identifier: LGPL-2.1-or-later
// data_directory.h — where the addon finds its shared data files.
#pragma once

#include <string>
#include <string_view>

namespace tinkle::frontend {

constexpr std::string_view kDefaultDataDirectory = "/usr/local/share/marigold-tinkle/data";

// MARIGOLD_TINKLE_DATA_DIR whenever it is set, an empty value included (the files
// are then looked up at the root); otherwise kDefaultDataDirectory. Read anew on
// every call so a changed environment reaches the next session.
std::string dataDirectory();

// dataDirectory() + "/" + name.
std::string dataFile(std::string_view name);

}  // namespace tinkle::frontend
