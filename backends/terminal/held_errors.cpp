// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/held_errors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "backends/terminal/output.h"

namespace emu {

// Diverts standard error into a non-blocking pipe, copies what arrives into a memory file, and
// replays that file to the real descriptor at the end. Hold sets the members only once every step
// has succeeded, so a failure leaves nothing half held. A read_fd_ of -1 is the sign that nothing
// is held.
void HeldErrors::Hold() {
  if (read_fd_ >= 0 || !isatty(STDERR_FILENO)) return;
  const int kept = memfd_create("nebulor-held-errors", MFD_CLOEXEC);
  if (kept < 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    close(kept);
    return;
  }
  // Asking for 3 or higher keeps the copy out of the standard descriptors' numbers, even if one of
  // them is closed.
  const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    for (const int fd : {ends[0], ends[1], kept}) close(fd);
    return;
  }
  close(ends[1]);
  read_fd_ = ends[0];
  saved_fd_ = saved;
  kept_fd_ = kept;
}

void HeldErrors::Drain(const std::function<void(std::string_view line)>& line_written) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(read_fd_, buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view read_now(buffer, static_cast<std::size_t>(n));
      WriteAll(kept_fd_, read_now);
      if (line_written) SplitLines(read_now, line_written);
      continue;
    }
    // Only an interrupted read is tried again; an empty pipe gives EAGAIN and ends the loop.
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

void HeldErrors::SplitLines(std::string_view text, const std::function<void(std::string_view line)>& line_written) {
  // With "x" kept in line_ from before, the text "ab\ncd" reports "xab" and leaves "cd" for the
  // next call.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    line_.append(text.substr(0, end));
    line_written(line_);
    line_.clear();
    text.remove_prefix(end + 1);
  }
  // A line that never ends is told in parts, rather than held without limit.
  line_.append(text);
  if (line_.size() >= kLongestLine) {
    line_written(line_);
    line_.clear();
  }
}

void HeldErrors::Release() {
  if (read_fd_ < 0) return;
  Drain();
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
  close(read_fd_);
  read_fd_ = -1;
  saved_fd_ = STDERR_FILENO;
  char buffer[4096];
  // pread takes its own offset, since the writes in Drain left the file's position at its end.
  for (off_t at = 0;;) {
    const ssize_t n = pread(kept_fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(STDERR_FILENO, std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    at += n;
  }
  close(kept_fd_);
  kept_fd_ = -1;
}

}  // namespace emu
