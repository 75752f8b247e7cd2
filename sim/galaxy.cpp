// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "display/globals.h"
#include "sim/exact_trig.h"
#include "sim/state.h"

namespace {

constexpr double kTargetMass = 5.0;
constexpr double kTargetX = 150.0;
constexpr double kTargetY = 100.0;
constexpr double kInnerRadius = 10.0;
// Positions and velocities convert degrees with different constants; both are
// kept as they are because the initial state depends on them bit for bit.
constexpr double kPositionDegreesPerRadian = 57.2958;
constexpr double kTwistDegreesPerRadian = 57.2957795131;
constexpr double kPi = 3.14159265359;

void ClearStars() {
  for (double* axis : {StarSet.X, StarSet.Y, StarSet.Z, StarSet.VX, StarSet.VY, StarSet.VZ})
    std::fill(axis, axis + MaxStars + 1, 0.0);
}

void SetUpBodies() {
  Target = Body{kTargetX, kTargetY, 0.0, 0.0, 0.0, 0.0, kTargetMass};
  Softening = 1.0;
  Intruder.Mass = Intruder.Mass * Target.Mass;
  Intruder.X = Intruder.X + Target.X;
  Intruder.Y = Intruder.Y + Target.Y;
  Intruder.Z = Intruder.Z + Target.Z;
}

// A single ring has no spacing to speak of: its radius is the inner one.
double RingSpacing(int rings) {
  if (rings < 2) return 0.0;
  const int span = DisplayGeometry.MaxY / 4 - 10;
  return static_cast<double>(span) / static_cast<double>(rings - 1);
}

}  // namespace

void BuildGalaxy() {
  ClearStars();
  SetUpBodies();

  const int spokes = GalaxyParams.Spokes;
  const int rings = GalaxyParams.StarsPerSpoke;
  const double dr = RingSpacing(rings);
  int k = 0;
  for (int i = 1; i <= rings; ++i) {
    const double r = (i - 1) * dr + kInnerRadius;
    double v = std::sqrt(Target.Mass / r);
    const double tau = (v / (2 * r)) * kTwistDegreesPerRadian;
    // The innermost ring starts slower than circular; its twist keeps the
    // full speed's value.
    if (r == kInnerRadius) v = 0.9 * v;
    for (int j = 1; j <= spokes; ++j) {
      // Counts beyond the arrays' capacity place the first MaxStars stars.
      if (k == MaxStars) return;
      const double theta = 360.0 * (j - 1) / spokes;
      const double phi = (theta - tau) * kPi / 180;
      ++k;
      // Correctly rounded, so that every platform starts from the same bits.
      StarSet.X[k] = ExactCos(theta / kPositionDegreesPerRadian) * r + kTargetX;
      StarSet.Y[k] = ExactSin(theta / kPositionDegreesPerRadian) * r + kTargetY;
      StarSet.VX[k] = -v * ExactSin(phi);
      StarSet.VY[k] = v * ExactCos(phi);
    }
  }
}
