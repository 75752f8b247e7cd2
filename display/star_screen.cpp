#include "display/star_screen.h"

#include <immintrin.h>

#include <algorithm>

#include "display/globals.h"

StarCoordinates StarScreen;

// Exactly std::round, done inline because it runs for every star several
// times a frame: inside the range, truncation and the fraction v - t are
// exact, so comparing the fraction with one half decides the rounding.
ScreenInt ToScreen(double v) {
  if (!(v > INT16_MIN - 0.5 && v < INT16_MAX + 0.5)) return std::nullopt;
  const auto t = static_cast<std::int32_t>(v);
  const double fraction = v - t;
  // Without branches: the fractions of star positions are unpredictable.
  return static_cast<std::int16_t>(t + (fraction >= 0.5) - (fraction <= -0.5));
}

ScreenInt Doubled(const ScreenInt& v) {
  if (!v) return std::nullopt;
  return ToScreen(2.0 * *v);
}

namespace {

ScreenInt Scaled(const ScreenInt& v, double factor) {
  if (!v) return std::nullopt;
  return ToScreen(*v * factor);
}

// The view centre plus a rounded offset, when both are there and the sum
// is still a 16-bit coordinate.
std::int16_t Place(std::int16_t centre, const ScreenInt& offset) {
  if (!offset) return kOffScreen;
  const int v = centre + *offset;
  if (v < INT16_MIN || v > INT16_MAX) return kOffScreen;
  return static_cast<std::int16_t>(v);
}

// ToScreen for four stars works on whole numbers held in doubles, which stay
// exact. A value fits 16 bits exactly when its rounding does, and NaN and
// infinite values round to NaN, which fails every comparison.

// Rounds halves away from zero: the fraction f = v - trunc(v) is exact and
// below one in size, so trunc(2 f) is 1 from one half up, -1 from minus one
// half down, and 0 between.
__attribute__((target("avx2"))) inline __m256d RoundWide(__m256d v) {
  const __m256d t = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d f = _mm256_sub_pd(v, t);
  return _mm256_add_pd(t, _mm256_round_pd(_mm256_add_pd(f, f), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// The whole offsets that a centre can take and still give a 16-bit
// coordinate: both the offset and the sum must fit, one interval found once
// a frame instead of two checks for every star.
struct OffsetRange {
  __m256d low, high;
};

__attribute__((target("avx2"))) inline OffsetRange RangeAround(int centre) {
  return OffsetRange{_mm256_set1_pd(std::max(INT16_MIN, INT16_MIN - centre)),
                     _mm256_set1_pd(std::min(INT16_MAX, INT16_MAX - centre))};
}

__attribute__((target("avx2"))) inline __m256d Within(__m256d v, const OffsetRange& r) {
  return _mm256_and_pd(_mm256_cmp_pd(v, r.low, _CMP_GE_OQ), _mm256_cmp_pd(v, r.high, _CMP_LE_OQ));
}

// Eight coordinates, four in each half, stored as 16-bit integers, off
// screen where they do not fit.
__attribute__((target("avx2"))) inline void StoreWide(std::int16_t* out, __m256d v1, __m256d fits1, __m256d v2,
                                                      __m256d fits2) {
  const __m256d off = _mm256_set1_pd(kOffScreen);
  const __m128i words1 = _mm256_cvttpd_epi32(_mm256_blendv_pd(off, v1, fits1));
  const __m128i words2 = _mm256_cvttpd_epi32(_mm256_blendv_pd(off, v2, fits2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(words1, words2));
}

struct WideCoordinates {
  __m256d column, column_fits, top, top_fits, side, side_fits;
};

struct WideFrame {
  __m256d cx, cy, cz, factor, column0, row0;
  OffsetRange screen, column, row;
};

// A star's column is checked twice: its x offset must fit before scaling,
// and the scaled offset after, for a factor below one would bring a far star
// back into range.
__attribute__((target("avx2"))) inline WideCoordinates FourStars(int k, const WideFrame& f) {
  const __m256d x = RoundWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.X[k]), f.cx));
  const __m256d scaled = RoundWide(_mm256_mul_pd(x, f.factor));
  const __m256d y = RoundWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.Y[k]), f.cy));
  const __m256d z = RoundWide(_mm256_sub_pd(_mm256_loadu_pd(&StarSet.Z[k]), f.cz));
  // Twice z fits only if z does.
  const __m256d twice = _mm256_add_pd(z, z);
  return WideCoordinates{_mm256_add_pd(f.column0, scaled), _mm256_and_pd(Within(x, f.screen), Within(scaled, f.column)),
                         _mm256_add_pd(f.row0, y),         Within(y, f.row),
                         _mm256_add_pd(f.row0, twice),     Within(twice, f.row)};
}

constexpr int kWide = 8;

}  // namespace

void PlaceStars(int first, int last, const ViewCentre& c) {
  const DisplayGlobals& g = DisplayGeometry;
  for (int k = first; k <= last; ++k) {
    StarScreen.Column[k] = Place(g.ViewCenterX, Scaled(ToScreen(StarSet.X[k] - c.X), g.AspectFactor));
    StarScreen.TopRow[k] = Place(g.ViewCenterY, ToScreen(StarSet.Y[k] - c.Y));
    StarScreen.SideRow[k] = Place(g.ViewCenterY, Doubled(ToScreen(StarSet.Z[k] - c.Z)));
  }
}

__attribute__((target("avx2"))) void PlaceStarsWide(int first, int last, const ViewCentre& c) {
  const DisplayGlobals& g = DisplayGeometry;
  const WideFrame f{
      _mm256_set1_pd(c.X),           _mm256_set1_pd(c.Y),           _mm256_set1_pd(c.Z), _mm256_set1_pd(g.AspectFactor),
      _mm256_set1_pd(g.ViewCenterX), _mm256_set1_pd(g.ViewCenterY), RangeAround(0),      RangeAround(g.ViewCenterX),
      RangeAround(g.ViewCenterY)};
  int k = first;
  for (; k + kWide - 1 <= last; k += kWide) {
    const WideCoordinates a = FourStars(k, f);
    const WideCoordinates b = FourStars(k + 4, f);
    StoreWide(&StarScreen.Column[k], a.column, a.column_fits, b.column, b.column_fits);
    StoreWide(&StarScreen.TopRow[k], a.top, a.top_fits, b.top, b.top_fits);
    StoreWide(&StarScreen.SideRow[k], a.side, a.side_fits, b.side, b.side_fits);
  }
  PlaceStars(k, last, c);
}
