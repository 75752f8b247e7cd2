// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "display/globals.h"
#include "sim/state.h"
#include "sim/step.h"

// The path's name in failure messages, not its bytes.
void PrintTo(StarPath path, std::ostream* out) { *out << StarPathName(path); }

namespace {

// No stars, and the two point masses as given.
void ClearState(const Body& target, const Body& intruder) {
  StarSet = {};
  Softening = 1.0;
  GalaxyParams = GalaxyCounts{0, 0, 0};
  Target = target;
  Intruder = intruder;
}

void PlaceStar(int k, double x, double y, double z) {
  StarSet.X[k] = x;
  StarSet.Y[k] = y;
  StarSet.Z[k] = z;
  StarSet.VX[k] = StarSet.VY[k] = StarSet.VZ[k] = 0.0;
}

// 50 / (101 * sqrt(101)): the pull of mass 5 at distance 10, softened by 1.
const double kPullAtTen = 5.0 * 10.0 / (std::sqrt(101.0) * 101.0);

TEST(AdvanceStep, StarIsKickedThenDrifts) {
  struct Case {
    const char* name;
    Body target, intruder;
    double x;  // the star's start on the line y = 100
  } const cases[] = {
      {"falls toward the target", {150, 100, 0, 0, 0, 0, 5}, {0, 0, 0, 0, 0, 0, 0}, 160},
      {"on the target feels only the intruder", {150, 100, 0, 0, 0, 0, 5}, {140, 100, 0, 0, 0, 0, 5}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearState(c.target, c.intruder);
    PlaceStar(1, c.x, 100, 0);
    GalaxyParams.TotalStars = 1;
    AdvanceStep();
    EXPECT_EQ(StarSet.VX[1], -kPullAtTen);
    EXPECT_EQ(StarSet.VY[1], 0.0);
    EXPECT_EQ(StarSet.VZ[1], 0.0);
    EXPECT_EQ(StarSet.X[1], c.x - kPullAtTen);
    EXPECT_EQ(StarSet.Y[1], 100.0);
    EXPECT_EQ(StarSet.Z[1], 0.0);
  }
}

TEST(AdvanceStep, PointMassesPullEachOther) {
  struct Case {
    const char* name;
    Body target, intruder;
    double target_kick;  // change of the target's vx
  } const cases[] = {
      {"ten apart", {150, 100, 0, 0, 0, 0, 5}, {160, 100, 0, 0, 0, 0, 5}, kPullAtTen},
      {"same place", {150, 100, 0, 0.5, -0.25, 1, 5}, {150, 100, 0, -1, 2, 0.125, 5}, 0.0},
      {"massless intruder", {150, 100, 0, 0, 0, 0, 5}, {160, 100, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearState(c.target, c.intruder);
    AdvanceStep();
    EXPECT_EQ(Target.VX, c.target.VX + c.target_kick);
    EXPECT_EQ(Target.VY, c.target.VY);
    EXPECT_EQ(Target.VZ, c.target.VZ);
    EXPECT_EQ(Target.X, c.target.X + Target.VX);
    EXPECT_EQ(Target.Y, c.target.Y + Target.VY);
    EXPECT_EQ(Target.Z, c.target.Z + Target.VZ);
    EXPECT_EQ(Intruder.X, c.intruder.X + Intruder.VX);
    EXPECT_EQ(Intruder.Y, c.intruder.Y + Intruder.VY);
    EXPECT_EQ(Intruder.Z, c.intruder.Z + Intruder.VZ);
  }
  // Ten apart, the intruder gets the mirrored kick; so does the massless one.
  ClearState(cases[0].target, cases[0].intruder);
  AdvanceStep();
  EXPECT_EQ(Intruder.VX, -kPullAtTen);
  EXPECT_EQ(Intruder.X, 160 - kPullAtTen);
  Target = cases[2].target;
  Intruder = cases[2].intruder;
  AdvanceStep();
  EXPECT_EQ(Intruder.VX, -kPullAtTen);
}

TEST(AdvanceStep, PointMassesExchangeEqualAndOppositeMomentum) {
  ClearState(Body{150, 100, 0, 0, 0, 0, 5}, Body{100, 120, 10, 0.3, -0.1, 0.05, 2.5});
  for (int step = 0; step < 200; ++step) {
    const double tvx = Target.VX, tvy = Target.VY, tvz = Target.VZ;
    const double ivx = Intruder.VX, ivy = Intruder.VY, ivz = Intruder.VZ;
    AdvanceStep();
    const double tol = 1e-14;
    ASSERT_NEAR(5 * (Target.VX - tvx), -2.5 * (Intruder.VX - ivx), tol) << step;
    ASSERT_NEAR(5 * (Target.VY - tvy), -2.5 * (Intruder.VY - ivy), tol) << step;
    ASSERT_NEAR(5 * (Target.VZ - tvz), -2.5 * (Intruder.VZ - ivz), tol) << step;
  }
  EXPECT_NE(Target.VX, 0.0);
}

// A default-sized galaxy and a massive intruder passing close by, so that
// stars cross every regime of the force law.
void BuildEncounter(std::int16_t spokes, std::int16_t per_spoke) {
  DisplayGeometry.MaxY = 479;
  GalaxyParams.Spokes = spokes;
  GalaxyParams.StarsPerSpoke = per_spoke;
  GalaxyParams.TotalStars = static_cast<std::int16_t>(spokes * per_spoke);
  Intruder = Body{-60, 25, 8, 0.4, -0.15, -0.05, 0.75};
  BuildGalaxy();
}

struct Snapshot {
  StarArrays stars;
  Body target, intruder;
};

Snapshot& Take(Snapshot& s) {
  s.stars = StarSet;
  s.target = Target;
  s.intruder = Intruder;
  return s;
}

void ExpectSameBits(const Snapshot& a, const Snapshot& b) {
  const double* pa[] = {a.stars.X, a.stars.Y, a.stars.Z, a.stars.VX, a.stars.VY, a.stars.VZ};
  const double* pb[] = {b.stars.X, b.stars.Y, b.stars.Z, b.stars.VX, b.stars.VY, b.stars.VZ};
  // The whole arrays at once first, for the tests compare thousands of runs.
  if (std::memcmp(&a.stars, &b.stars, sizeof(StarArrays)) != 0) {
    for (int axis = 0; axis < 6; ++axis)
      for (int k = 0; k <= MaxStars; ++k)
        ASSERT_EQ(std::memcmp(&pa[axis][k], &pb[axis][k], sizeof(double)), 0)
            << "axis " << axis << " star " << k << ": " << pa[axis][k] << " vs " << pb[axis][k];
  }
  EXPECT_EQ(std::memcmp(&a.target, &b.target, sizeof(Body)), 0);
  EXPECT_EQ(std::memcmp(&a.intruder, &b.intruder, sizeof(Body)), 0);
}

// Runs steps with one star loop over stars first..last.
void RunSteps(void (*stars)(int, int), int first, int last, int steps) {
  for (int step = 0; step < steps; ++step) {
    stars(first, last);
    KickDriftBodies();
  }
}

TEST(AdvanceStep, ReverseStarOrderGivesTheSameState) {
  static Snapshot forward, reverse;
  BuildEncounter(30, 50);
  for (int step = 0; step < 50; ++step) AdvanceStep();
  Take(forward);

  BuildEncounter(30, 50);
  for (int step = 0; step < 50; ++step) {
    for (int k = MaxStars; k >= 1; --k) KickDriftStars(k, k);
    KickDriftBodies();
  }
  ExpectSameBits(forward, Take(reverse));
}

// Each path the CPU has against the scalar loop. A path it lacks is skipped
// with a message, so that the run shows which paths were compared.
class StarPathTest : public testing::TestWithParam<StarPath> {
 protected:
  void SetUp() override {
    if (!StarPathSupported(GetParam()))
      GTEST_SKIP() << "this CPU lacks " << StarPathName(GetParam()) << ": that path was not tested";
  }
};

TEST_P(StarPathTest, EncounterMatchesTheScalarLoop) {
  static Snapshot scalar, wide;
  // Whole galaxy, then ranges whose ends fall inside a group of four or eight.
  const struct {
    int first, last;
  } ranges[] = {{1, 1500}, {1, 1499}, {2, 1497}, {9, 1488}, {3, 6}, {5, 7}, {8, 15}, {1, 1}, {1, 0}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(testing::Message() << r.first << ".." << r.last);
    const int steps = r.last - r.first > 100 ? 300 : 20;
    BuildEncounter(30, 50);
    RunSteps(KickDriftStars, r.first, r.last, steps);
    Take(scalar);
    BuildEncounter(30, 50);
    for (int step = 0; step < steps; ++step) {
      KickDriftStarsOn(GetParam(), r.first, r.last);
      KickDriftBodies();
    }
    ExpectSameBits(scalar, Take(wide));
  }
}

TEST(AdvanceStep, EncounterStirsTheGalaxy) {
  // Guards the comparison above: the intruder must pass close enough to fling
  // stars out, so that the loops are compared far from the initial rings.
  BuildEncounter(30, 50);
  for (int step = 0; step < 300; ++step) AdvanceStep();
  double farthest = 0;
  for (int k = 1; k <= MaxStars; ++k)
    farthest = std::max(farthest, std::hypot(StarSet.X[k] - Target.X, StarSet.Y[k] - Target.Y));
  EXPECT_GT(farthest, 200.0);
}

// Stars strewn at random, a fifth of them close to a point mass where its
// pull is strongest, with random velocities, point masses and softening:
// every rounding of the force law shows in the bits.
void RandomState(std::mt19937_64& random) {
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  Target = Body{uniform(-50, 50), uniform(-50, 50), uniform(-5, 5), uniform(-1, 1), uniform(-1, 1), 0, uniform(1, 10)};
  Intruder = Body{uniform(-200, 200), uniform(-200, 200), uniform(-50, 50), uniform(-1, 1), uniform(-1, 1), 0,
                  uniform(0.1, 10)};
  Softening = uniform(0.01, 4);
  for (int k = 0; k <= MaxStars; ++k) {
    const Body& near = k % 10 == 0 ? Target : Intruder;
    const double spread = k % 5 == 0 ? 1.0 : 300.0;
    StarSet.X[k] = (k % 5 == 0 ? near.X : 0.0) + uniform(-spread, spread);
    StarSet.Y[k] = (k % 5 == 0 ? near.Y : 0.0) + uniform(-spread, spread);
    StarSet.Z[k] = (k % 5 == 0 ? near.Z : 0.0) + uniform(-spread, spread) / 10;
    StarSet.VX[k] = uniform(-2, 2);
    StarSet.VY[k] = uniform(-2, 2);
    StarSet.VZ[k] = uniform(-0.5, 0.5);
  }
}

// Every star count from the first star, and runs starting at each place in a
// group of four or eight, all from the same random state; the stars outside
// the run must keep their bits too.
TEST_P(StarPathTest, EveryRunOfStarsMatchesTheScalarLoop) {
  std::vector<std::pair<int, int>> runs;
  for (int last = 0; last <= MaxStars; ++last) runs.emplace_back(1, last);
  for (int first = 2; first <= 9; ++first) {
    for (int last = first - 1; last <= first + 24; ++last) runs.emplace_back(first, last);
    for (int last = MaxStars - 24; last <= MaxStars; ++last) runs.emplace_back(first, last);
  }
  runs.emplace_back(0, MaxStars);
  runs.emplace_back(700, 3);
  static Snapshot start, scalar, wide;
  std::mt19937_64 random(17);
  for (int state = 0; state < 2; ++state) {
    RandomState(random);
    Take(start);
    for (const auto& [first, last] : runs) {
      SCOPED_TRACE(testing::Message() << "state " << state << ", stars " << first << ".." << last);
      StarSet = start.stars;
      KickDriftStars(first, last);
      Take(scalar);
      StarSet = start.stars;
      KickDriftStarsOn(GetParam(), first, last);
      ExpectSameBits(scalar, Take(wide));
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, StarPathTest, testing::Values(StarPath::kScalar, StarPath::kAvx2, StarPath::kAvx512),
                         [](const testing::TestParamInfo<StarPath>& path) { return StarPathName(path.param); });

TEST(AdvanceStep, MovesExactlyTheStarsInUse) {
  static Snapshot expected, actual;
  const struct {
    std::int16_t total;
    int moved;
  } cases[] = {{100, 100}, {99, 99}, {0, 0}, {-5, 0}, {1501, 1500}, {32767, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    BuildEncounter(30, 50);
    RunSteps(KickDriftStars, 1, c.moved, 10);
    Take(expected);
    BuildEncounter(30, 50);
    GalaxyParams.TotalStars = c.total;
    for (int step = 0; step < 10; ++step) AdvanceStep();
    ExpectSameBits(expected, Take(actual));
  }
}

TEST(AdvanceStep, EntriesAboveTheCountStayZero) {
  BuildEncounter(10, 10);
  for (int step = 0; step < 100; ++step) AdvanceStep();
  EXPECT_NE(StarSet.X[100], 0.0);
  for (int k = 101; k <= MaxStars; ++k) {
    ASSERT_EQ(StarSet.X[k], 0.0) << k;
    ASSERT_EQ(StarSet.VX[k], 0.0) << k;
    ASSERT_EQ(StarSet.Z[k], 0.0) << k;
  }
}

}  // namespace
