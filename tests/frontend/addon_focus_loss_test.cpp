// SPDX-License-Identifier: LGPL-2.1-or-later
// A composition whose XIM client loses the focus: finished then, and its commit sent
// once when the same context gets the focus back, since the client would drop a
// commit sent while another of its fields holds the focus. Other clients get it at
// the focus loss.
#include <fcitx-utils/capabilityflags.h>
#include <fcitx/event.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/inputmethodentry.h>
#include <fcitx/inputpanel.h>
#include <fcitx/text.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// At the focus loss the client may be busy with requests of another field, and a
// preedit that reaches it then can leave it waiting for good: the field's preedit is
// left as drawn, whatever was open, and only the rest of the panel is cleared.
TEST(AddonFocusLoss, TheFieldsPreeditIsLeftAsDrawn) {
  const fcitx::CapabilityFlags onTheSpot{fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::FormattedPreedit};
  struct Case {
    std::string keys;
    std::string shown;
  };
  const Case cases[] = {
      {"su3cl3", "你好"},
      {"su3cl3<Down>", "你好"},  // with the candidate list open
      {"su3c", "你ㄏ"},          // a syllable half typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AddonHarness harness({.frontend = "xim"});
    harness.context().setCapabilityFlags(onTheSpot);
    harness.type(c.keys);
    const int updates = harness.context().preeditUpdates;
    harness.context().focusOut();
    EXPECT_EQ(harness.context().preeditUpdates, updates);
    EXPECT_EQ(harness.preedit(), c.shown);
    EXPECT_TRUE(harness.candidates().empty());
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, c.shown);
    EXPECT_EQ(harness.preedit(), "");
  }
}

// The text is fixed at the focus loss, as a commit then would have sent it, whatever
// another field teaches the engine meanwhile.
TEST(AddonFocusLoss, TheCommitIsTheTextOfTheFocusLoss) {
  struct Case {
    std::string name;
    std::string options;
    std::string keys;       // typed into the XIM field before it loses the focus
    std::string otherKeys;  // typed into another field meanwhile
    std::string otherCommitted;
    std::string atFocusReturn;
  };
  const Case cases[] = {
      {"another field learns", "", "5j/ ", "5j/ <Down>2<Return>", "忠", "中"},       // ㄓㄨㄥ: 中, then 忠 chosen
      {"Simplified output", "TraditionalToSimplified=True\n", "ap7", "", "", "们"},  // ㄇㄣ˙: 們
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddonHarness harness({.options = c.options, .frontend = "xim"});
    harness.type(c.keys);
    harness.context().focusOut();
    std::unique_ptr<RecordingContext> other = harness.newContext("marigold-tinkle-bopomofo");
    harness.typeInto(*other, c.otherKeys);
    EXPECT_EQ(other->committed, c.otherCommitted);
    other->focusOut();
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, c.atFocusReturn);
  }
}

// While the field is away, the commit waits for the focus whatever input method the
// context is given, and the field shows the text as its preedit. A reset drops it.
TEST(AddonFocusLoss, TheCommitWaitsForTheFocus) {
  auto deactivate = [](AddonHarness& harness) {  // for a switch, not a focus loss
    fcitx::InputContextSwitchInputMethodEvent event(fcitx::InputMethodSwitchedReason::Other, "marigold-tinkle-bopomofo",
                                                    &harness.context());
    harness.engine().deactivate(*harness.instance().inputMethodEntry(&harness.context()), event);
  };
  auto reset = [](AddonHarness& harness) {  // direct: Fcitx passes resets on only with the focus
    fcitx::InputContextEvent event(&harness.context(), fcitx::EventType::InputContextReset);
    harness.engine().reset(*harness.instance().inputMethodEntry(&harness.context()), event);
  };
  struct Case {
    std::string name;
    std::function<void(AddonHarness&)> meanwhile;
    std::string shown;  // the preedit meanwhile
    std::string atFocusReturn;
  };
  const Case cases[] = {
      {"nothing", [](AddonHarness&) {}, "你好", "你好"},
      {"switched to the keyboard", [](AddonHarness& harness) { harness.switchTo("keyboard-us"); }, "你好", "你好"},
      {"switched to Cangjie", [](AddonHarness& harness) { harness.switchTo("marigold-tinkle-cangjie"); }, "你好",
       "你好"},
      {"deactivated", deactivate, "你好", "你好"},
      {"options changed", [](AddonHarness& harness) { harness.reloadOptions("[SmartMandarin]\nUseBigrams=False\n"); },
       "你好", "你好"},
      {"reset", reset, "", ""},
  };
  const fcitx::CapabilityFlags onTheSpot{fcitx::CapabilityFlag::Preedit, fcitx::CapabilityFlag::FormattedPreedit};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddonHarness harness({.frontend = "xim"});
    harness.context().setCapabilityFlags(onTheSpot);
    harness.type("su3cl3");
    harness.context().focusOut();
    c.meanwhile(harness);
    EXPECT_EQ(harness.context().committed, "");
    EXPECT_EQ(harness.preedit(), c.shown);
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, c.atFocusReturn);
    EXPECT_EQ(harness.preedit(), "");
    harness.context().focusOut();  // nothing is kept twice
    harness.context().focusIn();
    EXPECT_EQ(harness.context().committed, c.atFocusReturn);
  }
}

// Sent to a context that has another input method by then, the commit is all that
// reaches it: the panel is that input method's, bar the preedit that showed the text.
TEST(AddonFocusLoss, AfterASwitchOnlyTheCommitReachesTheContext) {
  AddonHarness harness({.frontend = "xim"});
  harness.type("su3cl3");
  harness.context().focusOut();
  harness.switchTo("keyboard-us");
  harness.context().inputPanel().setAuxUp(fcitx::Text("drawn by the keyboard"));
  harness.context().focusIn();
  EXPECT_EQ(harness.context().committed, "你好");
  EXPECT_EQ(harness.preedit(), "");
  EXPECT_EQ(harness.auxUp(), "drawn by the keyboard");
}

// A finish that fails at the focus loss shows its error, as any flush does, and
// leaves nothing to send when the focus returns.
TEST(AddonFocusLoss, AFinishThatFailsAtTheFocusLossKeepsNothing) {
  AddonHarness harness({.frontend = "xim"});
  harness.type("su3");
  damageSchema(harness.userDatabasePath());
  harness.context().focusOut();
  const std::string shown = "user database query failed: malformed database schema (x\uFFFD) - incomplete input";
  EXPECT_EQ(harness.auxDown(), shown);
  EXPECT_EQ(harness.preedit(), "");
  harness.context().focusIn();
  EXPECT_EQ(harness.context().committed, "");
  EXPECT_EQ(harness.auxDown(), shown);
}

}  // namespace
}  // namespace tinkle::test_support
