// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_limit_test.cpp — changed user data may not grow past the limit, but data
// already past it may shrink.
#include "engine/storage/user_data_limit.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/user_data.h"
#include "engine/storage/user_data_result.h"

namespace quillmark {
namespace {

// User data whose export text is exactly `bytes` long.
UserData dataOfSize(std::size_t bytes) {
  UserData data;
  data.phrases = {{"9>KP", "x", -2.0, 0.0}};
  const std::size_t overhead = writeUserDataResult(data).size() - 1;
  data.phrases[0].current = std::string(bytes - overhead, 'x');
  return data;
}

TEST(UserDataLimit, RefusesGrowthPastTheLimitOnly) {
  constexpr std::size_t kLimit = 3u << 20;  // the rule at a smaller size than the real 24 MiB
  const UserData small = dataOfSize(1000);
  const UserData atLimit = dataOfSize(kLimit);
  const UserData over = dataOfSize(kLimit + 1);
  const UserData furtherOver = dataOfSize(kLimit + 2);
  ASSERT_EQ(writeUserDataResult(atLimit).size(), kLimit);
  struct Case {
    const char* name;
    const UserData& before;
    const UserData& after;
    bool accepted;
  };
  const Case cases[] = {
      {"up to the limit", small, atLimit, true},           {"one byte past it", small, over, false},
      {"growing while over it", over, furtherOver, false}, {"shrinking while over it", furtherOver, over, true},
      {"unchanged while over it", over, over, true},       {"back under it", over, small, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<void> checked = checkUserDataSize(c.before, c.after, kLimit);
    EXPECT_EQ(checked.has_value(), c.accepted);
    if (!checked) {
      EXPECT_EQ(checked.error().toString(), "invalid input: user data would exceed 3 MiB");
    }
  }
}

}  // namespace
}  // namespace quillmark
