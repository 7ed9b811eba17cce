// SPDX-License-Identifier: LGPL-2.1-or-later
// font_check.h — the addon's font-coverage filter: whether any installed font can draw
// Traditional Chinese, and the filter kept for the sessions to share.
#pragma once

#include <memory>

#include "linux_ime/font_coverage_filter.h"

namespace tinkle::frontend {

// The process's font-coverage filter, held by the engine for its whole life so that
// every session's filter shares its font map and answers; null when the font system
// is unusable (each session then reports that when it is created).
std::unique_ptr<linux_ime::FontCoverageFilter> keepFontCoverage();

// True when the filter draws a common Traditional Chinese character. Without such a
// font every Chinese candidate is filtered out, so the addon warns at start-up.
bool canDrawTraditionalChinese(linux_ime::FontCoverageFilter* coverage);

}  // namespace tinkle::frontend
