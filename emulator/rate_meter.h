// SPDX-License-Identifier: GPL-3.0-or-later
// The frame rate a run reaches, for the status the backends show: the
// frames shown over the last second.
#pragma once

#include <cstddef>
#include <vector>

#include "emulator/backend.h"

namespace emu {

class RateMeter {
 public:
  // Notes a frame shown at now; times come in order.
  void FrameShown(HostTime now);
  // Starts the measure afresh from now, as after a change of rate.
  void Restart(HostTime now);
  // While frames stop for a reason of their own (the program waits for a
  // key, the user paused it), no rate is told; holds nest, and the last
  // release restarts the measure.
  void Hold();
  void Release(HostTime now);
  // The frames shown over the second up to the last one, once a whole
  // second up to now has been measured without a hold; else -1.
  int Reached(HostTime now) const;

 private:
  // The times go in a vector that sheds its expired front once it is half
  // of it: a deque pushed at one end and popped at the other allocates as
  // it goes.
  std::vector<HostTime> frame_times_;
  std::size_t first_in_last_second_ = 0;
  HostTime measured_from_{};
  int holds_ = 0;
};

}  // namespace emu
