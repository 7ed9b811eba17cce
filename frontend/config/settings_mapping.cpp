// SPDX-License-Identifier: LGPL-2.1-or-later
// settings_mapping.cpp — regrouping and flattening option trees. The keys of each
// group are taken from what a default group object saves, so the classes stay the
// only list of them.
#include "frontend/config/settings_mapping.h"

#include <string>
#include <vector>

namespace tinkle::frontend {
namespace {

// A group node name in the grouped view and the flat keys that move under it.
struct Group {
  std::string name;
  std::vector<std::string> keys;
};

template <typename GroupConfig>
std::vector<std::string> savedKeys() {
  fcitx::RawConfig saved;
  // A default group object saves every option it holds, so the names of the saved tree's sub-items
  // are exactly the group's keys.
  GroupConfig().save(saved);
  return saved.subItems();
}

// In the order General, Phonetic, UserPhrases.
std::vector<Group> settingsGroups() {
  // Only the path names of the three group options are read from this default view.
  const SettingsConfig view;
  return {{view.general.path(), savedKeys<GeneralConfig>()},
          {view.phonetic.path(), savedKeys<PhoneticConfig>()},
          {view.userPhrases.path(), savedKeys<UserPhrasesConfig>()}};
}

}  // namespace

void mergeRawConfig(fcitx::RawConfig& destination, const fcitx::RawConfig& source) {
  if (!source.hasSubItems()) {
    // A node without sub-items counts as a leaf and replaces its counterpart whole, value
    // included.
    destination = source;
    return;
  }
  for (const std::string& name : source.subItems()) {
    mergeRawConfig(*destination.get(name, true), *source.get(name));
  }
}

fcitx::RawConfig groupedTree(const fcitx::RawConfig& flat) {
  fcitx::RawConfig grouped = flat;
  for (const Group& group : settingsGroups()) {
    for (const std::string& key : group.keys) {
      // The key is copied under "<group>/<key>" before it is removed from the top, so a key absent
      // from `flat` adds nothing to the group.
      if (auto node = flat.get(key)) *grouped.get(group.name + "/" + key, true) = *node;
      grouped.remove(key);
    }
  }
  return grouped;
}

fcitx::RawConfig flatTree(const fcitx::RawConfig& grouped) {
  fcitx::RawConfig flat = grouped;
  for (const Group& group : settingsGroups()) {
    auto groupNode = grouped.get(group.name);
    // A tree without this group leaves the same-named top-level keys as they are.
    if (!groupNode) continue;
    for (const std::string& key : group.keys) {
      if (auto node = groupNode->get(key)) mergeRawConfig(*flat.get(key, true), *node);
    }
    // The group node is removed only after all its keys have been merged out of it.
    flat.remove(group.name);
  }
  return flat;
}

void fillSettingsView(const TinkleConfig& options, SettingsConfig& view) {
  fcitx::RawConfig flat;
  options.save(flat);
  // Resetting first means an option missing from the grouped tree shows its default rather than a
  // value left from the previous view.
  view = SettingsConfig();
  view.load(groupedTree(flat), false);
}

void applySettingsTree(TinkleConfig& options, const fcitx::RawConfig& grouped) {
  // true loads partially, so an option the tool's tree leaves out keeps its current value.
  options.load(flatTree(grouped), true);
}

}  // namespace tinkle::frontend
