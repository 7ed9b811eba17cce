// SPDX-License-Identifier: LGPL-2.1-or-later
// Input contexts come and go all day (every text field of every window has one): what
// a context and its session take must all be given back when the context is destroyed.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "tests/frontend/addon_harness.h"
#include "tests/support/heap_in_use.h"

namespace tinkle::test_support {
namespace {

// Each context gets a session, a candidate list, a commit and its associated phrases.
void useContexts(AddonHarness& harness, int count) {
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<RecordingContext> ic = harness.newContext("marigold-tinkle-bopomofo");
    harness.typeInto(*ic, "5j/ <Down>1<Return>");
    ASSERT_EQ(ic->committed, "中") << i;
  }
}

TEST(AddonContexts, CreatingAndDestroyingContextsGivesTheHeapBack) {
  AddonHarness harness;
  // The first contexts fill what the process keeps for good: the shared font answers
  // and the parsed phrase collection.
  useContexts(harness, 5);
  const std::optional<std::size_t> before = heapInUse();
  if (!before) GTEST_SKIP() << "this platform's allocator does not report the bytes in use";
  useContexts(harness, 40);
  const std::size_t afterFew = *heapInUse();
  useContexts(harness, 80);
  const std::size_t afterMany = *heapInUse();
  // A session alone holds far more than this (its SQLite connections and caches), so
  // one kept per context, or anything growing with every context, shows at once.
  constexpr std::size_t kSlack = 16 * 1024;
  EXPECT_LE(afterFew, *before + kSlack) << "before " << *before << ", after 40 contexts " << afterFew;
  EXPECT_LE(afterMany, afterFew + kSlack) << "after 40 contexts " << afterFew << ", after 120 " << afterMany;
}

}  // namespace
}  // namespace tinkle::test_support
