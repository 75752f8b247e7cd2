// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/setup.h"

#include "display/globals.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/runtime.h"

namespace {

// Frames sharing the middle column; each view's viewport lies one pixel
// inside its frame.
void DrawFrames() {
  const DisplayGlobals& g = DisplayGeometry;
  // Integer division: a MaxX of 639 gives column 319, which both rectangles draw.
  const auto half = static_cast<std::int16_t>(g.MaxX / 2);
  Rectangle(0, 0, half, g.MaxY);
  Rectangle(half, 0, g.MaxX, g.MaxY);
}

}  // namespace

void MeasureScreen() {
  std::uint16_t xasp = 0;
  std::uint16_t yasp = 0;
  GetAspectRatio(xasp, yasp);
  // A yasp of 10000 over an xasp of 5000 gives 2.0, by which PlaceStars then multiplies each
  // star's horizontal offset.
  DisplayGeometry.AspectFactor = static_cast<double>(yasp) / static_cast<double>(xasp);
  DisplayGeometry.MaxX = GetMaxX();
  DisplayGeometry.MaxY = GetMaxY();
}

void SetupDisplay() {
  std::int16_t adapter = 0;
  std::int16_t mode = 0;
  DetectGraph(adapter, mode);
  // The driver has to be registered before InitGraph opens the mode with it.
  switch (adapter) {
    case kAdapterCga:
    case kAdapterMcga: RegisterBGIdriver(CgaDriver); break;
    case kAdapterEga:
    case kAdapterEga64:
    case kAdapterVga: RegisterBGIdriver(EgaVgaDriver); break;
    default:
      WriteLineEnd();
      WriteText("Sorry.  Program requires either CGA, EGA, or VGA.");
      WriteLineEnd();
      Halt(0);
  }
  InitGraph(adapter, mode, "");
  MeasureScreen();

  DisplayGlobals& g = DisplayGeometry;
  // The middle of a view half a screen wide: a MaxX of 639 gives 159, and a MaxY of 479 gives row
  // 239.
  g.ViewCenterX = static_cast<std::int16_t>(g.MaxX / 4);
  g.ViewCenterY = static_cast<std::int16_t>(g.MaxY / 2);
  g.PageFlip = adapter == kAdapterEga || adapter == kAdapterEga64 || adapter == kAdapterVga;
  g.ActivePage = 0;
  SetLineStyle(0, 0, 1);
  DrawFrames();
  // Each page holds its own pixels, so the frames are drawn a second time on page 1, which is
  // still the active page on return.
  if (g.PageFlip) {
    g.ActivePage = static_cast<std::int16_t>(1 - g.ActivePage);
    SetActivePage(static_cast<std::uint16_t>(g.ActivePage));
    DrawFrames();
  }
}
