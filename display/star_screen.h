// SPDX-License-Identifier: GPL-3.0-or-later
// The stars' screen coordinates in both views, rounded for every star in one
// pass before a frame is drawn. The pass has the star paths of sim/step.h,
// each of which can be run and compared on its own; DrawViews takes the
// widest the CPU has.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/state.h"
#include "sim/step.h"

using ScreenInt = std::optional<std::int16_t>;

// v rounded to the nearest integer, halves away from zero, when that is a
// 16-bit screen coordinate. The range is checked in double, so a far or
// non-finite value never reaches an integer conversion and never wraps into
// a view.
ScreenInt ToScreen(double v);

// Twice a rounded offset, when that still fits.
ScreenInt Doubled(const ScreenInt& v);

struct ViewCentre {
  double X, Y, Z;
};

// A coordinate left of and above every viewport. A star whose column offset
// has no 16-bit value gets it, and so does every coordinate that is NaN.
inline constexpr std::int16_t kOffScreen = INT16_MIN;

// Viewport coordinates of each star, indexed from 1 like StarSet: the column
// serves both views; the top view's row follows y, the side view's row
// follows twice the rounded z. A coordinate past 16 bits is saturated, which
// keeps it off every viewport.
struct StarCoordinates {
  alignas(64) std::int16_t Column[MaxStars + 1];
  alignas(64) std::int16_t TopRow[MaxStars + 1];
  alignas(64) std::int16_t SideRow[MaxStars + 1];
};

extern StarCoordinates StarScreen;

// Fills StarScreen for stars first to last (1-based, inclusive) from their
// offsets from the centre c, with the view centre and aspect factor of
// DisplayGeometry.
void PlaceStars(int first, int last, const ViewCentre& c);
// The same on the given path, bit for bit equal to PlaceStars.
// Precondition: StarPathSupported(path).
void PlaceStarsOn(StarPath path, int first, int last, const ViewCentre& c);
