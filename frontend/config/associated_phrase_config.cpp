// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrase_config.cpp — the ordered list of enabled phrase collections.
#include "frontend/config/associated_phrase_config.h"

#include <algorithm>

namespace tinkle::frontend {

std::vector<std::string> enabledCollections(const AssociatedPhraseConfig& config) {
  std::vector<std::string> names;
  for (const fcitx::Option<bool>& option : config.switches) {
    if (*option) names.push_back(option.path());
  }
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned char
  return names;
}

}  // namespace tinkle::frontend
