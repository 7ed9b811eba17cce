// SPDX-License-Identifier: LGPL-2.1-or-later
// data_paths.cpp — the model path from the environment.
#include "tools/data_paths.h"

#include <cstdlib>

namespace tinkle::tools {

std::string modelPathIn(const std::string& dataDirectory) { return dataDirectory + "/smart-mandarin.db"; }

std::string modelPathFromEnvironment() {
  const char* directory = std::getenv("MARIGOLD_TINKLE_DATA_DIR");
  return modelPathIn(directory && *directory ? directory : kDefaultDataDirectory);
}

}  // namespace tinkle::tools
