#include "engine/composition/lattice_cache.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using Cache = LatticeCache<int>;

Cache::SharedList listOf(std::vector<int> values) {
  return std::make_shared<const std::vector<int>>(std::move(values));
}

TEST(LatticeCache, KeepsTheFirstListAndEvictsTheOldestKey) {
  Cache cache;
  cache.insertIfAbsent("a", listOf({1}));
  cache.insertIfAbsent("a", listOf({2}));  // present: dropped
  cache.insertIfAbsent("empty", listOf({}));
  EXPECT_EQ(*cache.find("a"), (std::vector<int>{1}));
  EXPECT_TRUE(cache.find("empty")->empty());
  EXPECT_EQ(cache.find("b"), nullptr);

  for (int i = 0; i < 198; ++i) cache.insertIfAbsent("k" + std::to_string(i), listOf({i}));
  ASSERT_EQ(cache.size(), 200u);
  // Looking "a" up does not refresh it: it is still the oldest.
  ASSERT_NE(cache.find("a"), nullptr);
  cache.insertIfAbsent("new", listOf({9}));
  EXPECT_EQ(cache.size(), 200u);
  EXPECT_EQ(cache.find("a"), nullptr);
  EXPECT_EQ(cache.keys().front(), "empty");
  EXPECT_EQ(cache.keys().back(), "new");

  // Copies share the stored lists and change independently.
  Cache copy = cache;
  EXPECT_EQ(copy.find("new"), cache.find("new"));
  copy.clear();
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(*cache.find("new"), (std::vector<int>{9}));
}

}  // namespace
}  // namespace quillmark
