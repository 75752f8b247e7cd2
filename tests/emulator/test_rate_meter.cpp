// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "emulator/rate_meter.h"

namespace emu {
namespace {

using std::chrono::milliseconds;

HostTime At(milliseconds ms) { return HostTime(ms); }

// Shows a frame every period from `from` on, before `to`.
void ShowFrames(RateMeter& meter, milliseconds from, milliseconds to, milliseconds period) {
  for (milliseconds at = from; at < to; at += period) meter.FrameShown(At(at));
}

TEST(RateMeter, CountsTheFramesOfTheLastSecondOnceASecondIsMeasured) {
  RateMeter meter;
  meter.Restart(At(milliseconds(0)));
  ShowFrames(meter, milliseconds(0), milliseconds(1000), milliseconds(10));
  EXPECT_EQ(meter.Reached(At(milliseconds(990))), -1) << "less than a second measured";
  EXPECT_EQ(meter.Reached(At(milliseconds(1000))), 100);

  // Faster for half a second: the count is of the second before the last
  // frame, the slow frames it still holds and the fast ones.
  ShowFrames(meter, milliseconds(1000), milliseconds(1500), milliseconds(5));
  EXPECT_EQ(meter.Reached(At(milliseconds(1495))), 50 + 100);
  // A frame a whole second old, the fast one at 1 s, is out of it.
  meter.FrameShown(At(milliseconds(2000)));
  EXPECT_EQ(meter.Reached(At(milliseconds(2000))), 99 + 1);
  // Long after, with one frame a second, one frame.
  for (int second = 3; second < 60; ++second) meter.FrameShown(At(milliseconds(1000 * second)));
  EXPECT_EQ(meter.Reached(At(milliseconds(59000))), 1);
}

TEST(RateMeter, ARestartForgetsTheFramesBeforeItAndWaitsASecondAgain) {
  RateMeter meter;
  meter.Restart(At(milliseconds(0)));
  ShowFrames(meter, milliseconds(0), milliseconds(2000), milliseconds(10));
  ASSERT_EQ(meter.Reached(At(milliseconds(1990))), 100);
  meter.Restart(At(milliseconds(2000)));
  ShowFrames(meter, milliseconds(2000), milliseconds(3000), milliseconds(40));
  EXPECT_EQ(meter.Reached(At(milliseconds(2960))), -1);
  EXPECT_EQ(meter.Reached(At(milliseconds(3000))), 25);
}

// A program waiting for a key and a pause both stop frames; either may
// begin or end inside the other, and a rate change may come in either.
TEST(RateMeter, NoRateIsToldWhileHeldAndTheLastReleaseStartsTheMeasureAgain) {
  RateMeter meter;
  meter.Restart(At(milliseconds(0)));
  ShowFrames(meter, milliseconds(0), milliseconds(2000), milliseconds(10));
  meter.Hold();  // waiting for a key
  EXPECT_EQ(meter.Reached(At(milliseconds(2000))), -1);
  meter.Hold();                           // paused in the wait
  meter.Restart(At(milliseconds(2500)));  // a rate key
  meter.Release(At(milliseconds(3000)));  // the pause lifted, still waiting
  EXPECT_EQ(meter.Reached(At(milliseconds(4000))), -1);
  meter.Release(At(milliseconds(5000)));  // the key comes
  ShowFrames(meter, milliseconds(5000), milliseconds(6000), milliseconds(20));
  EXPECT_EQ(meter.Reached(At(milliseconds(5980))), -1) << "measured afresh from the release";
  EXPECT_EQ(meter.Reached(At(milliseconds(6000))), 50);
}

}  // namespace
}  // namespace emu
