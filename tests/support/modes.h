// SPDX-License-Identifier: GPL-3.0-or-later
// The five adapters the program accepts and the graphics mode each one opens,
// with what every test of a mode expects of it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine.h"
#include "tests/support/pixels.h"

namespace test_support {

struct AdapterMode {
  platform::Adapter adapter;
  const char* name;     // as the --adapter option spells it
  std::int16_t driver;  // as DetectGraph reports it
  std::int16_t mode;
  int width;
  int height;
  int colours;
  std::uint16_t xasp;  // yasp is 10000 in every mode
  bool page_flip;
  // The outline of a radius-2 circle around its centre: 2 across and
  // 2 * xasp div 10000 down.
  Pixels circle;
};

std::span<const AdapterMode> AdapterModes();
// Precondition: the adapter is one of the five.
const AdapterMode& ModeOf(platform::Adapter adapter);

}  // namespace test_support
