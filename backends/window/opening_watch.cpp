// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/opening_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace emu {

OpeningWatch::OpeningWatch(HostSignals& signals) : signals_(signals) {
  if (signals_.WakeFd() < 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this] { Watch(); });
}

OpeningWatch::~OpeningWatch() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    over_ = true;
  }
  const char byte = 0;
  while (write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  close(stop_[0]);
  close(stop_[1]);
}

void OpeningWatch::Watch() {
  for (;;) {
    pollfd fds[2] = {{signals_.WakeFd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    std::lock_guard lock(mutex_);
    if (over_) return;
    signals_.DrainWakes();
    // The program has not begun, so there is no final screen to print, and
    // the thread that opens the window may be stuck inside Xlib for good:
    // nothing is left to free or flush before the exit code of a user break.
    if (signals_.TakeBreak()) _exit(0);
  }
}

}  // namespace emu
