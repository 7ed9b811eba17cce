// SPDX-License-Identifier: LGPL-2.1-or-later
// string_options.cpp — enumeration descriptions and the key and wildcard checks.
#include "frontend/config/string_options.h"

#include <bitset>

namespace tinkle::frontend {
namespace {

// The largest accepted key set, matching the limit SelectionKeysConstrain documents.
constexpr std::size_t kMaxSelectionKeys = 32;

// 33 through 126 is printable ASCII without the space (32) and DEL (127), so every accepted byte
// is below 128.
bool isPrintableNonSpace(unsigned char byte) { return byte >= 33 && byte <= 126; }

}  // namespace

void describeChoices(fcitx::RawConfig& config, std::span<const Choice> choices) {
  config.setValueByPath("IsEnum", "True");
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const std::string index = std::to_string(i);
    config.setValueByPath("Enum/" + index, std::string(choices[i].value));
    config.setValueByPath("EnumI18n/" + index, std::string(choices[i].display));
  }
}

bool SelectionKeysConstrain::check(const std::string& keys) const {
  if (keys.empty() || keys.size() > kMaxSelectionKeys) return false;
  // One bit per ASCII code finds duplicates: "1231" fails on its second "1". The printable check
  // runs first, so no byte of 128 or above reaches test, which would throw.
  std::bitset<128> seen;
  for (unsigned char byte : keys) {
    if (!isPrintableNonSpace(byte) || seen.test(byte)) return false;
    seen.set(byte);
  }
  return true;
}

bool WildcardConstrain::check(const std::string& wildcard) const {
  // The char is converted to unsigned char on the call, so a byte of 128 or above fails the check.
  return wildcard.empty() || (wildcard.size() == 1 && isPrintableNonSpace(wildcard[0]));
}

}  // namespace tinkle::frontend
