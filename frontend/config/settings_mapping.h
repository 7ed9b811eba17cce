// SPDX-License-Identifier: LGPL-2.1-or-later
// settings_mapping.h — moving option trees between the flat set (what is stored)
// and the grouped view (what the configuration tool shows and sends back).
#pragma once

#include <fcitx-config/rawconfig.h>

#include "frontend/config/tinkle_config.h"

namespace tinkle::frontend {

// Merges `source` into `destination` leaf by leaf: a node with sub-items merges each
// of them into the same-named sub-item of `destination` (created when missing) and
// leaves the other sub-items alone; a leaf replaces its counterpart whole.
void mergeRawConfig(fcitx::RawConfig& destination, const fcitx::RawConfig& source);

// The flat tree regrouped: each group key moves under its group node (General,
// Phonetic, UserPhrases), whole; other keys stay at the top.
fcitx::RawConfig groupedTree(const fcitx::RawConfig& flat);

// A grouped tree flattened: each group node's keys are merged into the top-level
// keys of the same name (so a group key beats a top-level duplicate) and the group
// nodes are dropped. A missing group leaves its keys as the tree has them.
fcitx::RawConfig flatTree(const fcitx::RawConfig& grouped);

// Resets `view` to its defaults and loads the grouped form of `options` into it.
void fillSettingsView(const TinkleConfig& options, SettingsConfig& view);

// Loads a grouped tree from the configuration tool into `options`, partially: an
// option the tree does not name keeps its value. Call the option corrections and
// save afterwards.
void applySettingsTree(TinkleConfig& options, const fcitx::RawConfig& grouped);

}  // namespace tinkle::frontend
