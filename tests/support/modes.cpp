// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/modes.h"

#include <stdexcept>

namespace test_support {

namespace {

// Holds the table of adapter modes and looks rows up in it by adapter. The three circle shapes are
// built at start-up and copied into the rows, so they must stay defined above kModes.
const Pixels kRun = Art({"XXXXX"});
const Pixels kFlat = Art({".XXX.", "X...X", ".XXX."});
const Pixels kRound = Art({".XXX.", "X...X", "X...X", "X...X", ".XXX."});

// The xasp value picks the circle: 2 * 4167 div 10000 is 0 rows down, so kRun; 7750 gives 1, so
// kFlat; 10000 gives 2, so kRound.
const AdapterMode kModes[] = {
    {platform::Adapter::kCga, "cga", 1, 4, 640, 200, 2, 4167, false, kRun},
    {platform::Adapter::kMcga, "mcga", 2, 5, 640, 480, 2, 10000, false, kRound},
    {platform::Adapter::kEga, "ega", 3, 1, 640, 350, 16, 7750, true, kFlat},
    {platform::Adapter::kEga64, "ega64", 4, 0, 640, 200, 16, 4500, true, kRun},
    {platform::Adapter::kVga, "vga", 9, 2, 640, 480, 16, 10000, true, kRound},
};

}  // namespace

std::span<const AdapterMode> AdapterModes() { return kModes; }

const AdapterMode& ModeOf(platform::Adapter adapter) {
  for (const AdapterMode& m : kModes)
    if (m.adapter == adapter) return m;
  throw std::invalid_argument("an adapter the program refuses");
}

}  // namespace test_support
