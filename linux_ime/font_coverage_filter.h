// SPDX-License-Identifier: LGPL-2.1-or-later
// font_coverage_filter.h — drops candidates the user's fonts cannot draw.
// Asks the font system whether the generic sans-serif font, with its fallbacks,
// has a glyph for every character of a text (language zh-tw), and caches the answers.
// The filters of one process share one font map and one answer cache while any of
// them lives, so a new session maps no font again and starts with warm answers.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace tinkle::linux_ime {

class FontCoverageFilter {
 public:
  // Throws std::runtime_error when the font system is unusable: "Cannot create
  // native font map", "... context", "... layout", or "No usable native font for
  // candidate filtering" when not even the letter A can be drawn.
  FontCoverageFilter();
  FontCoverageFilter(const FontCoverageFilter&) = delete;
  FontCoverageFilter& operator=(const FontCoverageFilter&) = delete;
  ~FontCoverageFilter();

  // True when every character of the text has a glyph; an empty text is kept.
  // Texts it cannot judge (not UTF-8, longer than INT_MAX bytes) are rejected and
  // not cached. Never throws. Safe from several threads (they take turns).
  bool accepts(std::string_view text);

  // Number of cached answers, shared by the process's filters; at most kMaxCachedAnswers.
  std::size_t cachedAnswers() const;

  // The cache is emptied whole before an answer would be stored beyond this.
  static constexpr std::size_t kMaxCachedAnswers = 4096;

 private:
  struct Impl;
  // The live filters' shared part, or a new one.
  static std::shared_ptr<Impl> shared();

  std::shared_ptr<Impl> impl_;
};

}  // namespace tinkle::linux_ime
