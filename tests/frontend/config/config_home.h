// SPDX-License-Identifier: LGPL-2.1-or-later
// config_home.h — a private Fcitx configuration directory for the whole test
// program, set before Fcitx first resolves its paths, and helpers for the stored file.
#pragma once

#include <fcitx-config/rawconfig.h>

#include <string>
#include <vector>

namespace tinkle::frontend::test {

// The full path of the option file in the private directory.
std::string storedFilePath();

// Removes the option file (whatever it is), so the next reload finds none.
void removeStoredFile();

// Writes `tree` as the option file with Fcitx's INI writer.
void writeStoredTree(const fcitx::RawConfig& tree);

// The option file as Fcitx reads it; empty when there is none.
fcitx::RawConfig readStoredTree();

// A tree holding `value` at each slash-separated path.
fcitx::RawConfig treeOf(std::initializer_list<std::pair<std::string, std::string>> values);

// "path=value" for every leaf, depth first, in the tree's order.
std::string leavesText(const fcitx::RawConfig& tree);

// The "path=value" lines sorted, for comparing trees whose order differs (the INI
// file writes top-level keys before sections).
std::vector<std::string> sortedLeaves(const fcitx::RawConfig& tree);

}  // namespace tinkle::frontend::test
