// SPDX-License-Identifier: LGPL-2.1-or-later
// script_tokens.h — splits a test script ("su3 <left> S-x") into its
// space-separated tokens; runs of blanks separate like one.
#pragma once

#include <string_view>
#include <vector>

namespace tinkle::test_support {

inline std::vector<std::string_view> scriptTokens(std::string_view script) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = script.find(' ', pos);
    if (end == std::string_view::npos) end = script.size();
    tokens.push_back(script.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

}  // namespace tinkle::test_support
