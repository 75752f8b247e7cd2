// SPDX-License-Identifier: GPL-3.0-or-later
// The display globals: filled once by display setup; afterwards view
// rendering changes only ActivePage.
#pragma once

#include <cstdint>

struct DisplayGlobals {
  std::int16_t MaxX;
  std::int16_t MaxY;
  double AspectFactor;
  std::int16_t ViewCenterX;
  std::int16_t ViewCenterY;
  bool PageFlip;
  std::int16_t ActivePage;
};

extern DisplayGlobals DisplayGeometry;
