// SPDX-License-Identifier: LGPL-2.1-or-later
// Typing on the generated language data, through Fcitx with the addon loaded.
#include <fcitx-utils/key.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/addon_harness.h"

#ifdef TINKLE_REAL_DATA_DIR

namespace tinkle::test_support {
namespace {

// Points the harness at the generated data directory instead of the test model, and passes
// `options` as the text of the options file read at start-up.
HarnessData realData(std::string options = {}) { return {.realDataDir = TINKLE_REAL_DATA_DIR, .options = options}; }

TEST(AddonRealData, EachMethodTypesRealText) {
  struct Case {
    std::string options;
    std::string inputMethod;
    std::string keys;
    std::string committed;
  };
  const Case cases[] = {
      {"", "marigold-tinkle-bopomofo", "su3cl3<Return>", "你好"},
      {"BopomofoLayout=ETen\n", "marigold-tinkle-bopomofo", "ne3hz3<Return>", "你好"},
      {"BopomofoLayout=ETen26\n", "marigold-tinkle-bopomofo", "nejhzj<Return>", "你好"},
      {"BopomofoLayout=Hsu\n", "marigold-tinkle-bopomofo", "nefhwf<Return>", "你好"},
      {"BopomofoLayout=HanyuPinyin\n", "marigold-tinkle-bopomofo", "ni3hao3<Return>", "你好"},
      {"", "marigold-tinkle-bopomofo", "5j/ jp6<Return>", "中文"},
      {"", "marigold-tinkle-cangjie", "hqi ", "我"},
      {"", "marigold-tinkle-simplex", "hi7", "我"},  // seventh of its list
  };
  AddonHarness harness(realData());  // the data loads once; each case reloads the options
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + c.inputMethod + " " + c.keys);
    // Clears the commits each case, so each expectation sees only what its own keys committed.
    harness.context().committed.clear();
    // Rewrites the options file with this case's text, so a layout set by an earlier case is no
    // longer in it.
    harness.reloadOptions(c.options);
    // The method is switched before typing, so the keys reach the one under test.
    harness.switchTo(c.inputMethod);
    harness.type(c.keys);
    EXPECT_EQ(harness.context().committed, c.committed);
  }
}

TEST(AddonRealData, SimplifiedOutputAndAssociatedPhrases) {
  AddonHarness simplified(realData("TraditionalToSimplified=True\n"));
  simplified.type("xu3<Return>");  // ㄌㄧˇ
  EXPECT_EQ(simplified.context().committed, "里");

  AddonHarness traditional(realData("BopomofoMode=Traditional\n"));
  traditional.type("su3");
  // Asserted rather than expected, so that an empty list stops the test before `[0]` is read.
  ASSERT_FALSE(traditional.candidates().empty());
  EXPECT_EQ(traditional.candidates()[0], "你");
  // Picking the first candidate with 1 brings up a new list, which the test reads as associated
  // phrases.
  traditional.type("1");
  ASSERT_FALSE(traditional.candidates().empty());
  const std::string first = traditional.candidates()[0];
  // `rfind` from position 0 returns 0 only when `first` begins with 你.
  EXPECT_EQ(first.rfind("你", 0), 0u) << first;
  traditional.tap(fcitx::Key("Shift+exclam"));
  // The commit holds `first` and nothing before it, so the 你 chosen with 1 was not committed on
  // its own.
  EXPECT_EQ(traditional.context().committed, first);
}

}  // namespace
}  // namespace tinkle::test_support

#endif
