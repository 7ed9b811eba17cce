// What a context shows when it cannot get a session: a missing model, an unusable
// user-data directory. Keys are swallowed and the reason is on the status line.
#include <fcitx-utils/key.h>
#include <fcitx/addonmanager.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/frontend/addon_harness.h"

namespace tinkle::test_support {
namespace {

constexpr std::string_view kFailurePrefix = "Quillmark 無法啟用：";

TEST(AddonFailures, MissingModelSwallowsKeysAndSaysWhy) {
  AddonHarness harness({.withModel = false});
  EXPECT_TRUE(harness.tap(fcitx::Key("s")));
  EXPECT_TRUE(harness.tap(fcitx::Key("Return")));
  EXPECT_EQ(harness.auxDown(), std::string(kFailurePrefix) + "could not open model: No such file or directory");
  EXPECT_EQ(harness.context().committed, "");
  EXPECT_EQ(harness.preedit(), "");
}

TEST(AddonFailures, UnusableUserDataDirectoryGivesAStatusNotACrash) {
  AddonHarness harness;
  std::ofstream(harness.dir().file("blocker")) << "a file where a directory should be";
  ::setenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB", harness.dir().file("blocker/quillmark-user.db").c_str(), 1);
  EXPECT_TRUE(harness.tap(fcitx::Key("s")));
  EXPECT_EQ(harness.auxDown(), std::string(kFailurePrefix) + "Cannot create Quillmark user directory: Not a directory");
  EXPECT_EQ(harness.context().committed, "");
}

TEST(AddonFailures, ReadOnlyUserDataDirectoryGivesAStatusNotACrash) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  AddonHarness harness;
  const std::string locked = harness.dir().file("locked");
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  ::setenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB", (locked + "/quillmark-user.db").c_str(), 1);
  EXPECT_TRUE(harness.tap(fcitx::Key("s")));
  EXPECT_EQ(harness.auxDown().rfind(kFailurePrefix, 0), 0u) << harness.auxDown();
  ::chmod(locked.c_str(), 0700);
}

TEST(AddonFailures, AMissingDictionaryStopsTheAddonFromLoading) {
  AddonHarness harness({.withSimplifiedTable = false});
  EXPECT_EQ(harness.instance().addonManager().addon("marigold-tinkle"), nullptr);
  EXPECT_FALSE(harness.tap(fcitx::Key("s")));
}

}  // namespace
}  // namespace tinkle::test_support
