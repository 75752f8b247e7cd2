// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/message.h"
#include "emulator/signals.h"

namespace emu {

namespace {

// The errno of standard output's first failed write, or 0: stdio keeps only
// its error flag, and a failed flush drops what it held.
int first_error = 0;

void Remember(int error) {
  if (first_error == 0) first_error = error;
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  if (std::fflush(stdout) != 0) Remember(errno);
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    // An ending signal while the reader does not read is the user's wish
    // to stop: the rest is dropped, and that is no write error. Any other
    // signal only interrupts.
    if (errno == EINTR && !EndingSignalWaiting()) continue;
    if (errno != EINTR) Remember(errno);
    return;
  }
}

int CloseStandardOutput(int status) {
  if (std::fflush(stdout) != 0) Remember(errno);
  // Closed from the start with nothing written to it is no failure.
  if (close(STDOUT_FILENO) != 0 && errno != EBADF) Remember(errno);
  if (first_error == 0 && std::ferror(stdout) == 0) return status;
  WriteMessage(first_error != 0 ? std::string("write error: ") + std::strerror(first_error) : "write error");
  return status == 0 ? 1 : status;
}

}  // namespace emu
