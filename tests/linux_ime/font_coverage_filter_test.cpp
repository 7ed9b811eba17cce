// SPDX-License-Identifier: LGPL-2.1-or-later
// Needs only the Latin font that scripts/install-deps.sh installs (fonts-dejavu-core);
// nothing here depends on which CJK fonts the machine has.
#include "linux_ime/font_coverage_filter.h"

#include <gtest/gtest.h>

#include <string>

// Fontconfig keeps the configuration it parses on first use for the life of the
// process; the leak checker would report it at exit of every test that draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tinkle::linux_ime {
namespace {

TEST(FontCoverageFilter, JudgesTextsItCanAndRejectsOthersUncached) {
  FontCoverageFilter filter;
  struct Case {
    std::string text;
    bool accepted;
    std::size_t cachedAfter;
  };
  const Case cases[] = {
      {"", true, 0},
      {"\xff", false, 0},
      {"\xff", false, 0},  // asked again: still judged, still not cached
      {std::string("a\0b", 3), false, 0},
      {"\xe4\xb8", false, 0},
      {"Abc", true, 1},
      {"Abc", true, 1},      // answered from the cache
      {"\u0378", false, 2},  // unassigned code point: no font has a glyph
      {"A\u0378", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(filter.accepts(c.text), c.accepted);
    EXPECT_EQ(filter.cachedAnswers(), c.cachedAfter);
  }
}

TEST(FontCoverageFilter, EmptiesTheWholeCacheWhenFull) {
  FontCoverageFilter filter;
  for (std::size_t i = 0; i < FontCoverageFilter::kMaxCachedAnswers; ++i) {
    ASSERT_TRUE(filter.accepts("w" + std::to_string(i)));
  }
  EXPECT_EQ(filter.cachedAnswers(), FontCoverageFilter::kMaxCachedAnswers);
  EXPECT_TRUE(filter.accepts("w0"));  // a cached text does not count as new
  EXPECT_EQ(filter.cachedAnswers(), FontCoverageFilter::kMaxCachedAnswers);
  EXPECT_TRUE(filter.accepts("new"));
  EXPECT_EQ(filter.cachedAnswers(), 1u);
}

// The filters of a process share the font map and the answers while one of them
// lives; once the last is gone the next starts afresh.
TEST(FontCoverageFilter, FiltersShareAnswersWhileOneLives) {
  {
    FontCoverageFilter first;
    EXPECT_TRUE(first.accepts("x"));
    FontCoverageFilter second;
    EXPECT_EQ(second.cachedAnswers(), 1u);
    EXPECT_FALSE(second.accepts("\u0378"));
    EXPECT_EQ(first.cachedAnswers(), 2u);
  }
  FontCoverageFilter third;
  EXPECT_EQ(third.cachedAnswers(), 0u);
  EXPECT_TRUE(third.accepts("x"));
}

}  // namespace
}  // namespace tinkle::linux_ime
