// SPDX-License-Identifier: GPL-3.0-or-later
// Overflows the stack, for the tests of what a crash leaves behind.
#pragma once

namespace test_support {

// Recurses until the stack runs out; never returns.
int OverflowTheStack(int depth = 0);

}  // namespace test_support
