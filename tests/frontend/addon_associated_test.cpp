// SPDX-License-Identifier: LGPL-2.1-or-later
// The associated-phrase list offered after a commit outside Smart mode, through Fcitx.
#include <fcitx-utils/key.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

using Words = std::vector<std::string>;

constexpr const char* kTraditional = "BopomofoMode=Traditional\n";

// Commits 你 in the Traditional phonetic mode, which offers its associated phrases.
void commitNi(AddonHarness& harness) {
  harness.type("su3");
  ASSERT_FALSE(harness.candidates().empty());
  harness.type("1");
  ASSERT_EQ(harness.context().committed, "你");
}

TEST(AddonAssociatedPhrases, ChoosingAPhraseTypesOnlyWhatFollowsTheCommittedCharacter) {
  AddonHarness harness({.options = kTraditional});
  commitNi(harness);
  EXPECT_EQ(harness.candidates(), (Words{"你好", "你們"}));
  EXPECT_EQ(harness.auxUp(), "Shift + 1-9");
  harness.tap(fcitx::Key("Shift+exclam"));  // Shift+1 as the client reports it
  EXPECT_EQ(harness.context().committed, "你好");
  EXPECT_TRUE(harness.candidates().empty());
}

TEST(AddonAssociatedPhrases, ListKeys) {
  struct Case {
    std::string key;
    bool consumed;
    std::string committed;  // after 你
    Words shown;
  };
  const Case cases[] = {
      {"Shift+2", true, "們", {}},              // a digit that arrives with Shift
      {"at", true, "們", {}},                   // the shifted symbol itself
      {"Shift+3", true, "", {"你好", "你們"}},  // past the page: beeps, list stays
      {"Escape", true, "", {}},
      {"BackSpace", false, "", {}},  // closes the list; the application deletes
      {"Down", true, "", {"你好", "你們"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    AddonHarness harness({.options = kTraditional});
    commitNi(harness);
    EXPECT_EQ(harness.tap(fcitx::Key(c.key)), c.consumed);
    EXPECT_EQ(harness.context().committed, "你" + c.committed);
    EXPECT_EQ(harness.candidates(), c.shown);
  }
}

TEST(AddonAssociatedPhrases, ADigitWithoutShiftClosesTheListAndTypes) {
  AddonHarness harness({.options = kTraditional});
  commitNi(harness);
  harness.type("c");  // the list goes away at the first key, which starts a reading
  EXPECT_TRUE(harness.candidates().empty());
  EXPECT_EQ(harness.preedit(), "ㄏ");
  harness.type("l3");  // 好 has one candidate, committed at once
  EXPECT_EQ(harness.context().committed, "你好");
}

TEST(AddonAssociatedPhrases, SensitiveFieldsGetNone) {
  AddonHarness harness({.options = kTraditional});
  harness.context().setCapabilityFlags(
      fcitx::CapabilityFlag::Sensitive);  // Fcitx keeps input methods out of Password fields
  commitNi(harness);
  EXPECT_TRUE(harness.candidates().empty());
}

TEST(AddonAssociatedPhrases, SmartModeOffersNone) {
  AddonHarness harness;
  harness.type("su3<Return>");
  EXPECT_EQ(harness.context().committed, "你");
  EXPECT_TRUE(harness.candidates().empty());
}

TEST(AddonAssociatedPhrases, FullWidthAndSimplifiedOutputApplyToTheChosenPhrase) {
  AddonHarness harness({.options = "BopomofoMode=Traditional\nTraditionalToSimplified=True\n"});
  commitNi(harness);
  harness.tap(fcitx::Key("Shift+2"));
  EXPECT_EQ(harness.context().committed, "你们");
}

}  // namespace
}  // namespace tinkle::test_support
