// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation state: the TARGET galaxy's massless test stars and the two
// point masses. One instance, plain global data living for the whole run.
#pragma once

#include <cstdint>

inline constexpr int MaxStars = 1500;

// Six parallel arrays indexed from 1 to MaxStars (index 0 is never used).
// Each array starts on a cache line of its own: the AVX-512 star loop takes
// eight stars at a time from those boundaries, one line per access, while the
// AVX2 one takes four from star 1 on, unaligned (sim/step.cpp).
struct StarArrays {
  alignas(64) double X[MaxStars + 1];
  alignas(64) double Y[MaxStars + 1];
  alignas(64) double Z[MaxStars + 1];
  alignas(64) double VX[MaxStars + 1];
  alignas(64) double VY[MaxStars + 1];
  alignas(64) double VZ[MaxStars + 1];
};

struct Body {
  double X, Y, Z;
  double VX, VY, VZ;
  double Mass;
};

struct GalaxyCounts {
  std::int16_t Spokes;
  std::int16_t StarsPerSpoke;
  std::int16_t TotalStars;
};

extern StarArrays StarSet;
extern Body Target;
extern Body Intruder;
extern GalaxyCounts GalaxyParams;
extern double Softening;

// Galaxy construction: clears the stars, sets up both point masses and
// Softening, and places the stars on rings and spokes (sim/galaxy.cpp).
void BuildGalaxy();
// One time step of the whole state (sim/step.cpp).
void AdvanceStep();
