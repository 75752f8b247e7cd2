// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window waits for input: the emulator's deadline, stretched
// while no one sees the window, and sleeps cut at the cursor's blink.
#pragma once

#include <chrono>
#include <optional>

#include "emulator/backend.h"

namespace emu {

// Each wake costs a frame drawn from cold memory, so an unseen window sleeps
// long: yet under the tenth of a second by which a late frame is still made
// up, with room for a wake that comes late.
constexpr std::chrono::milliseconds kUnseenSleep{80};

// When a wait for until ends, at now. Unseen, a running program's frames
// reach no one: the window sleeps kUnseenSleep from the end of the last
// sleep that ran to its end (slept), and the emulator makes up the frames
// due meanwhile. A recording keeps real time, for a text screen is recorded
// as sampled in it.
std::optional<HostTime> WaitDeadline(std::optional<HostTime> until, HostTime now, HostTime slept, bool recording,
                                     bool unseen);

// How long one sleep at now lasts: to the cursor's next blink, where there
// is a cursor, or else four blinks; never past deadline; at least 1 ms.
std::chrono::milliseconds SleepLength(bool cursor, HostTime now, std::optional<HostTime> deadline);

}  // namespace emu
