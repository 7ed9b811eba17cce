// SPDX-License-Identifier: LGPL-2.1-or-later
// A composition whose XIM client loses the focus: kept, and committed once when the
// same context gets the focus back, since the client would drop a commit sent while
// another of its fields holds the focus. Other clients get it at the focus loss.
#include <fcitx-utils/capabilityflags.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

TEST(AddonFocusLoss, TheCompositionReachesTheClientOnce) {
  struct Case {
    std::string frontend;
    fcitx::CapabilityFlags capabilities;
    std::string atFocusLoss;  // committed by then
    std::string atFocusReturn;
  };
  const fcitx::CapabilityFlags onTheSpot{fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::FormattedPreedit};
  const Case cases[] = {
      {"xim", fcitx::CapabilityFlags(), "", "你好"},  // Fcitx's default XIM style: Fcitx draws the preedit
      {"xim", onTheSpot, "", "你好"},
      {"dbus", fcitx::CapabilityFlags(), "你好", "你好"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frontend + (c.capabilities ? " with preedit" : ""));
    AddonHarness harness({.frontend = c.frontend});
    harness.context().setCapabilityFlags(c.capabilities);
    harness.type("su3cl3");
    harness.context().focusOut();
    EXPECT_EQ(harness.context().committed, c.atFocusLoss);
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, c.atFocusReturn);
    EXPECT_EQ(harness.preedit(), "");
    harness.type("<Return>");  // nothing is left to commit twice
    harness.context().focusOut();
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, "你好");
  }
}

}  // namespace
}  // namespace tinkle::test_support
