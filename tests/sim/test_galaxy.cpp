// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "display/globals.h"
#include "sim/state.h"

namespace {

// The dialog's defaults: 10 spokes of 10 stars, an INTRUDER of fraction 1.0
// with zero offset and velocity.
void SetDefaults(int max_y, std::int16_t spokes = 10, std::int16_t per_spoke = 10) {
  DisplayGeometry.MaxY = static_cast<std::int16_t>(max_y);
  GalaxyParams.Spokes = spokes;
  GalaxyParams.StarsPerSpoke = per_spoke;
  GalaxyParams.TotalStars = static_cast<std::int16_t>(spokes * per_spoke);
  Intruder = Body{0, 0, 0, 0, 0, 0, 1.0};
}

// Fills the arrays with garbage so that the clearing shows.
void Scribble() {
  for (int k = 0; k <= MaxStars; ++k) {
    StarSet.X[k] = StarSet.Y[k] = StarSet.Z[k] = 7.0;
    StarSet.VX[k] = StarSet.VY[k] = StarSet.VZ[k] = -7.0;
  }
}

struct StarCase {
  int k;
  double r;
  double theta;  // degrees
  bool inner;
};

constexpr double kDegrees = 180 / std::numbers::pi;

// A star on its ring and spoke: r from the TARGET's start at angle theta, in
// the plane, moving at the ring's speed (0.9 of it on the inner ring) along
// the tangent turned back by half the angle a circular orbit sweeps in one
// step. Angles hold to 5e-4 degrees: the positions convert degrees with
// 57.2958, a little more than 180 / pi.
void ExpectOnItsRing(const StarCase& c) {
  const double x = StarSet.X[c.k] - 150, y = StarSet.Y[c.k] - 100;
  const double vx = StarSet.VX[c.k], vy = StarSet.VY[c.k];
  const double circular = std::sqrt(5.0 / c.r);
  const double half_sweep = circular / c.r / 2 * kDegrees;
  EXPECT_NEAR(std::hypot(x, y), c.r, 1e-12 * c.r);
  EXPECT_NEAR(std::remainder(std::atan2(y, x) * kDegrees - c.theta, 360.0), 0.0, 5e-4);
  EXPECT_NEAR(std::hypot(vx, vy), c.inner ? 0.9 * circular : circular, 1e-14);
  // The angle from the outward direction to the velocity.
  EXPECT_NEAR(std::atan2(x * vy - y * vx, x * vx + y * vy) * kDegrees, 90 - half_sweep, 5e-4);
  EXPECT_EQ(StarSet.Z[c.k], 0.0);
  EXPECT_EQ(StarSet.VZ[c.k], 0.0);
}

TEST(BuildGalaxy, DefaultGalaxyOnTheSmallestScreen) {
  SetDefaults(199);
  Scribble();
  BuildGalaxy();

  const double dr = 39.0 / 9.0;
  const StarCase cases[] = {
      {1, 10, 0, true},
      {2, 10, 36, true},
      {10, 10, 324, true},
      {11, 10 + dr, 0, false},
      {55, 5 * dr + 10, 144, false},
      {100, 49, 324, false},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.k);
    ExpectOnItsRing(c);
  }

  // Star 1 in plain figures: on +x at radius 10, moving almost along +y at
  // 0.9 of the circular speed, turned back by the half-step twist.
  const double tau = (std::sqrt(0.5) / 20) * 57.2957795131;
  EXPECT_NEAR(tau, 2.0, 0.03);
  EXPECT_EQ(StarSet.X[1], 160.0);
  EXPECT_EQ(StarSet.Y[1], 100.0);
  EXPECT_DOUBLE_EQ(StarSet.VX[1], 0.9 * std::sqrt(0.5) * std::sin(tau * 3.14159265359 / 180));
  EXPECT_DOUBLE_EQ(StarSet.VY[1], 0.9 * std::sqrt(0.5) * std::cos(tau * 3.14159265359 / 180));
  EXPECT_EQ(StarSet.X[11], 160 + dr);
  EXPECT_DOUBLE_EQ(std::hypot(StarSet.VX[11], StarSet.VY[11]), std::sqrt(5 / (10 + dr)));
  EXPECT_DOUBLE_EQ(StarSet.X[100] - 150, 49 * std::cos(324 / 57.2958));

  // Everything past the last star is cleared, and the count is left alone.
  for (int k = 101; k <= MaxStars; ++k) {
    ASSERT_EQ(StarSet.X[k], 0.0) << k;
    ASSERT_EQ(StarSet.VY[k], 0.0) << k;
  }
  EXPECT_EQ(GalaxyParams.TotalStars, 100);
}

TEST(BuildGalaxy, OuterRingFollowsScreenHeight) {
  struct {
    int max_y;
    double dr;
    double outer;
  } const cases[] = {{199, 39.0 / 9, 49}, {349, 77.0 / 9, 87}, {479, 109.0 / 9, 119}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max_y);
    SetDefaults(c.max_y);
    BuildGalaxy();
    EXPECT_EQ(StarSet.X[11], 160 + c.dr);
    EXPECT_DOUBLE_EQ(StarSet.X[91], 150 + c.outer);
  }
}

TEST(BuildGalaxy, OneSpokeLiesOnThePositiveXAxis) {
  SetDefaults(199, 1, 10);
  BuildGalaxy();
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(StarSet.Y[k], 100.0);
    EXPECT_EQ(StarSet.X[k], (k - 1) * (39.0 / 9) + 10 + 150);
    EXPECT_GT(StarSet.VY[k], 0.0);
  }
  EXPECT_EQ(StarSet.X[11], 0.0);
}

TEST(BuildGalaxy, OneStarPerSpokeIsTheInnerRing) {
  SetDefaults(199, 10, 1);
  BuildGalaxy();
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    ExpectOnItsRing({k, 10, 36.0 * (k - 1), true});
  }
  EXPECT_EQ(StarSet.X[11], 0.0);
}

TEST(BuildGalaxy, EmptyGalaxiesStillSetUpTheBodies) {
  const std::int16_t counts[][2] = {{0, 10}, {10, 0}, {0, 0}, {-3, 10}, {10, -3}};
  for (const auto& c : counts) {
    SCOPED_TRACE(testing::Message() << c[0] << " x " << c[1]);
    SetDefaults(199, c[0], c[1]);
    Target = Body{1, 2, 3, 4, 5, 6, 7};
    Softening = 0;
    Scribble();
    BuildGalaxy();
    for (int k = 0; k <= MaxStars; ++k) ASSERT_EQ(StarSet.X[k], 0.0) << k;
    const Body at_rest{150, 100, 0, 0, 0, 0, 5};
    EXPECT_EQ(std::memcmp(&Target, &at_rest, sizeof(Body)), 0);
    EXPECT_EQ(Softening, 1.0);
    EXPECT_EQ(Intruder.Mass, 5.0);
    EXPECT_EQ(Intruder.X, 150.0);
  }
}

TEST(BuildGalaxy, IntruderOffsetAndFractionAreConverted) {
  SetDefaults(199);
  BuildGalaxy();
  EXPECT_EQ(Intruder.Mass, 5.0);
  EXPECT_EQ(Intruder.X, 150.0);
  EXPECT_EQ(Intruder.Y, 100.0);
  EXPECT_EQ(Intruder.Z, 0.0);

  Intruder = Body{-50, 20, 10, 0.25, -0.5, 0.125, 0.5};
  BuildGalaxy();
  EXPECT_EQ(Intruder.X, 100.0);
  EXPECT_EQ(Intruder.Y, 120.0);
  EXPECT_EQ(Intruder.Z, 10.0);
  EXPECT_EQ(Intruder.VX, 0.25);
  EXPECT_EQ(Intruder.VY, -0.5);
  EXPECT_EQ(Intruder.VZ, 0.125);
  EXPECT_EQ(Intruder.Mass, 2.5);
}

TEST(BuildGalaxy, CountsBeyondCapacityFillExactlyTheArrays) {
  // 100 spokes x 20 rings: the first 15 rings fit, ring 15 ends at MaxStars.
  SetDefaults(479, 100, 20);
  BuildGalaxy();
  const double dr = 109.0 / 19;
  ExpectOnItsRing({1401, 14 * dr + 10, 0, false});
  ExpectOnItsRing({MaxStars, 14 * dr + 10, 360.0 * 99 / 100, false});
  EXPECT_EQ(StarSet.X[0], 0.0);

  SetDefaults(479, 32767, 32767);
  BuildGalaxy();
  for (int k = 1; k <= MaxStars; ++k) ASSERT_GT(StarSet.X[k], 150.0 + 9.0) << k;
}

// The state must not depend on the platform's C library: these stars' angles
// have a sine or cosine that glibc rounds the wrong way, which moves the value
// by the ulps noted (an ulp of the sine becomes 64 of Y where the star lies
// near y = 0). The values were checked against sines and cosines worked out
// at 300 bits.
TEST(BuildGalaxy, ValuesTakeCorrectlyRoundedSinesAndCosines) {
  struct {
    int max_y;
    std::int16_t spokes, per_spoke;
    int k;
    double* axis;
    double value;
  } const cases[] = {
      {349, 10, 10, 27, StarSet.VX, 0x1.ff4fdc70f9a45p-3},    // 1 ulp
      {479, 250, 6, 1462, StarSet.Y, 0x1.28b1c185722p+0},     // 64 ulps
      {199, 1500, 1, 350, StarSet.VY, 0x1.76bf1bd8f33c7p-4},  // 2 ulps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max_y << ": " << c.spokes << " x " << c.per_spoke << ", star " << c.k);
    SetDefaults(c.max_y, c.spokes, c.per_spoke);
    BuildGalaxy();
    EXPECT_EQ(c.axis[c.k], c.value);
  }
}

}  // namespace
