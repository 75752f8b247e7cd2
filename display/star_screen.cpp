// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/star_screen.h"

#include <cmath>

#include "display/globals.h"
#include "sim/wide_stars.h"

StarCoordinates StarScreen;

ScreenInt Doubled(const ScreenInt& v) {
  if (!v) return std::nullopt;
  return ToScreen(2.0 * *v);
}

// A coordinate beyond 16 bits cannot land on any screen, so the star pass
// saturates it instead of checking each sum: a star whose row offset, doubled
// offset or viewport coordinate does not fit then stays off every viewport,
// just as one that is left out. Only the column's offset is checked on its
// own, for an aspect factor below one would scale a far offset back on.
namespace {

// The largest double below one half.
constexpr double kJustUnderHalf = 0.49999999999999994;

// std::round done inline, for it runs several times a star every frame.
// Adding just under one half, with v's sign, and truncating rounds halves
// away from zero without a second rounding: below one in size the sum stays
// under one unless v is a half or more; from one up, a sum that falls short
// of a whole number n by 2^-54 rounds to n, for the doubles there are at
// least 2^-52 apart. Infinities stay infinite, NaN stays NaN.
double Rounded(double v) { return std::trunc(v + std::copysign(kJustUnderHalf, v)); }

bool OffsetFits(double rounded) { return rounded >= INT16_MIN && rounded <= INT16_MAX; }

// NaN, which stands for a value past every bound, saturates low.
std::int16_t Saturated(double rounded) {
  if (!(rounded >= INT16_MIN)) return kOffScreen;
  if (rounded > INT16_MAX) return INT16_MAX;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

// Rounded is exact inside the range, so the range check alone decides.
ScreenInt ToScreen(double v) {
  if (!(v > INT16_MIN - 0.5 && v < INT16_MAX + 0.5)) return std::nullopt;
  return static_cast<std::int16_t>(Rounded(v));
}

void PlaceStars(int first, int last, const ViewCentre& c) {
  const DisplayGlobals& g = DisplayGeometry;
  for (int k = first; k <= last; ++k) {
    const double x = Rounded(StarSet.X[k] - c.X);
    StarScreen.Column[k] = OffsetFits(x) ? Saturated(g.ViewCenterX + Rounded(x * g.AspectFactor)) : kOffScreen;
    StarScreen.TopRow[k] = Saturated(g.ViewCenterY + Rounded(StarSet.Y[k] - c.Y));
    StarScreen.SideRow[k] = Saturated(g.ViewCenterY + 2.0 * Rounded(StarSet.Z[k] - c.Z));
  }
}

#ifdef NEBULOR_WIDE_STARS

namespace {

__attribute__((target("avx2"))) inline __m256d RoundedWide(__m256d v) {
  const __m256d half = _mm256_or_pd(_mm256_and_pd(v, _mm256_set1_pd(-0.0)), _mm256_set1_pd(kJustUnderHalf));
  return _mm256_round_pd(_mm256_add_pd(v, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

struct WideFrame {
  __m256d cx, cy, cz, factor, column0, row0, low, high;
};

// Saturated for four values: max returns its second operand when the first
// is NaN, so NaN goes low; the bounded values convert exactly.
__attribute__((target("avx2"))) inline __m128i SaturatedWide(__m256d v, const WideFrame& f) {
  return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(v, f.low), f.high));
}

__attribute__((target("avx2"))) inline void Store(std::int16_t* out, __m128i four, __m128i next_four) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(four, next_four));
}

struct WideCoordinates {
  __m128i column, top, side;
};

__attribute__((target("avx2"))) inline WideCoordinates FourStars(int k, const WideFrame& f) {
  const __m256d x = RoundedWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.X[k]), f.cx));
  const __m256d y = RoundedWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.Y[k]), f.cy));
  const __m256d z = RoundedWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.Z[k]), f.cz));
  // An offset that does not fit becomes NaN (all bits set), which saturates
  // to kOffScreen.
  const __m256d misfit = _mm256_or_pd(_mm256_cmp_pd(x, f.low, _CMP_NGE_UQ), _mm256_cmp_pd(x, f.high, _CMP_NLE_UQ));
  const __m256d column = _mm256_add_pd(f.column0, RoundedWide(_mm256_mul_pd(x, f.factor)));
  return WideCoordinates{SaturatedWide(_mm256_or_pd(column, misfit), f), SaturatedWide(_mm256_add_pd(f.row0, y), f),
                         SaturatedWide(_mm256_add_pd(f.row0, _mm256_add_pd(z, z)), f)};
}

constexpr int kWide = 8;

}  // namespace

__attribute__((target("avx2"))) void PlaceStarsWide(int first, int last, const ViewCentre& c) {
  const DisplayGlobals& g = DisplayGeometry;
  const WideFrame f{_mm256_set1_pd(c.X),           _mm256_set1_pd(c.Y),
                    _mm256_set1_pd(c.Z),           _mm256_set1_pd(g.AspectFactor),
                    _mm256_set1_pd(g.ViewCenterX), _mm256_set1_pd(g.ViewCenterY),
                    _mm256_set1_pd(INT16_MIN),     _mm256_set1_pd(INT16_MAX)};
  int k = first;
  for (; k + kWide - 1 <= last; k += kWide) {
    const WideCoordinates a = FourStars(k, f);
    const WideCoordinates b = FourStars(k + 4, f);
    Store(&StarScreen.Column[k], a.column, b.column);
    Store(&StarScreen.TopRow[k], a.top, b.top);
    Store(&StarScreen.SideRow[k], a.side, b.side);
  }
  PlaceStars(k, last, c);
}

#else

// Without x86 vectors the scalar pass stands in.
void PlaceStarsWide(int first, int last, const ViewCentre& c) { PlaceStars(first, last, c); }

#endif
