// SPDX-License-Identifier: GPL-3.0-or-later
// The time step rounds every product and every sum on its own: a compiler
// that contracts a * b + c into one fused multiply-add, rounded once, gives
// other bits. The expected state is worked out here with each operation's
// result stored through a volatile, which no contraction can cross.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "sim/state.h"
#include "sim/step.h"

namespace {

double R(double x) {
  volatile double rounded = x;
  return rounded;
}
double Mul(double a, double b) { return R(a * b); }
double Add(double a, double b) { return R(a + b); }
double Sub(double a, double b) { return R(a - b); }

double Distance2(double x, double y, double z, const Body& m, double eps) {
  const double dx = Sub(x, m.X), dy = Sub(y, m.Y), dz = Sub(z, m.Z);
  return Add(Add(Add(Mul(dx, dx), Mul(dy, dy)), Mul(dz, dz)), eps);
}

double Factor(double d2, double mass) { return R(mass / Mul(R(std::sqrt(d2)), d2)); }

double Kick(double v, double s, double t, double fT, double p, double fI) {
  return Add(v, Add(Mul(Sub(t, s), fT), Mul(Sub(p, s), fI)));
}

TEST(StepArithmetic, EveryProductAndSumIsRoundedOnItsOwn) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> position(-80.0, 80.0), velocity(-0.3, 0.3);
  constexpr int kStars = 257;
  StarSet = {};
  GalaxyParams = GalaxyCounts{1, kStars, kStars};
  Softening = 0.37;
  Target = Body{1.5, -2.25, 0.125, 0.01, -0.02, 0.0, 1.0};
  Intruder = Body{-60.3, 25.7, 3.1, 0.4, -0.1, 0.05, 0.8};
  for (int k = 1; k <= kStars; ++k) {
    StarSet.X[k] = position(random);
    StarSet.Y[k] = position(random);
    StarSet.Z[k] = position(random) / 8;
    StarSet.VX[k] = velocity(random);
    StarSet.VY[k] = velocity(random);
    StarSet.VZ[k] = velocity(random);
  }
  const StarArrays before = StarSet;
  const Body t = Target, p = Intruder;
  const double eps = Softening;

  KickDriftStars(1, kStars);

  int differ = 0;
  for (int k = 1; k <= kStars; ++k) {
    const double x = before.X[k], y = before.Y[k], z = before.Z[k];
    const double fT = Factor(Distance2(x, y, z, t, eps), t.Mass);
    const double fI = Factor(Distance2(x, y, z, p, eps), p.Mass);
    const double vx = Kick(before.VX[k], x, t.X, fT, p.X, fI);
    const double vy = Kick(before.VY[k], y, t.Y, fT, p.Y, fI);
    const double vz = Kick(before.VZ[k], z, t.Z, fT, p.Z, fI);
    const double want[] = {Add(x, vx), Add(y, vy), Add(z, vz), vx, vy, vz};
    const double got[] = {StarSet.X[k], StarSet.Y[k], StarSet.Z[k], StarSet.VX[k], StarSet.VY[k], StarSet.VZ[k]};
    for (int i = 0; i < 6; ++i)
      if (std::bit_cast<std::uint64_t>(got[i]) != std::bit_cast<std::uint64_t>(want[i])) ++differ;
  }
  EXPECT_EQ(differ, 0) << "of " << 6 * kStars << " values of the step differ from the separately rounded evaluation";
}

}  // namespace
