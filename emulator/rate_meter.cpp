// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rate_meter.h"

namespace emu {

// Counts frames in a sliding window of one second. FrameShown moves the start of the window
// forward, Reached takes the count from there to the end, and Hold and Release, which must come in
// pairs, suspend the reading.
void RateMeter::FrameShown(HostTime now) {
  // The time just added is itself inside the window, so the loop below stops before it runs off
  // the end.
  frame_times_.push_back(now);
  while (frame_times_[first_in_last_second_] <= now - std::chrono::seconds(1)) ++first_in_last_second_;
  if (first_in_last_second_ > frame_times_.size() / 2) {
    frame_times_.erase(frame_times_.begin(), frame_times_.begin() + static_cast<std::ptrdiff_t>(first_in_last_second_));
    first_in_last_second_ = 0;
  }
}

void RateMeter::Restart(HostTime now) {
  frame_times_.clear();
  first_in_last_second_ = 0;
  measured_from_ = now;
}

void RateMeter::Hold() { ++holds_; }

void RateMeter::Release(HostTime now) {
  --holds_;
  Restart(now);
}

int RateMeter::Reached(HostTime now) const {
  if (holds_ > 0 || now - measured_from_ < std::chrono::seconds(1)) return -1;
  return static_cast<int>(frame_times_.size() - first_in_last_second_);
}

}  // namespace emu
