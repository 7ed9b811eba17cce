// font_check.cpp — start-up probe of the font system through the coverage filter.
#include "frontend/font_check.h"

#include <exception>

#include "linux_ime/font_coverage_filter.h"

namespace tinkle::frontend {

bool canDrawTraditionalChinese() {
  try {
    linux_ime::FontCoverageFilter filter;
    return filter.accepts("中文輸入");
  } catch (const std::exception&) {
    return false;  // no usable font at all
  }
}

}  // namespace tinkle::frontend
