// SPDX-License-Identifier: LGPL-2.1-or-later
// Focus loss through Fcitx: whatever the client declares, the composition reaches the
// document exactly once, and the engine learns from what it finished.
#include <fcitx-utils/capabilityflags.h>
#include <fcitx/inputpanel.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

using fcitx::CapabilityFlag;
using fcitx::CapabilityFlags;

struct Client {
  const char* name;
  CapabilityFlags flags;
};

// GTK's module declares the preedit without ClientUnfocusCommit; Qt's commits the
// preedit itself; a client without Preedit shows it in Fcitx's panel.
const Client kClients[] = {
    {"preedit", {CapabilityFlag::Preedit, CapabilityFlag::FormattedPreedit}},
    {"preedit and unfocus commit", {CapabilityFlag::Preedit, CapabilityFlag::ClientUnfocusCommit}},
    {"no preedit", CapabilityFlags()},
    {"unfocus commit without preedit", {CapabilityFlag::ClientUnfocusCommit}},
};

// What reaches the document when the context loses the focus: the commits, and the
// preedit when the client commits that itself.
std::string documentAfterFocusLoss(AddonHarness& harness) {
  RecordingContext& ic = harness.context();
  const CapabilityFlags flags = ic.capabilityFlags();
  std::string clientCommit;
  if (flags.test(CapabilityFlag::Preedit) && flags.test(CapabilityFlag::ClientUnfocusCommit)) {
    clientCommit = ic.inputPanel().clientPreedit().toStringForCommit();
  }
  ic.focusOut();
  return ic.committed + clientCommit;
}

TEST(AddonFocus, FocusLossPutsTheCompositionInTheDocumentOnce) {
  struct State {
    const char* name;
    std::string options;
    std::string keys;
    std::string text;
  };
  const State states[] = {
      {"composing", "", "ji3ap7", "我們"},
      {"candidate list open", "", "ji3ap7<Down>", "我們"},
      {"half-typed syllable", "", "ji3a", "我ㄇ"},
      {"traditional, character", "BopomofoMode=Traditional\n", "ji3", "我"},
      {"traditional, reading", "BopomofoMode=Traditional\n", "ji", "ㄨㄛ"},
      {"simplified output", "TraditionalToSimplified=True\n", "ji3ap7", "我们"},
  };
  for (const Client& client : kClients) {
    for (const State& state : states) {
      SCOPED_TRACE(std::string(client.name) + ", " + state.name);
      AddonHarness harness({.options = state.options});
      harness.context().setCapabilityFlags(client.flags);
      harness.type(state.keys);
      EXPECT_EQ(documentAfterFocusLoss(harness), state.text);
      EXPECT_EQ(harness.preedit(), "");
    }
  }
}

// With Simplified output, a client that commits the preedit itself is shown the
// Simplified text; every other preedit is the composition as typed. The table gives
// 們 a form of another byte length, as many of the real table's characters have: the
// marked range and the cursor stay on their characters.
TEST(AddonFocus, AClientThatCommitsThePreeditIsShownItInSimplifiedCharacters) {
  for (const Client& client : kClients) {
    SCOPED_TRACE(client.name);
    AddonHarness harness(
        {.simplifiedTable = "%chardef begin\n們 𫝦\n%chardef end\n", .options = "TraditionalToSimplified=True\n"});
    RecordingContext& ic = harness.context();
    ic.setCapabilityFlags(client.flags);
    harness.type("ap7ji3<Shift+Left>");  // marks 我
    const bool clientCommits =
        client.flags.test(CapabilityFlag::Preedit) && client.flags.test(CapabilityFlag::ClientUnfocusCommit);
    const fcitx::Text& preedit =
        client.flags.test(CapabilityFlag::Preedit) ? ic.inputPanel().clientPreedit() : ic.inputPanel().preedit();
    ASSERT_EQ(preedit.size(), 2u);
    EXPECT_EQ(preedit.stringAt(0), clientCommits ? "𫝦" : "們");
    EXPECT_EQ(preedit.stringAt(1), "我");
    EXPECT_TRUE(preedit.formatAt(1) & fcitx::TextFormatFlag::HighLight);
    EXPECT_EQ(preedit.cursor(), static_cast<int>(preedit.stringAt(0).size()));
  }
}

TEST(AddonFocus, TheEngineLearnsFromACompositionFinishedByFocusLoss) {
  for (const Client& client : kClients) {
    if (client.flags.test(CapabilityFlag::Preedit) && client.flags.test(CapabilityFlag::ClientUnfocusCommit)) {
      continue;  // the client commits; the composition is dropped, not finished
    }
    SCOPED_TRACE(client.name);
    AddonHarness harness;
    harness.context().setCapabilityFlags(client.flags);
    harness.type("5j/ <Down>2");  // ㄓㄨㄥ: the second candidate, 忠
    EXPECT_EQ(documentAfterFocusLoss(harness), "忠");
    harness.context().focusIn();
    harness.type("5j/ ");
    EXPECT_EQ(harness.preedit(), "忠");
  }
}

}  // namespace
}  // namespace tinkle::test_support
