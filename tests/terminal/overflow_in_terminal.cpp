// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the terminal up as the program's host does, then overflows the
// stack: the crash handler, on a stack of its own, must still put the
// terminal back and say that the program crashed.
#include <cstdio>
#include <string>

#include "platform/host/options.h"
#include "platform/host/terminal/terminal.h"
#include "tests/support/stack_overflow.h"

int main() {
  std::string error;
  const auto backend = platform::host::MakeTerminalBackend(platform::host::Options{}, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return test_support::OverflowTheStack();
}
