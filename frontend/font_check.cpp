// SPDX-License-Identifier: LGPL-2.1-or-later
// font_check.cpp — start-up probe of the font system through the coverage filter.
#include "frontend/font_check.h"

#include <exception>

namespace tinkle::frontend {

std::unique_ptr<linux_ime::FontCoverageFilter> keepFontCoverage() {
  try {
    return std::make_unique<linux_ime::FontCoverageFilter>();
  } catch (const std::exception&) {
    return nullptr;  // no usable font at all
  }
}

bool canDrawTraditionalChinese(linux_ime::FontCoverageFilter* coverage) {
  return coverage && coverage->accepts("中文輸入");
}

}  // namespace tinkle::frontend
