#include "display/views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "display/globals.h"
#include "platform/graph.h"
#include "sim/state.h"

namespace {

using ScreenInt = std::optional<std::int16_t>;

constexpr std::uint16_t kTargetColour = 15;
constexpr std::uint16_t kIntruderColour = 12;
constexpr std::uint16_t kTopStarColour = 14;
constexpr std::uint16_t kSideStarColour = 11;
constexpr std::uint16_t kBodyRadius = 2;

// Marks of the star offsets that fit a screen coordinate.
constexpr std::uint8_t kFitsX = 1;
constexpr std::uint8_t kFitsY = 2;
constexpr std::uint8_t kFitsZ = 4;

// One frame's star offsets from the centre of mass, rounded in one pass
// before drawing; kept here so that no frame allocates.
std::int16_t OffsetX[MaxStars + 1];
std::int16_t OffsetY[MaxStars + 1];
std::int16_t OffsetZ[MaxStars + 1];  // twice the rounded z offset
std::uint8_t Fits[MaxStars + 1];

struct Point {
  double X, Y, Z;
};

struct BodyOffset {
  ScreenInt X, Y, Z;
};

// v rounded to the nearest integer, halves away from zero, when that is a
// 16-bit screen coordinate. The range is checked in double, so a far or
// non-finite value never reaches an integer conversion and never wraps into
// a view.
//
// Exactly std::round, done inline because it runs for every star several
// times a frame: inside the range, truncation and the fraction v - t are
// exact, so comparing the fraction with one half decides the rounding.
ScreenInt ToScreen(double v) {
  if (!(v > INT16_MIN - 0.5 && v < INT16_MAX + 0.5)) return std::nullopt;
  const auto t = static_cast<std::int32_t>(v);
  const double fraction = v - t;
  // Without branches: the fractions of star positions are unpredictable.
  return static_cast<std::int16_t>(t + (fraction >= 0.5) - (fraction <= -0.5));
}

// A pair whose masses cancel has no centre of mass; the views then follow
// the TARGET.
Point CentreOfMass() {
  const double m = Target.Mass + Intruder.Mass;
  if (m == 0.0) return Point{Target.X, Target.Y, Target.Z};
  return Point{(Target.Mass * Target.X + Intruder.Mass * Intruder.X) / m,
               (Target.Mass * Target.Y + Intruder.Mass * Intruder.Y) / m,
               (Target.Mass * Target.Z + Intruder.Mass * Intruder.Z) / m};
}

BodyOffset OffsetOf(const Body& b, const Point& c) {
  return BodyOffset{ToScreen(b.X - c.X), ToScreen(b.Y - c.Y), ToScreen(b.Z - c.Z)};
}

void RoundStarOffsets(int n, const Point& c) {
  for (int k = 1; k <= n; ++k) {
    std::uint8_t fits = 0;
    if (const ScreenInt x = ToScreen(StarSet.X[k] - c.X)) {
      OffsetX[k] = *x;
      fits |= kFitsX;
    }
    if (const ScreenInt y = ToScreen(StarSet.Y[k] - c.Y)) {
      OffsetY[k] = *y;
      fits |= kFitsY;
    }
    if (const ScreenInt z = ToScreen(StarSet.Z[k] - c.Z)) {
      if (const ScreenInt twice = ToScreen(2.0 * *z)) {
        OffsetZ[k] = *twice;
        fits |= kFitsZ;
      }
    }
    Fits[k] = fits;
  }
}

// A body's circle: its column is rounded as a whole, after scaling.
void DrawBody(const ScreenInt& ox, const ScreenInt& row_offset, std::uint16_t colour) {
  const DisplayGlobals& g = DisplayGeometry;
  if (!ox || !row_offset) return;
  const ScreenInt column = ToScreen(*ox * g.AspectFactor + g.ViewCenterX);
  const ScreenInt row = ToScreen(*row_offset + g.ViewCenterY);
  if (!column || !row) return;
  SetColor(colour);
  Circle(*column, *row, kBodyRadius);
}

// The stars of one view: a star's column adds the rounded scaled offset to
// the view centre.
void DrawStars(int n, const std::int16_t* row_offsets, std::uint8_t row_fits, std::uint16_t colour) {
  const DisplayGlobals& g = DisplayGeometry;
  const std::uint8_t needed = kFitsX | row_fits;
  for (int k = 1; k <= n; ++k) {
    if ((Fits[k] & needed) != needed) continue;
    const ScreenInt scaled = ToScreen(OffsetX[k] * g.AspectFactor);
    if (!scaled) continue;
    const int column = g.ViewCenterX + *scaled;
    const int row = row_offsets[k] + g.ViewCenterY;
    if (column < INT16_MIN || column > INT16_MAX || row < INT16_MIN || row > INT16_MAX) continue;
    PutPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), colour);
  }
}

ScreenInt Doubled(const ScreenInt& v) {
  if (!v) return std::nullopt;
  return ToScreen(2.0 * *v);
}

}  // namespace

void DrawViews() {
  DisplayGlobals& g = DisplayGeometry;
  if (g.PageFlip) {
    g.ActivePage = static_cast<std::int16_t>(1 - g.ActivePage);
    SetActivePage(static_cast<std::uint16_t>(g.ActivePage));
  }
  const Point c = CentreOfMass();
  const BodyOffset target = OffsetOf(Target, c);
  const BodyOffset intruder = OffsetOf(Intruder, c);
  const int n = std::clamp<int>(GalaxyParams.TotalStars, 0, MaxStars);
  RoundStarOffsets(n, c);

  const auto half = static_cast<std::int16_t>(g.MaxX / 2);
  const auto bottom = static_cast<std::int16_t>(g.MaxY - 1);

  SetViewPort(1, 1, static_cast<std::int16_t>(half - 1), bottom, true);
  ClearViewPort();
  DrawBody(target.X, target.Y, kTargetColour);
  DrawBody(intruder.X, intruder.Y, kIntruderColour);
  DrawStars(n, OffsetY, kFitsY, kTopStarColour);

  SetViewPort(static_cast<std::int16_t>(half + 1), 1, static_cast<std::int16_t>(g.MaxX - 1), bottom, true);
  ClearViewPort();
  DrawBody(target.X, Doubled(target.Z), kTargetColour);
  DrawBody(intruder.X, Doubled(intruder.Z), kIntruderColour);
  DrawStars(n, OffsetZ, kFitsZ, kSideStarColour);

  if (g.PageFlip) SetVisualPage(static_cast<std::uint16_t>(g.ActivePage));
}
