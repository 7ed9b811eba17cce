// SPDX-License-Identifier: LGPL-2.1-or-later
// End-to-end typing through Fcitx: the built addon in a real Instance, keys driven
// into a recording input context, on the test model.
#include <fcitx-utils/key.h>
#include <fcitx/inputpanel.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

using Words = std::vector<std::string>;

TEST(AddonTyping, EveryLayoutTypesTheSameSentence) {
  struct Case {
    std::string layout;
    std::string keys;
  };
  const Case cases[] = {
      {"Standard", "su3cl3"}, {"ETen", "ne3hz3"}, {"ETen26", "nejhzj"}, {"Hsu", "nefhwf"}, {"HanyuPinyin", "ni3hao3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    AddonHarness harness({.options = "BopomofoLayout=" + c.layout + "\n"});
    harness.type(c.keys);
    EXPECT_EQ(harness.preedit(), "你好");
    harness.type("<Return>");
    EXPECT_EQ(harness.context().committed, "你好");
  }
}

TEST(AddonTyping, CandidatesAreChosenBySelectionKeyOrByClick) {
  AddonHarness harness;
  harness.type("5j/ <Down>");  // ㄓㄨㄥ, then the candidate list
  ASSERT_EQ(harness.candidates(), (Words{"中", "忠", "鐘"}));
  harness.type("2<Return>");
  EXPECT_EQ(harness.context().committed, "忠");

  harness.context().committed.clear();
  harness.type("jp6<Down>");  // ㄨㄣˊ
  const Words candidates = harness.candidates();
  ASSERT_GE(candidates.size(), 2u);
  harness.clickCandidate(1);
  harness.type("<Return>");
  EXPECT_EQ(harness.context().committed, candidates[1]);
}

TEST(AddonTyping, StaleCandidateClicksAreIgnored) {
  AddonHarness harness;
  harness.type("jp6<Down>");
  auto list = harness.context().inputPanel().candidateList();
  ASSERT_TRUE(list);
  harness.type("<Down>");  // redraws: the words above belong to an older drawing
  list->candidate(1).select(&harness.context());
  harness.type("<Escape><Escape><Escape>");
  EXPECT_EQ(harness.context().committed, "");
}

TEST(AddonTyping, TableMethodsCommitTheirCharacters) {
  AddonHarness harness;
  harness.switchTo("marigold-tinkle-cangjie");
  harness.type("ab");
  EXPECT_EQ(harness.preedit(), "日月");  // the radicals' key names
  harness.type("<space>");
  EXPECT_EQ(harness.context().committed, "明");

  harness.context().committed.clear();
  harness.switchTo("marigold-tinkle-simplex");
  harness.type("ab");
  ASSERT_EQ(harness.candidates(), (Words{"明", "閒"}));
  harness.type("2");
  EXPECT_EQ(harness.context().committed, "閒");
}

TEST(AddonTyping, SimplifiedOutputConvertsCommits) {
  AddonHarness harness({.options = "TraditionalToSimplified=True\n"});
  harness.type("ap7<Return>");  // ㄇㄣ˙
  EXPECT_EQ(harness.context().committed, "们");
}

TEST(AddonTyping, TheReleaseLeavesThePhraseFeedbackOnShow) {
  AddonHarness harness;
  harness.type("su3cl3<Shift+Left><Shift+Left>");  // marks 你好, a phrase of the model
  harness.send(fcitx::Key("Return"));
  EXPECT_EQ(harness.auxUp(), "詞庫已有：你好");
  harness.send(fcitx::Key("Return"), true);
  EXPECT_EQ(harness.auxUp(), "詞庫已有：你好");
}

// The engine is not asked about releases: with the user database broken between a
// press and its release, only the next press meets the failure.
TEST(AddonTyping, AReleaseIsNotSentToTheEngine) {
  AddonHarness harness;
  harness.type("su3");
  harness.send(fcitx::Key("c"));
  const std::string preedit = harness.preedit();
  std::ofstream(harness.dir().file("user/marigold-tinkle/quillmark-user.db"), std::ios::trunc)
      << std::string(4096, 'x');
  harness.send(fcitx::Key("c"), true);
  EXPECT_EQ(harness.auxDown(), "");
  EXPECT_EQ(harness.preedit(), preedit);
  harness.send(fcitx::Key("l"));
  EXPECT_NE(harness.auxDown(), "");
}

// A key that changes nothing on show sends the client no preedit and the panel no
// redraw; one that changes something does.
TEST(AddonTyping, APanelThatWouldNotChangeIsNotRedrawn) {
  AddonHarness harness;
  harness.context().setCapabilityFlags(fcitx::CapabilityFlag::Preedit);
  harness.type("su3cl3<Home>");
  const std::string preedit = harness.preedit();
  const int updates = harness.context().preeditUpdates;
  harness.type("<Home>");
  EXPECT_EQ(harness.preedit(), preedit);
  EXPECT_EQ(harness.context().preeditUpdates, updates);
  harness.type("<End>");
  EXPECT_EQ(harness.context().preeditUpdates, updates + 1);  // the cursor moved
}

TEST(AddonTyping, KeysTheMethodDoesNotUseReachTheApplication) {
  AddonHarness harness;
  EXPECT_FALSE(harness.tap(fcitx::Key("F1")));
  EXPECT_FALSE(harness.tap(fcitx::Key("Control+a")));
  // GTK's virtual Super and Meta, which Fcitx's normalised key drops.
  EXPECT_FALSE(harness.tap(fcitx::Key(FcitxKey_a, fcitx::KeyStates{fcitx::KeyState::Super2})));
  EXPECT_FALSE(harness.tap(fcitx::Key(FcitxKey_a, fcitx::KeyStates{fcitx::KeyState::Meta})));
  EXPECT_FALSE(harness.tap(fcitx::Key("Return")));  // nothing being composed
  harness.type("su3");
  EXPECT_FALSE(harness.tap(fcitx::Key("F1")));
  EXPECT_EQ(harness.preedit(), "你");
}

}  // namespace
}  // namespace tinkle::test_support
