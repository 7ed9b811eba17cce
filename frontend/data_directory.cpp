// SPDX-License-Identifier: LGPL-2.1-or-later
// data_directory.cpp — the data directory from the environment.
#include "frontend/data_directory.h"

#include <cstdlib>

namespace tinkle::frontend {

std::string dataDirectory() {
  if (const char* value = std::getenv("MARIGOLD_TINKLE_DATA_DIR")) return value;
  return std::string(kDefaultDataDirectory);
}

std::string dataFile(std::string_view name) {
  std::string path = dataDirectory();
  path += '/';
  path += name;
  return path;
}

}  // namespace tinkle::frontend
