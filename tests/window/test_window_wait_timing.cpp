// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "backends/window/wait_timing.h"

namespace emu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Checks the two steps that decide how long the window's loop sleeps: WaitDeadline may move the
// next deadline later for an unseen window, and SleepLength turns a deadline and the cursor's
// blink into whole milliseconds. Both are given the current time as an argument, so the tables use
// fixed times and nothing really waits.
HostTime At(int ms) { return HostTime{milliseconds(ms)}; }

TEST(WaitTiming, AnUnseenWindowSleepsLongUnlessItRecords) {
  const struct {
    const char* name;
    std::optional<HostTime> until;
    // When the last sleep was, in milliseconds on the same clock as now, which is 1000 in each
    // row. The deadline 1070 lies 80 ms after a sleep at 990; 80 ms after 900 would be 980,
    // earlier than the 1010 that row keeps.
    int slept;
    bool recording, unseen;
    std::optional<HostTime> deadline;
  } cases[] = {
      {"seen", At(1010), 990, false, false, At(1010)},
      {"unseen", At(1010), 990, false, true, At(1070)},
      {"unseen, long after the last sleep", At(1010), 900, false, true, At(1010)},
      {"unseen, recording", At(1010), 990, true, true, At(1010)},
      {"unseen, already due", At(990), 990, false, true, At(990)},
      {"unseen, due now", At(1000), 990, false, true, At(1000)},
      {"unseen, no deadline", std::nullopt, 990, false, true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WaitDeadline(c.until, At(1000), At(c.slept), c.recording, c.unseen), c.deadline) << c.name;
}

TEST(WaitTiming, ASleepEndsAtTheBlinkOrTheDeadline) {
  const HostTime now = At(1100);  // 100 ms into a phase of the blink
  const struct {
    const char* name;
    bool cursor;
    HostTime now;
    std::optional<HostTime> deadline;
    // The nearer of blink and deadline, rounded up and at least 1 ms. Phases last 250 ms, so at
    // 1100 the next blink is at 1250, 150 ms off: a deadline at 1130 comes before it, one at 1400
    // does not.
    milliseconds sleep;
  } cases[] = {
      {"no cursor", false, now, std::nullopt, milliseconds(1000)},
      {"a cursor, as its phase begins", true, At(1000), std::nullopt, milliseconds(250)},
      {"a cursor, within its phase", true, now, std::nullopt, milliseconds(150)},
      {"a cursor, a deadline first", true, now, At(1130), milliseconds(30)},
      {"a cursor, the blink first", true, now, At(1400), milliseconds(150)},
      // Waking before the deadline would only sleep again at once.
      {"a deadline within a millisecond", false, now, now + microseconds(30200), milliseconds(31)},
      {"a deadline passed", false, now, At(1050), milliseconds(1)},
      {"a blink about to come", true, At(1249) + microseconds(500), std::nullopt, milliseconds(1)},
  };
  for (const auto& c : cases) EXPECT_EQ(SleepLength(c.cursor, c.now, c.deadline), c.sleep) << c.name;
}

}  // namespace
}  // namespace emu
