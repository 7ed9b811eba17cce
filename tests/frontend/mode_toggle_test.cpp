// SPDX-License-Identifier: LGPL-2.1-or-later
// The Shift-tap timing rule on its own: event time stamps when both exist (wrapping
// as unsigned 32-bit milliseconds), else the steady clock.
#include "frontend/mode_toggle.h"

#include <gtest/gtest.h>

#include <string>

namespace tinkle::frontend {
namespace {

using namespace std::chrono_literals;

TEST(ShiftTap, ShortWithinThreeHundredMilliseconds) {
  const auto pressedAt = std::chrono::steady_clock::time_point(10s);
  struct Case {
    int pressTime;
    int releaseTime;
    std::chrono::nanoseconds elapsed;  // steady clock between press and release
    bool isShort;
  };
  const Case cases[] = {
      {1000, 1300, 5s, true},  // the time stamps decide
      {1000, 1301, 0s, false},
      {-100, 200, 5s, true},   // a stamp past 2^31 reads as negative; the difference still counts
      {0, 1200, 300ms, true},  // no stamp on the press: the steady clock decides
      {1000, 0, 300ms + 1ns, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pressTime) + " " + std::to_string(c.releaseTime));
    const ShiftPress press{c.pressTime, pressedAt};
    EXPECT_EQ(isShortShiftTap(press, c.releaseTime, pressedAt + c.elapsed), c.isShort);
  }
}

}  // namespace
}  // namespace tinkle::frontend
