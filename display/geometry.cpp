/*
 * Derives the aspect factor and the largest screen coordinates from the open graphics mode into
 * the shared display globals.
 */
#include "display/geometry.h"

#include "platform/graph.h"

DisplayGlobals DisplayGeometry;

void MeasureScreen() {
  std::uint16_t xasp = 0;
  std::uint16_t yasp = 0;
  GetAspectRatio(xasp, yasp);
  DisplayGeometry.AspectFactor = static_cast<double>(yasp) / static_cast<double>(xasp);
  DisplayGeometry.MaxX = GetMaxX();
  DisplayGeometry.MaxY = GetMaxY();
}
