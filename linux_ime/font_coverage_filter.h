// font_coverage_filter.h — drops candidates the user's fonts cannot draw.
// Asks the font system whether the generic sans-serif font, with its fallbacks,
// has a glyph for every character of a text (language zh-tw), and caches the answers.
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
  // not cached. Never throws. Writes the cache, so one thread at a time.
  bool accepts(std::string_view text);

  // Number of cached answers; at most kMaxCachedAnswers.
  std::size_t cachedAnswers() const noexcept;

  // The cache is emptied whole before an answer would be stored beyond this.
  static constexpr std::size_t kMaxCachedAnswers = 4096;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tinkle::linux_ime
