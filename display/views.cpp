// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/views.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "display/globals.h"
#include "display/star_screen.h"
#include "platform/graph.h"
#include "sim/state.h"
#include "sim/step.h"

namespace {

// Draws one frame as two viewports side by side, the top view on the left and the side view on the
// right. The bodies' centre of mass is taken first, since the body offsets and the star
// coordinates are both measured from it. The stars are placed once for both views, which share
// their columns and differ only in the rows. With page flipping on, the frame is drawn on one page
// and shown when complete.
constexpr std::uint16_t kTargetColour = 15;
constexpr std::uint16_t kIntruderColour = 12;
constexpr std::uint16_t kTopStarColour = 14;
constexpr std::uint16_t kSideStarColour = 11;
constexpr std::uint16_t kBodyRadius = 2;

struct BodyOffset {
  ScreenInt X, Y, Z;
};

// A pair whose masses cancel has no centre of mass; the views then follow
// the TARGET.
ViewCentre CentreOfMass() {
  const double m = Target.Mass + Intruder.Mass;
  if (m == 0.0) return ViewCentre{Target.X, Target.Y, Target.Z};
  return ViewCentre{(Target.Mass * Target.X + Intruder.Mass * Intruder.X) / m,
                    (Target.Mass * Target.Y + Intruder.Mass * Intruder.Y) / m,
                    (Target.Mass * Target.Z + Intruder.Mass * Intruder.Z) / m};
}

BodyOffset OffsetOf(const Body& b, const ViewCentre& c) {
  return BodyOffset{ToScreen(b.X - c.X), ToScreen(b.Y - c.Y), ToScreen(b.Z - c.Z)};
}

// A body's circle: its column is rounded as a whole, after scaling.
void DrawBody(const ScreenInt& ox, const ScreenInt& row_offset, std::uint16_t colour) {
  const DisplayGlobals& g = DisplayGeometry;
  // An offset without a 16-bit value hides the body only in the view that uses it: one too far in
  // z still appears in the top view.
  if (!ox || !row_offset) return;
  const ScreenInt column = ToScreen(*ox * g.AspectFactor + g.ViewCenterX);
  const ScreenInt row = ToScreen(*row_offset + g.ViewCenterY);
  if (!column || !row) return;
  SetColor(colour);
  Circle(*column, *row, kBodyRadius);
}

}  // namespace

void DrawViews() {
  DisplayGlobals& g = DisplayGeometry;
  if (g.PageFlip) {
    // Alternates between pages 0 and 1; the page chosen here becomes visible only at the end,
    // after both views are drawn.
    g.ActivePage = static_cast<std::int16_t>(1 - g.ActivePage);
    SetActivePage(static_cast<std::uint16_t>(g.ActivePage));
  }
  const ViewCentre c = CentreOfMass();
  const BodyOffset target = OffsetOf(Target, c);
  const BodyOffset intruder = OffsetOf(Intruder, c);
  // The clamp keeps the star pass and the spans inside the arrays, whose stars start at index 1;
  // with no stars the spans are empty.
  const int n = std::clamp<int>(GalaxyParams.TotalStars, 0, MaxStars);
  PlaceStarsOn(WidestStarPath(), 1, n, c);
  const auto stars = static_cast<std::size_t>(n);
  const std::span<const std::int16_t> columns(&StarScreen.Column[1], stars);

  // With MaxX 639, half is 319: the top view spans columns 1 to 318, the side view 320 to 638, and
  // column 319 belongs to neither.
  const auto half = static_cast<std::int16_t>(g.MaxX / 2);
  const auto bottom = static_cast<std::int16_t>(g.MaxY - 1);

  SetViewPort(1, 1, static_cast<std::int16_t>(half - 1), bottom, true);
  ClearViewPort();
  DrawBody(target.X, target.Y, kTargetColour);
  DrawBody(intruder.X, intruder.Y, kIntruderColour);
  PutPixels(columns, std::span<const std::int16_t>(&StarScreen.TopRow[1], stars), kTopStarColour);

  SetViewPort(static_cast<std::int16_t>(half + 1), 1, static_cast<std::int16_t>(g.MaxX - 1), bottom, true);
  ClearViewPort();
  // Z is doubled after rounding, as for the stars: an offset of 2.4 gives 4, not 5.
  DrawBody(target.X, Doubled(target.Z), kTargetColour);
  DrawBody(intruder.X, Doubled(intruder.Z), kIntruderColour);
  PutPixels(columns, std::span<const std::int16_t>(&StarScreen.SideRow[1], stars), kSideStarColour);

  if (g.PageFlip) SetVisualPage(static_cast<std::uint16_t>(g.ActivePage));
}
