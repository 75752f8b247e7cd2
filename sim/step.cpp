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
// Both vector paths follow KickDriftStar operation for operation, one
// separate add or multiply each: no fused multiply-add, so the same bits.
namespace avx2 {

struct Pull {
  __m256d X, Y, Z, Mass;
};

__attribute__((target("avx2"))) Pull Broadcast(const ::Pull& m) {
  return Pull{_mm256_set1_pd(m.X), _mm256_set1_pd(m.Y), _mm256_set1_pd(m.Z), _mm256_set1_pd(m.Mass)};
}

__attribute__((target("avx2"))) inline __m256d Square(__m256d d) { return _mm256_mul_pd(d, d); }

// One attraction factor for four stars: mass / (sqrt(d2) * d2), with d2
// summed left to right as in the scalar loop.
__attribute__((target("avx2"))) inline __m256d Factor(__m256d x, __m256d y, __m256d z, const Pull& m, __m256d eps) {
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

__attribute__((target("avx2"))) void KickDriftFour(int k, const Pull& t, const Pull& p, __m256d eps) {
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

// Groups of four start at the first star, so they sit off the arrays' 32-byte
// boundaries; unaligned access measured no slower than peeling stars to reach
// them. Stars after the last whole group take the scalar path: same bits.
constexpr int kLanes = 4;

__attribute__((target("avx2"))) void KickDriftStars(int first, int last) {
  const Pull t = Broadcast(PullOf(Target));
  const Pull p = Broadcast(PullOf(Intruder));
  const __m256d eps = _mm256_set1_pd(Softening);
  int k = first;
  for (; k + kLanes - 1 <= last; k += kLanes) KickDriftFour(k, t, p, eps);
  ::KickDriftStars(k, last);
}

}  // namespace avx2

namespace avx512 {

struct Pull {
  __m512d X, Y, Z, Mass;
};

__attribute__((target("avx512f"))) Pull Broadcast(const ::Pull& m) {
  return Pull{_mm512_set1_pd(m.X), _mm512_set1_pd(m.Y), _mm512_set1_pd(m.Z), _mm512_set1_pd(m.Mass)};
}

__attribute__((target("avx512f"))) inline __m512d Square(__m512d d) { return _mm512_mul_pd(d, d); }

__attribute__((target("avx512f"))) inline __m512d Factor(__m512d x, __m512d y, __m512d z, const Pull& m, __m512d eps) {
  const __m512d d2 =
      _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(Square(_mm512_sub_pd(x, m.X)), Square(_mm512_sub_pd(y, m.Y))),
                                  Square(_mm512_sub_pd(z, m.Z))),
                    eps);
  // The zero-masked square root with every lane set is the plain one; GCC 12
  // warns falsely about the undefined source register of _mm512_sqrt_pd.
  return _mm512_div_pd(m.Mass, _mm512_mul_pd(_mm512_maskz_sqrt_pd(0xFF, d2), d2));
}

__attribute__((target("avx512f"))) inline __m512d Accel(__m512d s, __m512d t, __m512d fT, __m512d p, __m512d fI) {
  return _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(t, s), fT), _mm512_mul_pd(_mm512_sub_pd(p, s), fI));
}

// The eight stars k to k + 7 whose lanes are set; k is a multiple of eight,
// so every access is one aligned cache line. Lanes left out are neither read
// nor written. Inlined, a call with every lane set compiles to plain loads and
// stores, which measured faster than masked ones.
__attribute__((target("avx512f"), always_inline)) inline void KickDriftEight(int k, __mmask8 lanes, const Pull& t,
                                                                             const Pull& p, __m512d eps) {
  const __m512d x = _mm512_maskz_load_pd(lanes, &StarSet.X[k]);
  const __m512d y = _mm512_maskz_load_pd(lanes, &StarSet.Y[k]);
  const __m512d z = _mm512_maskz_load_pd(lanes, &StarSet.Z[k]);
  const __m512d fT = Factor(x, y, z, t, eps);
  const __m512d fI = Factor(x, y, z, p, eps);
  const __m512d vx = _mm512_add_pd(_mm512_maskz_load_pd(lanes, &StarSet.VX[k]), Accel(x, t.X, fT, p.X, fI));
  const __m512d vy = _mm512_add_pd(_mm512_maskz_load_pd(lanes, &StarSet.VY[k]), Accel(y, t.Y, fT, p.Y, fI));
  const __m512d vz = _mm512_add_pd(_mm512_maskz_load_pd(lanes, &StarSet.VZ[k]), Accel(z, t.Z, fT, p.Z, fI));
  _mm512_mask_store_pd(&StarSet.VX[k], lanes, vx);
  _mm512_mask_store_pd(&StarSet.VY[k], lanes, vy);
  _mm512_mask_store_pd(&StarSet.VZ[k], lanes, vz);
  _mm512_mask_store_pd(&StarSet.X[k], lanes, _mm512_add_pd(x, vx));
  _mm512_mask_store_pd(&StarSet.Y[k], lanes, _mm512_add_pd(y, vy));
  _mm512_mask_store_pd(&StarSet.Z[k], lanes, _mm512_add_pd(z, vz));
}

constexpr int kLanes = 8;
constexpr __mmask8 kAllLanes = 0xFF;

// The arrays start on cache lines (sim/state.h), so groups of eight are taken
// at multiples of eight: the stars before first in the first group and those
// after last in the final one are masked out, and no access straddles two
// lines. Each lane computes as the scalar loop does, so the masked groups at
// the ends give the same bits as the whole ones.
__attribute__((target("avx512f"))) void KickDriftStars(int first, int last) {
  if (first > last) return;
  const Pull t = Broadcast(PullOf(Target));
  const Pull p = Broadcast(PullOf(Intruder));
  const __m512d eps = _mm512_set1_pd(Softening);
  const int head = first - first % kLanes;
  const int tail = last - last % kLanes;
  const auto from_first = static_cast<__mmask8>(kAllLanes << (first - head));
  const auto to_last = static_cast<__mmask8>(kAllLanes >> (kLanes - 1 - (last - tail)));
  if (head == tail) {
    KickDriftEight(head, from_first & to_last, t, p, eps);
    return;
  }
  KickDriftEight(head, from_first, t, p, eps);
  for (int k = head + kLanes; k < tail; k += kLanes) KickDriftEight(k, kAllLanes, t, p, eps);
  KickDriftEight(tail, to_last, t, p, eps);
}

}  // namespace avx512
#endif

}  // namespace

void KickDriftStars(int first, int last) {
  const Pull t = PullOf(Target);
  const Pull p = PullOf(Intruder);
  const double eps = Softening;
  for (int k = first; k <= last; ++k) KickDriftStar(k, t, p, eps);
}

#ifdef NEBULOR_WIDE_STARS
bool StarPathSupported(StarPath path) {
  switch (path) {
    case StarPath::kScalar: return true;
    case StarPath::kAvx2: return __builtin_cpu_supports("avx2");
    case StarPath::kAvx512: return __builtin_cpu_supports("avx512f");
  }
  return false;
}

void KickDriftStarsOn(StarPath path, int first, int last) {
  switch (path) {
    case StarPath::kScalar: KickDriftStars(first, last); return;
    case StarPath::kAvx2: avx2::KickDriftStars(first, last); return;
    case StarPath::kAvx512: avx512::KickDriftStars(first, last); return;
  }
}
#else
// Without x86 vectors (WebAssembly among them) only the scalar loop, which
// the vector paths equal bit for bit, runs.
bool StarPathSupported(StarPath path) { return path == StarPath::kScalar; }

void KickDriftStarsOn(StarPath, int first, int last) { KickDriftStars(first, last); }
#endif

StarPath WidestStarPath() {
  for (const StarPath path : {StarPath::kAvx512, StarPath::kAvx2})
    if (StarPathSupported(path)) return path;
  return StarPath::kScalar;
}

const char* StarPathName(StarPath path) {
  switch (path) {
    case StarPath::kScalar: return "scalar";
    case StarPath::kAvx2: return "avx2";
    case StarPath::kAvx512: return "avx512";
  }
  return "unknown";
}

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
  KickDriftStarsOn(WidestStarPath(), 1, n);
  KickDriftBodies();
}
