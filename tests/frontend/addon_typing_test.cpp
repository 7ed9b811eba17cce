// End-to-end typing through Fcitx: the built addon in a real Instance, keys driven
// into a recording input context, on the test model.
#include <gtest/gtest.h>

#include <fcitx-utils/key.h>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

TEST(AddonTyping, SmartBopomofoComposesAndCommitsOnReturn) {
  AddonHarness harness;
  harness.type("su3cl3");
  EXPECT_EQ(harness.preedit(), "你好");
  EXPECT_EQ(harness.context().committed, "");
  harness.type("<Return>");
  EXPECT_EQ(harness.context().committed, "你好");
  EXPECT_EQ(harness.preedit(), "");
}

}  // namespace
}  // namespace tinkle::test_support
