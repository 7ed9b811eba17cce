// SPDX-License-Identifier: LGPL-2.1-or-later
// When a context's session is built and replaced: option changes, retries after a
// failure, the configuration tool, and the panel's layout and click behaviours.
#include <fcitx-config/rawconfig.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/log.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/inputpanel.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/frontend/addon_harness.h"
#include "tests/support/model_fixture.h"

namespace tinkle::test_support {
namespace {

using Words = std::vector<std::string>;

TEST(AddonSessions, ALayoutChangeReachesTypingOnceTheCompositionEnds) {
  AddonHarness harness;
  harness.type("su3");
  harness.reloadOptions("BopomofoLayout=ETen\n");
  harness.type("n");  // commits what the Standard session composed; an ETen one takes over
  EXPECT_EQ(harness.context().committed, "你");
  harness.type("e3<Return>");
  EXPECT_EQ(harness.context().committed, "你你");
}

TEST(AddonSessions, AFailedSessionIsRetriedOnlyAfterAnOptionChange) {
  AddonHarness harness({.withModel = false});
  harness.tap(fcitx::Key("s"));
  TempDir modelDir;
  std::filesystem::copy_file(buildTestModel(modelDir), harness.dataDir() + "/smart-mandarin.db");
  harness.type("su3<Return>");
  EXPECT_EQ(harness.context().committed, "");  // same generation: no new attempt
  harness.reloadOptions("[SmartMandarin]\nUseBigrams=False\n");
  harness.type("su3<Return>");
  EXPECT_EQ(harness.context().committed, "你");
  EXPECT_EQ(harness.auxDown(), "");
}

// A daemon at its default level shows each session it creates, on an info line of
// the addon's own category, which can silence it on its own.
TEST(AddonSessions, TheActiveCoreLineIsAnInfoLineOfTheAddonsCategory) {
  std::ostringstream log;
  fcitx::Log::setLogStream(log);
  AddonHarness harness;
  harness.type("su3<Return>");
  fcitx::Log::setLogRule("marigold-tinkle=3");
  harness.reloadOptions("[SmartMandarin]\nUseBigrams=False\n");
  harness.type("su3<Return>");  // a second session, its line silenced
  fcitx::Log::setLogRule("");
  fcitx::Log::setLogStream(std::cerr);
  EXPECT_EQ(harness.context().committed, "你你");
  std::istringstream lines(log.str());
  Words coreLines;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("] Tinkle active core: Quillmark") != std::string::npos) coreLines.push_back(line.substr(0, 1));
  }
  EXPECT_EQ(coreLines, Words{"I"}) << log.str();
}

TEST(AddonSessions, TheConfigurationToolChangesTypingAndTheFile) {
  AddonHarness harness;
  fcitx::RawConfig tree;
  tree.setValueByPath("General/TraditionalToSimplified", "True");
  harness.engine().setConfig(tree);
  harness.type("ap7<Return>");
  EXPECT_EQ(harness.context().committed, "们");
  fcitx::RawConfig shown;
  harness.engine().getConfig()->save(shown);
  EXPECT_EQ(*shown.valueByPath("General/TraditionalToSimplified"), "True");
  std::ifstream file(std::string(std::getenv("FCITX_CONFIG_HOME")) + "/conf/marigold-tinkle.conf");
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("TraditionalToSimplified=True"), std::string::npos) << written;
}

TEST(AddonSessions, HorizontalListsMoveTheHighlightWithLeftAndRight) {
  AddonHarness harness({.options = "CandidateWindowStyle=Horizontal\n"});
  harness.type("jp6<Down>");
  ASSERT_EQ(harness.candidateCursor(), 0);
  harness.type("<Right>");
  EXPECT_EQ(harness.candidateCursor(), 1);
  harness.type("<Left>");
  EXPECT_EQ(harness.candidateCursor(), 0);
}

TEST(AddonSessions, AngleBracketsPageOnlyWhileCandidatesAreShown) {
  AddonHarness harness;
  harness.type("jp6<Down>");
  const Words firstPage = harness.candidates();
  harness.type(">");
  EXPECT_EQ(harness.candidates(), firstPage);  // a single page: paging keeps it
  harness.type("1<Return><less>");             // nothing shown: typed as it is
  EXPECT_EQ(harness.context().committed, firstPage[0] + "<");
}

TEST(AddonSessions, AClickInTheCompositionOpensItsCandidates) {
  AddonHarness harness;
  harness.type("su3cl3");
  ASSERT_TRUE(harness.candidates().empty());
  fcitx::InvokeActionEvent click(fcitx::InvokeActionEvent::Action::LeftClick, 0, &harness.context());
  harness.context().invokeAction(click);
  EXPECT_TRUE(click.filtered());
  EXPECT_FALSE(harness.candidates().empty());
}

TEST(AddonSessions, ResetDiscardsTheComposition) {
  AddonHarness harness;
  harness.type("su3");
  harness.context().reset();
  EXPECT_EQ(harness.preedit(), "");
  harness.type("cl3<Return>");
  EXPECT_EQ(harness.context().committed, "好");
}

TEST(AddonSessions, UnloadingTheAddonDropsCompositionsWithoutCommitting) {
  AddonHarness harness;
  harness.type("jp6<Down>");
  auto list = harness.context().inputPanel().candidateList();
  ASSERT_TRUE(list);
  harness.instance().addonManager().unload();     // the states, and their sessions, go with it
  list->candidate(0).select(&harness.context());  // a word drawn before: ignored
  EXPECT_EQ(harness.context().committed, "");
}

}  // namespace
}  // namespace tinkle::test_support
