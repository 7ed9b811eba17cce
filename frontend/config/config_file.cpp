// SPDX-License-Identifier: LGPL-2.1-or-later
// config_file.cpp — the INI file of the flat option set.
#include "frontend/config/config_file.h"

#include <fcitx-config/iniparser.h>
#include <fcitx-config/rawconfig.h>
#include <fcitx-utils/standardpath.h>

#include "frontend/config/log_category.h"

namespace tinkle::frontend {

void reloadOptions(TinkleConfig& options) {
  // Resetting first means an option absent from the file returns to its default instead of keeping
  // the value from an earlier load.
  options = TinkleConfig();
  fcitx::RawConfig tree;
  fcitx::readAsIni(tree, fcitx::StandardPath::Type::PkgConfig, kConfigFile);
  // false asks for a full load, unlike applySettingsTree, which passes true for a partial one.
  options.load(tree, false);
}

bool saveOptions(const TinkleConfig& options) {
  if (fcitx::safeSaveAsIni(options, fcitx::StandardPath::Type::PkgConfig, kConfigFile)) return true;
  TINKLE_WARN() << "Failed to save " << kConfigFile;
  return false;
}

}  // namespace tinkle::frontend
