/*
 * Writes bytes to standard output and decides when the next frame may go. Timed records how long a
 * write took and when it ended, and PauseLeft works out the pause from these two. Ready then also
 * asks whether the output has room.
 */
#include "platform/host/terminal/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::host {

bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, -1);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FrameOutput::Ready() const {
  // After a write that took 30 ms and ended 10 ms ago, 20 ms are left, so the answer is no.
  if (PauseLeft() > Clock::duration::zero()) return false;
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0;
}

void FrameOutput::Write(std::string_view bytes) {
  Timed([bytes] { WriteAll(bytes); });
}

void FrameOutput::Timed(const std::function<void()>& write) {
  const auto start = Clock::now();
  write();
  write_done_ = Clock::now();
  write_took_ = write_done_ - start;
}

}  // namespace platform::host
