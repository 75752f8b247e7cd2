// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "backends/window/cursor_blink.h"

namespace emu {
namespace {

HostTime At(int ms) { return HostTime{std::chrono::milliseconds(ms)}; }

// The cursor shows for the first quarter second of each half second; a blink
// is due once the clock is in the other phase than the last drawing showed.
TEST(CursorBlink, IsDueWhenThePhaseDrawnIsNoLongerTheClocks) {
  CursorBlink blink;
  EXPECT_TRUE(blink.DueAt(true, At(1000))) << "never drawn, the cursor is due in its shown phase";
  EXPECT_TRUE(blink.ShowAt(true, At(1100)));
  EXPECT_FALSE(blink.DueAt(true, At(1249)));
  EXPECT_TRUE(blink.DueAt(true, At(1250)));
  EXPECT_TRUE(blink.DueAt(true, At(1499)));
  EXPECT_FALSE(blink.DueAt(true, At(1500))) << "shown again, as drawn";
  EXPECT_FALSE(blink.ShowAt(true, At(1300)));
  EXPECT_FALSE(blink.DueAt(true, At(1499)));
  EXPECT_TRUE(blink.DueAt(true, At(1500)));
}

TEST(CursorBlink, WithoutACursorNothingIsShownOrDue) {
  CursorBlink blink;
  EXPECT_TRUE(blink.ShowAt(true, At(1000)));
  EXPECT_FALSE(blink.ShowAt(false, At(1000)));
  for (const int ms : {1000, 1250, 1500}) EXPECT_FALSE(blink.DueAt(false, At(ms))) << ms;
  // A cursor appearing in its shown phase is due.
  EXPECT_TRUE(blink.DueAt(true, At(1000)));
}

}  // namespace
}  // namespace emu
