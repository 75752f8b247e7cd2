// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/wait_timing.h"

#include <algorithm>

#include "emulator/text/text_render.h"

namespace emu {

using std::chrono::milliseconds;

std::optional<HostTime> WaitDeadline(std::optional<HostTime> until, HostTime now, HostTime slept, bool recording,
                                     bool unseen) {
  // An until 10 ms after slept moves to 80 ms after it; one 200 ms after stays. A deadline already
  // reached is never put off.
  if (until && *until > now && !recording && unseen) return std::max(*until, slept + kUnseenSleep);
  return until;
}

milliseconds SleepLength(bool cursor, HostTime now, std::optional<HostTime> deadline) {
  // Blinks fall on multiples of kCursorBlink since the clock's epoch, so the remainder gives the
  // time left to the next.
  milliseconds wait =
      cursor ? kCursorBlink - std::chrono::duration_cast<milliseconds>(now.time_since_epoch()) % kCursorBlink
             : 4 * kCursorBlink;
  // Rounded up, so that a sleep does not end just short of the deadline: 2.2 ms left gives 3.
  if (deadline) wait = std::min(wait, std::chrono::ceil<milliseconds>(*deadline - now));
  return std::max(wait, milliseconds(1));
}

}  // namespace emu
