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

// Sets AspectFactor, MaxX and MaxY from the open graphics mode.
void MeasureScreen();
// Detects the adapter, opens its graphics mode (or refuses the adapter and
// ends the program), measures the screen and draws the two view frames.
void SetupDisplay();
// Draws the top view and the side view of the current state.
void DrawViews();
