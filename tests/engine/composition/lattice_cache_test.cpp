// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/lattice_cache.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using Cache = LatticeCache<int>;

Cache::SharedList listOf(std::vector<int> values) {
  return std::make_shared<const std::vector<int>>(std::move(values));
}

TEST(LatticeCache, KeepsTheFirstListAndEvictsTheLeastRecentlyUsedKey) {
  Cache cache;
  cache.insertIfAbsent("a", listOf({1}));
  cache.insertIfAbsent("a", listOf({2}));  // present: dropped
  cache.insertIfAbsent("empty", listOf({}));
  EXPECT_EQ(*cache.find("a"), (std::vector<int>{1}));  // a hit: "a" is now the most recent
  EXPECT_TRUE(cache.find("empty")->empty());           // and now "empty"
  EXPECT_EQ(cache.find("b"), nullptr);

  for (std::size_t i = 2; i < Cache::kCapacity; ++i) cache.insertIfAbsent("k" + std::to_string(i), listOf({0}));
  ASSERT_EQ(cache.size(), Cache::kCapacity);
  ASSERT_NE(cache.find("a"), nullptr);
  cache.insertIfAbsent("new", listOf({9}));
  cache.insertIfAbsent("newer", listOf({8}));
  EXPECT_EQ(cache.size(), Cache::kCapacity);
  // The last hit on "a" saved it: "empty" and "k2", the least recently used, went.
  EXPECT_EQ(cache.find("empty"), nullptr);
  EXPECT_EQ(cache.find("k2"), nullptr);
  EXPECT_NE(cache.find("a"), nullptr);
  EXPECT_EQ(cache.keys().front(), "k3");
  EXPECT_EQ(cache.keys().back(), "a");
}

TEST(LatticeCache, CopiesShareTheStoreUntilOneClears) {
  Cache cache;
  cache.insertIfAbsent("a", listOf({1}));
  Cache copy = cache;
  copy.insertIfAbsent("b", listOf({2}));
  EXPECT_EQ(cache.find("b"), copy.find("b"));
  EXPECT_EQ(cache.size(), 2u);

  copy.clear();
  EXPECT_EQ(copy.size(), 0u);
  copy.insertIfAbsent("c", listOf({3}));
  EXPECT_EQ(cache.find("c"), nullptr);
  EXPECT_EQ(*cache.find("b"), (std::vector<int>{2}));
}

}  // namespace
}  // namespace quillmark
