// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace emu {

// Writes to the terminal in two ways: WriteAll waits until every byte is out, while FrameOutput
// sends what its writer takes at once and keeps the rest. Of the bytes in pending_, the first
// sent_ have gone. Flush has to be called again as room appears, and it draws a new frame only
// when nothing is left over.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // Sleeps until there is room, where retrying at once would spin.
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, -1);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteAll(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

// Opening the terminal anew gives a file description whose non-blocking
// mode no other reader or writer of it shares. Where it cannot be opened,
// standard output itself serves, and writes may wait.
TtyWriter::TtyWriter() : fd_(open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  if (fd_ < 0) fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
}

TtyWriter::~TtyWriter() {
  if (fd_ >= 0) close(fd_);
}

std::size_t TtyWriter::Write(std::string_view bytes) {
  for (;;) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    // A full terminal counts as zero bytes taken, so FrameOutput keeps them for later.
    if (errno != EINTR) return 0;
  }
}

bool TtyWriter::Drained() const {
  int queued = 0;
  // If the queue cannot be queried it counts as empty, or no further frame would be drawn.
  return ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0;
}

void FrameOutput::Flush(const std::function<void(std::string&)>& draw) {
  if (Behind()) sent_ += writer_.Write(std::string_view(pending_).substr(sent_));
  if (Behind() || !waiting_ || !writer_.Drained()) return;
  waiting_ = false;
  pending_.clear();
  draw(pending_);
  sent_ = writer_.Write(pending_);
}

void FrameOutput::Send(std::string_view bytes) {
  // Sent bytes go first, so that offset 0 is again the next byte due: 10 pending with 4 sent plus
  // a 1-byte bell leaves 7 to write.
  pending_.erase(0, sent_);
  sent_ = 0;
  pending_ += bytes;
  sent_ = writer_.Write(pending_);
}

bool FrameOutput::Abandon() {
  const bool cut = sent_ > 0 && Behind();
  pending_.clear();
  sent_ = 0;
  return cut;
}

}  // namespace emu
