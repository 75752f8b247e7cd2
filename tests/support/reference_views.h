// SPDX-License-Identifier: GPL-3.0-or-later
// The two views drawn the plain way into a page of colour numbers, written
// from the rules of the picture and calling nothing of display/ or of the
// graphics device, so that no fault of theirs can show on both sides. The
// tests compare the program's frames with it; the benchmarks weigh the
// program's drawing against it.
//
// The rules. Everything sits at its offset from the centre of mass, which is
// the TARGET's place when the masses cancel. A coordinate is rounded to the
// nearest integer, halves away from zero, and has a place on the screen only
// when that is a 16-bit integer; one without is drawn nowhere. A star's
// column is its rounded x offset, which must itself be 16-bit, scaled by the
// aspect factor, rounded again and added to the centre column; a body's
// scaled offset plus the centre column is rounded as a whole. The top view's
// row follows the rounded y offset, the side view's twice the rounded z
// offset. What lands outside a viewport is clipped, as PutPixel clips it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tests/support/modes.h"
#include "tests/support/pixels.h"

namespace test_support {

// The screen of one mode and where the views sit on it.
struct ViewLayout {
  int width, height;
  int colours;             // 2 or 16
  double aspect;           // screen columns per unit of x
  int centre_x, centre_y;  // the centre of mass in each viewport
  const Pixels* circle;    // a body's outline around its centre
};

// The layout the program sets up on the mode's screen.
ViewLayout LayoutOf(const AdapterMode& mode);

struct ReferenceBody {
  double x, y, z, mass;
};

// The stars' positions, one star at the same index of each.
struct ReferenceStars {
  std::span<const double> x, y, z;
};

struct ReferenceScene {
  ReferenceBody target, intruder;
  ReferenceStars stars;
};

// v rounded to the nearest integer, halves away from zero, when that is a
// 16-bit integer.
std::optional<int> ScreenInteger(double v);

// A star's viewport coordinates from its offset to the centre of mass; the
// column serves both views.
struct StarPlace {
  std::optional<int> column, top_row, side_row;
};
StarPlace PlaceOfStar(const ViewLayout& layout, double dx, double dy, double dz);

// The frames the views sit in, as the display's setup draws them.
void DrawReferenceFrames(const ViewLayout& layout, std::span<std::uint8_t> page);

// One frame of both views on a page of layout.width x layout.height colour
// numbers: each viewport cleared, the TARGET's and the INTRUDER's circles,
// then the stars.
void DrawReferenceViews(const ViewLayout& layout, const ReferenceScene& scene, std::span<std::uint8_t> page);

}  // namespace test_support
