// SPDX-License-Identifier: LGPL-2.1-or-later
// The typing-error bell through Fcitx: one per failing key, and none once playing
// failed for want of a device. This binary's ca_context_play stands in for
// libcanberra's (the addon loaded into the process binds to it), so the tests are
// silent and every play is counted.
#include <canberra.h>
#include <fcitx-utils/key.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/frontend/addon_harness.h"

namespace {
int playCount = 0;
int playResult = CA_SUCCESS;
}  // namespace

extern "C" int ca_context_play(ca_context*, std::uint32_t, ...) {
  ++playCount;
  return playResult;
}

namespace tinkle::test_support {
namespace {

class AddonSound : public testing::Test {
 protected:
  void SetUp() override {
    playCount = 0;
    playResult = CA_SUCCESS;
  }
};

TEST_F(AddonSound, AFailingKeyBeepsOnceNotAgainOnItsRelease) {
  AddonHarness harness;
  harness.type("su3");
  damageSchema(harness.userDatabasePath());  // every engine call fails from here on
  playCount = 0;
  EXPECT_TRUE(harness.tap(fcitx::Key("a")));
  EXPECT_EQ(playCount, 1);
}

TEST_F(AddonSound, NoDeviceToPlayOnStopsFurtherTries) {
  AddonHarness harness;
  harness.type("su3");
  playResult = CA_ERROR_NOTFOUND;        // what libcanberra reports without a sound card
  harness.tap(fcitx::Key("Control+a"));  // Ctrl+a while composing: a typing error
  harness.tap(fcitx::Key("Control+a"));
  EXPECT_EQ(playCount, 1);
}

TEST_F(AddonSound, OtherFailuresKeepTrying) {
  AddonHarness harness;
  harness.type("su3");
  playResult = CA_ERROR_DISABLED;  // event sounds switched off, for now
  harness.tap(fcitx::Key("Control+a"));
  harness.tap(fcitx::Key("Control+a"));
  EXPECT_EQ(playCount, 2);
}

TEST_F(AddonSound, TheOptionSilencesTheBell) {
  AddonHarness harness({.options = "PlaySoundOnTypingError=False\n"});
  harness.type("su3");
  harness.tap(fcitx::Key("Control+a"));
  EXPECT_EQ(playCount, 0);
}

}  // namespace
}  // namespace tinkle::test_support
