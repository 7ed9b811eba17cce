// SPDX-License-Identifier: LGPL-2.1-or-later
// What a context shows when it cannot get a session: a missing model, an unusable
// user-data directory. Keys are swallowed and the reason is on the status line.
#include <fcitx-utils/key.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputpanel.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/frontend/addon_harness.h"
#include "tests/support/unprivileged.h"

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

// Permissions bind only an ordinary user, so these run as one even in a root CI.
TEST(AddonFailures, ReadOnlyUserDataDirectoryGivesAStatusNotACrash) {
  runUnprivileged(
      [] {
        AddonHarness harness;
        const std::string locked = harness.dir().file("locked");
        std::filesystem::create_directory(locked);
        ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
        ::setenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB", (locked + "/quillmark-user.db").c_str(), 1);
        EXPECT_TRUE(harness.tap(fcitx::Key("s")));
        EXPECT_EQ(harness.auxDown(), std::string(kFailurePrefix) + "could not open user database: Permission denied");
        ::chmod(locked.c_str(), 0700);
      },
      fcitxHome().c_str());
}

TEST(AddonFailures, WriteProtectedUserDatabaseStillLearns) {
  runUnprivileged(
      [] {
        AddonHarness harness;
        harness.type("su3<Return>");  // creates the user database
        const std::string original = std::getenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB");
        const std::string locked = harness.dir().file("locked.db");
        std::filesystem::copy_file(original, locked);
        ASSERT_EQ(::chmod(locked.c_str(), 0400), 0);
        ::setenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB", locked.c_str(), 1);
        harness.context().committed.clear();
        harness.type("5j/ <Down>2<Return>");  // a new session on the copy, and a choice it learns
        EXPECT_EQ(harness.auxDown(), "");
        EXPECT_EQ(harness.context().committed, "忠");
        struct stat status {};
        ASSERT_EQ(::stat(locked.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
      },
      fcitxHome().c_str());
}

TEST(AddonFailures, AnErrorThatIsNotUtf8IsShownRepairedAndOutlastsTheRelease) {
  AddonHarness harness;
  harness.type("5j/ <Down>");
  failUserDatabaseWrites(harness.userDatabasePath());
  EXPECT_TRUE(harness.send(fcitx::Key("2")));  // choosing a candidate writes what was learnt
  EXPECT_EQ(harness.auxDown(), "user database query failed: x\uFFFD");
  harness.send(fcitx::Key("2"), true);
  EXPECT_EQ(harness.auxDown(), "user database query failed: x\uFFFD");  // the release leaves the reason on show
}

TEST(AddonFailures, FinishingThatFailsOutsideTheKeyPathKeepsTheAddonWhole) {
  AddonHarness harness;
  harness.type("su3");
  damageSchema(harness.userDatabasePath());
  const std::string shown = "user database query failed: malformed database schema (x\uFFFD) - incomplete input";
  harness.send(fcitx::Key("Control+backslash"));  // the mode-toggle watcher finishes the composition
  EXPECT_EQ(harness.auxDown(), shown);
  EXPECT_EQ(harness.subMode(), "中文");
  harness.switchTo("keyboard-us");  // deactivate finishes it too
  EXPECT_EQ(harness.context().committed, "");
  EXPECT_EQ(harness.auxDown(), shown);
}

// A context whose first commit throws, as a client library's fault would.
class FirstCommitThrows final : public fcitx::InputContext {
 public:
  explicit FirstCommitThrows(fcitx::InputContextManager& manager)
      : fcitx::InputContext(manager, "marigold-tinkle-test") {
    created();
  }
  ~FirstCommitThrows() override { destroy(); }
  const char* frontend() const override { return "marigold-tinkle-test"; }

  std::string committed;

 protected:
  void commitStringImpl(const std::string& text) override {
    if (!failed_) {
      failed_ = true;
      throw std::runtime_error("commit refused");
    }
    committed += text;
  }
  void deleteSurroundingTextImpl(int, unsigned int) override {}
  void forwardKeyImpl(const fcitx::ForwardKeyEvent&) override {}
  void updatePreeditImpl() override {}

 private:
  bool failed_ = false;
};

TEST(AddonFailures, AFaultWhileAResultIsAppliedLeavesTheContextUsable) {
  AddonHarness harness;
  FirstCommitThrows ic(harness.instance().inputContextManager());
  ic.focusIn();
  harness.instance().setCurrentInputMethod(&ic, "marigold-tinkle-bopomofo", true);
  harness.typeInto(ic, "5j/ <Return>");
  EXPECT_EQ(ic.committed, "");
  EXPECT_EQ(ic.inputPanel().auxDown().toString(), "commit refused");
  harness.typeInto(ic, "5j/ <Return>");  // nested-event guard was released by the fault
  EXPECT_EQ(ic.committed, "中");
}

TEST(AddonFailures, AMissingDictionaryStopsTheAddonFromLoading) {
  AddonHarness harness({.withSimplifiedTable = false});
  EXPECT_EQ(harness.instance().addonManager().addon("marigold-tinkle"), nullptr);
  EXPECT_FALSE(harness.tap(fcitx::Key("s")));
}

}  // namespace
}  // namespace tinkle::test_support
