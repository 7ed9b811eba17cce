// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests that each enumerated option's texts read as the enumerator in the same place.
#include "frontend/config/option_choices.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tinkle::frontend {
namespace {

using linux_ime::BopomofoLayout;

TEST(OptionChoices, EveryListedTextAndAnUnknownOne) {
  // Each case gives one text and, for all three readers, the result that text should read as.
  struct Case {
    std::string_view text;
    CandidateWindowStyle style;
    BopomofoMode mode;
    BopomofoLayout layout;
  };
  // Only the column that names a choice matters for that option; the others are the fallback.
  const Case cases[] = {
      {"Vertical", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"Horizontal", CandidateWindowStyle::Horizontal, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"Smart", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"Traditional", CandidateWindowStyle::Vertical, BopomofoMode::Traditional, BopomofoLayout::Standard},
      {"Standard", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"ETen", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Eten},
      {"ETen26", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Eten26},
      {"Hsu", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Hsu},
      {"HanyuPinyin", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::HanyuPinyin},
      {"horizontal", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"traditional", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"Dvorak", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
      {"", CandidateWindowStyle::Vertical, BopomofoMode::Smart, BopomofoLayout::Standard},
  };
  // Each text is fed to all three readers. The matching is exact and case-sensitive, so
  // "horizontal", "traditional", "Dvorak" and "" all read as the fallbacks Vertical, Smart and
  // Standard. "ETen" and "ETen26" read as Eten and Eten26.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(candidateWindowStyleOf(c.text), c.style);
    EXPECT_EQ(bopomofoModeOf(c.text), c.mode);
    EXPECT_EQ(bopomofoLayoutOf(c.text), c.layout);
  }
}

}  // namespace
}  // namespace tinkle::frontend
