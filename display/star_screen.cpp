// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/star_screen.h"

#include <cmath>

#include "display/globals.h"
#include "platform/pc_memory.h"
#include "sim/wide_stars.h"

NEBULOR_PC_MEMORY StarCoordinates StarScreen;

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
namespace avx2 {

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

__attribute__((target("avx2"))) void PlaceStars(int first, int last, const ViewCentre& c) {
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
  ::PlaceStars(k, last, c);
}

}  // namespace avx2

// The AVX2 pass's arithmetic on eight values at a time. AVX-512F has no
// and/or on doubles, so the sign goes through the integer forms; compares
// give masks.
namespace avx512 {

// The masked forms with every lane set are the plain instructions; GCC 12
// warns falsely about the undefined source register of the plain intrinsics.
constexpr __mmask8 kEvery = 0xFF;

__attribute__((target("avx512f"))) inline __m512d Rounded(__m512d v) {
  const __m512i sign = _mm512_and_si512(_mm512_castpd_si512(v), _mm512_castpd_si512(_mm512_set1_pd(-0.0)));
  const __m512d half = _mm512_castsi512_pd(_mm512_or_si512(sign, _mm512_castpd_si512(_mm512_set1_pd(kJustUnderHalf))));
  return _mm512_maskz_roundscale_pd(kEvery, _mm512_add_pd(v, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

struct Frame {
  __m512d cx, cy, cz, factor, column0, row0, low, high;
};

__attribute__((target("avx512f"))) inline __m256i Saturated(__m512d v, const Frame& f) {
  return _mm512_maskz_cvttpd_epi32(kEvery, _mm512_maskz_min_pd(kEvery, _mm512_maskz_max_pd(kEvery, v, f.low), f.high));
}

struct Coordinates {
  __m256i column, top, side;
};

// Stars k to k + 7 on an aligned group of the star arrays; lanes left out
// are not read.
__attribute__((target("avx512f"))) inline Coordinates EightStars(int k, __mmask8 lanes, const Frame& f) {
  const __m512d x = Rounded(_mm512_sub_pd(_mm512_maskz_load_pd(lanes, &StarSet.X[k]), f.cx));
  const __m512d y = Rounded(_mm512_sub_pd(_mm512_maskz_load_pd(lanes, &StarSet.Y[k]), f.cy));
  const __m512d z = Rounded(_mm512_sub_pd(_mm512_maskz_load_pd(lanes, &StarSet.Z[k]), f.cz));
  // An offset that does not fit takes the low bound, which is kOffScreen.
  const __mmask8 misfit = _mm512_cmp_pd_mask(x, f.low, _CMP_NGE_UQ) | _mm512_cmp_pd_mask(x, f.high, _CMP_NLE_UQ);
  const __m512d column = _mm512_add_pd(f.column0, Rounded(_mm512_mul_pd(x, f.factor)));
  return Coordinates{Saturated(_mm512_mask_mov_pd(column, misfit, f.low), f), Saturated(_mm512_add_pd(f.row0, y), f),
                     Saturated(_mm512_add_pd(f.row0, _mm512_add_pd(z, z)), f)};
}

constexpr int kLanes = 16;
constexpr __mmask16 kAllLanes = 0xFFFF;

// Sixteen saturated coordinates narrowed to 16 bits, which keeps them exact,
// and stored where their lanes are set.
__attribute__((target("avx512f"))) inline void Store(std::int16_t* out, __mmask16 lanes, __m256i eight,
                                                     __m256i next_eight) {
  _mm512_mask_cvtepi32_storeu_epi16(out, lanes,
                                    _mm512_maskz_inserti64x4(kEvery, _mm512_castsi256_si512(eight), next_eight, 1));
}

// Stars k to k + 15 whose lanes are set, k a multiple of sixteen: the star
// arrays and the coordinate arrays start on cache lines, so no access
// straddles two. Lanes left out are neither read nor written.
__attribute__((target("avx512f"), always_inline)) inline void SixteenStars(int k, __mmask16 lanes, const Frame& f) {
  const Coordinates a = EightStars(k, static_cast<__mmask8>(lanes), f);
  const Coordinates b = EightStars(k + 8, static_cast<__mmask8>(lanes >> 8), f);
  Store(&StarScreen.Column[k], lanes, a.column, b.column);
  Store(&StarScreen.TopRow[k], lanes, a.top, b.top);
  Store(&StarScreen.SideRow[k], lanes, a.side, b.side);
}

// Groups of sixteen at multiples of sixteen, the stars before first and after
// last masked out of the end groups; every lane computes as the scalar pass
// does, so the ends give the same coordinates as the whole groups.
__attribute__((target("avx512f"))) void PlaceStars(int first, int last, const ViewCentre& c) {
  if (first > last) return;
  const DisplayGlobals& g = DisplayGeometry;
  const Frame f{_mm512_set1_pd(c.X),           _mm512_set1_pd(c.Y),
                _mm512_set1_pd(c.Z),           _mm512_set1_pd(g.AspectFactor),
                _mm512_set1_pd(g.ViewCenterX), _mm512_set1_pd(g.ViewCenterY),
                _mm512_set1_pd(INT16_MIN),     _mm512_set1_pd(INT16_MAX)};
  const int head = first - first % kLanes;
  const int tail = last - last % kLanes;
  const auto from_first = static_cast<__mmask16>(kAllLanes << (first - head));
  const auto to_last = static_cast<__mmask16>(kAllLanes >> (kLanes - 1 - (last - tail)));
  if (head == tail) {
    SixteenStars(head, from_first & to_last, f);
    return;
  }
  SixteenStars(head, from_first, f);
  for (int k = head + kLanes; k < tail; k += kLanes) SixteenStars(k, kAllLanes, f);
  SixteenStars(tail, to_last, f);
}

}  // namespace avx512
}  // namespace

void PlaceStarsOn(StarPath path, int first, int last, const ViewCentre& c) {
  switch (path) {
    case StarPath::kScalar: PlaceStars(first, last, c); return;
    case StarPath::kAvx2: avx2::PlaceStars(first, last, c); return;
    case StarPath::kAvx512: avx512::PlaceStars(first, last, c); return;
  }
}

#else

// Without x86 vectors the scalar pass stands in.
void PlaceStarsOn(StarPath, int first, int last, const ViewCentre& c) { PlaceStars(first, last, c); }

#endif
