// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/stack_overflow.h"

namespace test_support {

namespace {

// Read at every level, so that the recursion is no loop.
volatile bool deeper = true;

}  // namespace

int OverflowTheStack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return (deeper ? OverflowTheStack(depth + 1) : 0) + frame[0];
}

}  // namespace test_support
