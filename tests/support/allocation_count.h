// SPDX-License-Identifier: GPL-3.0-or-later
// Counts every allocation made through operator new in a test binary that
// links allocation_count.cpp, so that a loop that allocates shows up.
#pragma once

#include <cstddef>

namespace test_support {

std::size_t Allocations();

}  // namespace test_support
