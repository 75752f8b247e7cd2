// SPDX-License-Identifier: GPL-3.0-or-later
// While the window opens, SDL waits on the display for as long as the window
// manager takes to show the window: for ever, with one that shows nothing.
// A thread of its own watches for an ending signal meanwhile and ends the
// process at once, as a user break.
#pragma once

#include <mutex>
#include <thread>

#include "emulator/signals.h"

namespace emu {

class OpeningWatch {
 public:
  // Watches from now; signals is the caller's, and outlives the watch.
  explicit OpeningWatch(HostSignals& signals);
  // The window is open, or failed to: from now the run takes the signals.
  ~OpeningWatch();
  OpeningWatch(const OpeningWatch&) = delete;
  OpeningWatch& operator=(const OpeningWatch&) = delete;

 private:
  void Watch();

  HostSignals& signals_;
  int stop_[2] = {-1, -1};  // a pipe, written to end the watch
  // Held while the watch looks at a signal, so the open cannot end meanwhile.
  std::mutex mutex_;
  bool over_ = false;
  std::thread thread_;
};

}  // namespace emu
