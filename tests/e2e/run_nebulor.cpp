// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/run_nebulor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

// Runs the program as a child process with its standard streams redirected, waits for it to end,
// and returns its exit code with what it wrote. Output passes through files in a temporary folder,
// read back after the wait. A separate helper splits text into lines.
extern char** environ;

namespace e2e {

Outcome RunNebulor(const std::vector<std::string>& args, StandardOutput out) {
  const test_support::TempFolder folder;
  const std::string out_path = folder.Path("stdout"), err_path = folder.Path("stderr");
  std::vector<char*> argv;
  // Another build of the program (the one for node) runs the same tests
  // through a wrapper named here.
  const char* other = std::getenv("NEBULOR_EXE");
  std::string exe = other != nullptr ? other : NEBULOR_EXE;
  argv.push_back(exe.data());
  // argv needs writable strings and args is const; argv points into these copies, so they must
  // stay unchanged until the spawn.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  switch (out) {
    case StandardOutput::kCaptured:
      posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case StandardOutput::kFull: posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0); break;
    case StandardOutput::kClosed: posix_spawn_file_actions_addclose(&actions, 1); break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  // No PATH search happens here, so exe must be a path. If the spawn fails, exit_code stays -1.
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as a shell does: signal 11 gives 139.
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = test_support::ReadWholeFile(out_path);
  outcome.err = test_support::ReadWholeFile(err_path);
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "", "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace e2e
