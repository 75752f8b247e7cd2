// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the terminal up as the program's host does, then overflows the
// stack: the crash handler, on a stack of its own, must still put the
// terminal back and say that the program crashed.
#include <cstdio>
#include <string>

#include "backends/terminal/terminal.h"
#include "emulator/command_line/options.h"
#include "tests/support/stack_overflow.h"

int main() {
  std::string error;
  const auto backend = emu::MakeTerminalBackend(emu::Options{}, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return test_support::OverflowTheStack();
}
