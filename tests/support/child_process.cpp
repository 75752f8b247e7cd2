// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Forks, runs check in the child and carries its string back to the parent through a pipe.
std::string RunInChild(const std::function<std::string()>& check) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string answer = check();
    const ssize_t written = write(channel[1], answer.data(), answer.size());
    // _exit skips the exit handlers and stdio buffers that fork copied from the parent.
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  // The read loop ends only when no process holds a write end, the parent's own included.
  close(channel[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  // Waiting comes after draining, since a child whose answer overfills the pipe blocks in write
  // and cannot exit.
  waitpid(child, &status, 0);
  return answer;
}

}  // namespace test_support
