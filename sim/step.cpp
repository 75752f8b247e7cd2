// SPDX-License-Identifier: GPL-3.0-or-later
// Semi-implicit Euler: kick, then drift with the new velocity. Stars are test
// particles, so they all see the point masses where the step found them.
#include "sim/step.h"

#include <algorithm>
#include <cmath>

#include "sim/state.h"
#include "sim/wide_stars.h"

namespace {

// The point masses as phase 1 sees them, copied once so that the star loops
// need not reload them after every store into the star arrays.
struct Pull {
  double X, Y, Z, Mass;
};

Pull PullOf(const Body& body) { return Pull{body.X, body.Y, body.Z, body.Mass}; }

void KickDriftStar(int k, const Pull& t, const Pull& p, double eps) {
  const double x = StarSet.X[k];
  const double y = StarSet.Y[k];
  const double z = StarSet.Z[k];
  const double dT2 = (x - t.X) * (x - t.X) + (y - t.Y) * (y - t.Y) + (z - t.Z) * (z - t.Z) + eps;
  const double fT = t.Mass / (std::sqrt(dT2) * dT2);
  const double dI2 = (x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y) + (z - p.Z) * (z - p.Z) + eps;
  const double fI = p.Mass / (std::sqrt(dI2) * dI2);
  const double vx = StarSet.VX[k] + ((t.X - x) * fT + (p.X - x) * fI);
  const double vy = StarSet.VY[k] + ((t.Y - y) * fT + (p.Y - y) * fI);
  const double vz = StarSet.VZ[k] + ((t.Z - z) * fT + (p.Z - z) * fI);
  StarSet.VX[k] = vx;
  StarSet.VY[k] = vy;
  StarSet.VZ[k] = vz;
  StarSet.X[k] = x + vx;
  StarSet.Y[k] = y + vy;
  StarSet.Z[k] = z + vz;
}

#ifdef NEBULOR_WIDE_STARS
struct WidePull {
  __m256d X, Y, Z, Mass;
};

__attribute__((target("avx2"))) inline __m256d Square(__m256d d) { return _mm256_mul_pd(d, d); }

// One attraction factor for four stars: mass / (sqrt(d2) * d2), with d2
// summed left to right as in the scalar loop.
__attribute__((target("avx2"))) inline __m256d Factor(__m256d x, __m256d y, __m256d z, const WidePull& m, __m256d eps) {
  const __m256d d2 =
      _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(Square(_mm256_sub_pd(x, m.X)), Square(_mm256_sub_pd(y, m.Y))),
                                  Square(_mm256_sub_pd(z, m.Z))),
                    eps);
  return _mm256_div_pd(m.Mass, _mm256_mul_pd(_mm256_sqrt_pd(d2), d2));
}

// One axis of the acceleration of four stars at s, each difference taken as
// mass minus star: (t - s) * fT + (p - s) * fI.
__attribute__((target("avx2"))) inline __m256d Accel(__m256d s, __m256d t, __m256d fT, __m256d p, __m256d fI) {
  return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(t, s), fT), _mm256_mul_pd(_mm256_sub_pd(p, s), fI));
}

__attribute__((target("avx2"))) void KickDriftFour(int k, const WidePull& t, const WidePull& p, __m256d eps) {
  const __m256d x = _mm256_loadu_pd(&StarSet.X[k]);
  const __m256d y = _mm256_loadu_pd(&StarSet.Y[k]);
  const __m256d z = _mm256_loadu_pd(&StarSet.Z[k]);
  const __m256d fT = Factor(x, y, z, t, eps);
  const __m256d fI = Factor(x, y, z, p, eps);
  const __m256d vx = _mm256_add_pd(_mm256_loadu_pd(&StarSet.VX[k]), Accel(x, t.X, fT, p.X, fI));
  const __m256d vy = _mm256_add_pd(_mm256_loadu_pd(&StarSet.VY[k]), Accel(y, t.Y, fT, p.Y, fI));
  const __m256d vz = _mm256_add_pd(_mm256_loadu_pd(&StarSet.VZ[k]), Accel(z, t.Z, fT, p.Z, fI));
  _mm256_storeu_pd(&StarSet.VX[k], vx);
  _mm256_storeu_pd(&StarSet.VY[k], vy);
  _mm256_storeu_pd(&StarSet.VZ[k], vz);
  _mm256_storeu_pd(&StarSet.X[k], _mm256_add_pd(x, vx));
  _mm256_storeu_pd(&StarSet.Y[k], _mm256_add_pd(y, vy));
  _mm256_storeu_pd(&StarSet.Z[k], _mm256_add_pd(z, vz));
}

__attribute__((target("avx2"))) WidePull Broadcast(const Pull& m) {
  return WidePull{_mm256_set1_pd(m.X), _mm256_set1_pd(m.Y), _mm256_set1_pd(m.Z), _mm256_set1_pd(m.Mass)};
}

// Groups of four start at the first star, so they sit off the arrays' 32-byte
// boundaries; unaligned access measured no slower than peeling stars to reach
// them. Stars after the last whole group take the scalar path: same bits.
constexpr int kWide = 4;
#endif

}  // namespace

void KickDriftStars(int first, int last) {
  const Pull t = PullOf(Target);
  const Pull p = PullOf(Intruder);
  const double eps = Softening;
  for (int k = first; k <= last; ++k) KickDriftStar(k, t, p, eps);
}

#ifdef NEBULOR_WIDE_STARS
__attribute__((target("avx2"))) void KickDriftStarsWide(int first, int last) {
  const WidePull wt = Broadcast(PullOf(Target));
  const WidePull wp = Broadcast(PullOf(Intruder));
  const __m256d weps = _mm256_set1_pd(Softening);
  int k = first;
  for (; k + kWide - 1 <= last; k += kWide) KickDriftFour(k, wt, wp, weps);
  KickDriftStars(k, last);
}

bool WideStarsSupported() { return __builtin_cpu_supports("avx2"); }
#else
// No four-wide loop on other CPUs (WebAssembly among them): the scalar loop,
// which the wide one equals bit for bit, stands in.
void KickDriftStarsWide(int first, int last) { KickDriftStars(first, last); }

bool WideStarsSupported() { return false; }
#endif

void KickDriftBodies() {
  const double dx = Target.X - Intruder.X;
  const double dy = Target.Y - Intruder.Y;
  const double dz = Target.Z - Intruder.Z;
  const double d2 = dx * dx + dy * dy + dz * dz + Softening;
  const double d3 = std::sqrt(d2) * d2;
  const double ux = (Intruder.X - Target.X) / d3;
  const double uy = (Intruder.Y - Target.Y) / d3;
  const double uz = (Intruder.Z - Target.Z) / d3;
  Target.VX += Intruder.Mass * ux;
  Target.VY += Intruder.Mass * uy;
  Target.VZ += Intruder.Mass * uz;
  Intruder.VX -= Target.Mass * ux;
  Intruder.VY -= Target.Mass * uy;
  Intruder.VZ -= Target.Mass * uz;
  Target.X += Target.VX;
  Target.Y += Target.VY;
  Target.Z += Target.VZ;
  Intruder.X += Intruder.VX;
  Intruder.Y += Intruder.VY;
  Intruder.Z += Intruder.VZ;
}

void AdvanceStep() {
  const int n = std::clamp<int>(GalaxyParams.TotalStars, 0, MaxStars);
  if (WideStarsSupported())
    KickDriftStarsWide(1, n);
  else
    KickDriftStars(1, n);
  KickDriftBodies();
}
