// SPDX-License-Identifier: LGPL-2.1-or-later
// The mode toggles (Shift tap, Ctrl+\), full width, and the commit when the user
// switches input method, driven through Fcitx with the addon loaded.
#include <fcitx-utils/key.h>
#include <fcitx/inputpanel.h>
#include <gtest/gtest.h>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

// A Shift press and release `heldMs` apart, by the events' time stamps.
void shiftTap(AddonHarness& harness, int heldMs) {
  const fcitx::Key shift("Shift_L");
  harness.send(shift, false, 1000);
  harness.send(fcitx::Key("Shift+Shift_L"), true, 1000 + heldMs);
}

TEST(AddonModes, ShortShiftTapTogglesEnglishAndLongHoldDoesNot) {
  AddonHarness harness;
  EXPECT_EQ(harness.subMode(), "中文");
  shiftTap(harness, 300);
  EXPECT_EQ(harness.subMode(), "英文");
  EXPECT_FALSE(harness.tap(fcitx::Key("a")));  // English: the application types it
  shiftTap(harness, 301);
  EXPECT_EQ(harness.subMode(), "英文");
  shiftTap(harness, 50);
  EXPECT_EQ(harness.subMode(), "中文");
  EXPECT_TRUE(harness.tap(fcitx::Key("a")));

  // Held until the keyboard repeats it, even when released soon after: not a tap.
  // (Right Shift: a left Shift release that the addon lets through is Fcitx's own
  // input-method switch.)
  harness.send(fcitx::Key("Shift_R"), false, 2000);
  harness.send(fcitx::Key(FcitxKey_Shift_R, fcitx::KeyStates{fcitx::KeyState::Repeat}), false, 2200);
  harness.send(fcitx::Key("Shift+Shift_R"), true, 2250);
  EXPECT_EQ(harness.subMode(), "中文");
}

TEST(AddonModes, ShiftUsedAsModifierDoesNotToggle) {
  AddonHarness harness;
  harness.send(fcitx::Key("Shift_L"), false, 1000);
  harness.send(fcitx::Key("Shift+A"), false, 1010);
  harness.send(fcitx::Key("Shift+A"), true, 1020);
  harness.send(fcitx::Key("Shift+Shift_L"), true, 1030);
  EXPECT_EQ(harness.subMode(), "中文");
  harness.send(fcitx::Key("Control+Control_L"), false, 2000);
  harness.send(fcitx::Key("Control+Shift_L"), false, 2010);
  harness.send(fcitx::Key("Control+Shift+Shift_L"), true, 2020);
  EXPECT_EQ(harness.subMode(), "中文");
}

TEST(AddonModes, ControlBackslashTogglesOnceAndCommitsTheComposition) {
  AddonHarness harness;
  harness.type("su3");
  EXPECT_TRUE(harness.send(fcitx::Key("Control+backslash")));
  EXPECT_EQ(harness.subMode(), "英文");
  EXPECT_EQ(harness.context().committed, "你");
  EXPECT_TRUE(harness.send(fcitx::Key("Control+backslash")));  // auto-repeat: swallowed, no toggle
  EXPECT_TRUE(harness.send(fcitx::Key("Control+backslash"), true));
  EXPECT_EQ(harness.subMode(), "英文");
  EXPECT_FALSE(harness.tap(fcitx::Key("Control+Alt+backslash")));
  EXPECT_EQ(harness.subMode(), "英文");
  // Sent with the unshifted symbol, Shift is only in the raw key.
  EXPECT_FALSE(harness.tap(fcitx::Key(FcitxKey_backslash, fcitx::KeyStates{fcitx::KeyState::Ctrl_Shift})));
  EXPECT_EQ(harness.subMode(), "英文");
}

TEST(AddonModes, ControlBackslashReachesTheApplicationWhenItsToggleIsOff) {
  AddonHarness harness({.options = "ToggleInputMethodWithControlBackslash=False\n"});
  EXPECT_FALSE(harness.send(fcitx::Key("Control+backslash")));
  EXPECT_EQ(harness.subMode(), "中文");
}

TEST(AddonModes, ShiftSpaceTogglesFullWidthForEnglishTyping) {
  AddonHarness harness;
  EXPECT_TRUE(harness.send(fcitx::Key("Shift+space")));
  const fcitx::Key autoRepeat(FcitxKey_space, fcitx::KeyStates{fcitx::KeyState::Shift, fcitx::KeyState::Repeat});
  EXPECT_TRUE(harness.send(autoRepeat));  // held down: swallowed without toggling back
  EXPECT_TRUE(harness.send(fcitx::Key("Shift+space"), true));
  harness.send(fcitx::Key("Control+backslash"));
  harness.send(fcitx::Key("Control+backslash"), true);
  harness.type("a <Shift+B>");
  EXPECT_FALSE(harness.tap(fcitx::Key("Control+a")));
  EXPECT_EQ(harness.context().committed, "ａ\u3000Ｂ");
  harness.tap(fcitx::Key("Shift+space"));
  EXPECT_FALSE(harness.tap(fcitx::Key("a")));
  EXPECT_EQ(harness.context().committed, "ａ\u3000Ｂ");
}

TEST(AddonModes, FullWidthCompositionShowsWhatItCommits) {
  AddonHarness harness;
  harness.tap(fcitx::Key("Shift+space"));
  harness.type("su3 cl3<Shift+a>");
  EXPECT_EQ(harness.preedit(), "你\u3000好ａ");
  const fcitx::Text& preedit = harness.context().inputPanel().preedit();
  EXPECT_EQ(preedit.cursor(), static_cast<int>(preedit.toString().size()));
  harness.type("<Return>");
  EXPECT_EQ(harness.context().committed, "你\u3000好ａ");
}

TEST(AddonModes, SwitchingInputMethodCommitsTheComposition) {
  AddonHarness harness;
  harness.type("su3cl3");
  harness.switchTo("keyboard-us");
  EXPECT_EQ(harness.context().committed, "你好");
  EXPECT_EQ(harness.preedit(), "");

  harness.context().committed.clear();
  harness.switchTo("marigold-tinkle-bopomofo");
  harness.type("5j/ ");
  harness.switchTo("marigold-tinkle-cangjie");  // between two of the addon's own methods too
  EXPECT_EQ(harness.context().committed, "中");
  harness.type("ab ");
  EXPECT_EQ(harness.context().committed, "中明");
}

TEST(AddonModes, AClientThatCommitsOnFocusLossIsLeftToCommit) {
  AddonHarness harness;
  harness.context().setCapabilityFlags({fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::ClientUnfocusCommit});
  harness.type("su3");
  harness.context().focusOut();
  harness.switchTo("keyboard-us");
  EXPECT_EQ(harness.context().committed, "");
  EXPECT_EQ(harness.preedit(), "");
}

}  // namespace
}  // namespace tinkle::test_support
