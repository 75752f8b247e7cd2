// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/held_errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::host {

// Swaps stderr for a pipe, only if it is a terminal and nothing is held yet; a failed step closes
// what was opened and leaves stderr as it was.
void HeldErrors::Hold() {
  if (read_fd_ >= 0 || !isatty(STDERR_FILENO)) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // The read end must not block, or Drain would wait for ever on an empty pipe.
  if (saved < 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    close(ends[0]);
    close(ends[1]);
    return;
  }
  close(ends[1]);
  read_fd_ = ends[0];
  saved_fd_ = saved;
}

void HeldErrors::Drain() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(read_fd_, buffer, sizeof buffer);
    if (n > 0) {
      held_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

// Collects what the pipe still holds before closing it, puts the terminal back as stderr, then
// writes the held text there; a failed write drops the rest.
void HeldErrors::Release() {
  if (read_fd_ < 0) return;
  Drain();
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
  close(read_fd_);
  read_fd_ = -1;
  saved_fd_ = STDERR_FILENO;
  std::string_view rest(held_);
  while (!rest.empty()) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  held_.clear();
}

}  // namespace platform::host
