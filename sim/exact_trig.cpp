// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/exact_trig.h"

#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Both evaluations reduce x by the nearest multiple k of pi/2 and sum the
// Taylor series of sin or cos of the rest r, |r| <= pi/4. The fast one works
// in double-double (about 106 bits) and keeps its result only when every value
// within its error bound rounds to the same double; otherwise the precise one
// works in 288-bit fixed point, whose error is far below the distance of any
// sine or cosine of a double from a rounding boundary.

// The error-free sums and products need every operation rounded to double
// once: no wider intermediates, and (by the build's flags) no fused
// multiply-add.
static_assert(FLT_EVAL_METHOD == 0);

namespace {

// Below these, x - x^3/6 and 1 - x^2/2 lie nearer to x and 1 than half the
// gap to the next double below them.
constexpr double kSinIsArgument = 0x1p-26;
constexpr double kCosIsOne = 0x1p-27;

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// ---- Double-double arithmetic: a value is the unevaluated sum hi + lo.

struct DoubleDouble {
  double hi;
  double lo;
};

DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// Exact only when |a| >= |b| or a is 0.
DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split into two halves of 26 bits, so that products of halves are
// exact without a fused multiply-add.
void Split(double a, double& high, double& low) {
  const double c = 0x1.0000002p27 * a;
  high = c - (c - a);
  low = a - high;
}

// Dekker's exact product.
DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  double ah = 0, al = 0, bh = 0, bl = 0;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// Relative error below 3 * 2^-106 of the exact sum, whatever the cancellation.
DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  const DoubleDouble t = TwoSum(a.lo, b.lo);
  s = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble Mul(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble Div(DoubleDouble a, double b) {
  const double q = a.hi / b;
  const DoubleDouble p = TwoProduct(q, b);
  const DoubleDouble d = TwoSum(a.hi, -p.hi);
  return FastTwoSum(q, (d.hi + (d.lo - p.lo + a.lo)) / b);
}

// pi/2 as a sum of four doubles; what they leave out is below 2^-217.
constexpr double kHalfPiParts[] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110,
                                   0x1.4cf98e804177dp-164};

// x - k pi/2. Each product is exact and each subtraction is within 3 * 2^-106
// of its own result, which only the first makes larger than r, by k 2^-52.
DoubleDouble ReduceFast(double x, double k) {
  DoubleDouble r{x, 0.0};
  for (double part : kHalfPiParts) {
    const DoubleDouble p = TwoProduct(k, part);
    r = Add(r, {-p.hi, -p.lo});
  }
  return r;
}

// Sums the alternating series of sin r or cos r until a term no longer
// counts; the terms fall, so what is left is below the last one.
DoubleDouble SeriesFast(DoubleDouble r, bool cosine) {
  const DoubleDouble r2 = Mul(r, r);
  DoubleDouble term = cosine ? DoubleDouble{1.0, 0.0} : r;
  DoubleDouble sum = term;
  for (int n = cosine ? 1 : 2; std::fabs(term.hi) > 0x1p-110 * std::fabs(sum.hi); n += 2) {
    term = Div(Mul(term, r2), -static_cast<double>(n * (n + 1)));
    sum = Add(sum, term);
  }
  return sum;
}

// The series and the reduction stay below 2^-99 of the result, plus k 2^-155
// from the reduction; the bound is taken well above that. Leaves `decided`
// false when the bound straddles a rounding boundary.
double RoundFast(double x, double k, bool cosine, bool& decided) {
  const DoubleDouble v = SeriesFast(ReduceFast(x, k), cosine);
  const double bound = 0x1p-95 * std::fabs(v.hi) + 0x1p-150 * k;
  const double below = v.hi + (v.lo - bound);
  const double above = v.hi + (v.lo + bound);
  decided = below == above;
  return below;
}

// ---- Fixed point: an unsigned integer of kLimbs 32-bit limbs, least
// significant first, counting units of 2^-kFractionBits. The top limb is the
// integer part.

constexpr int kLimbs = 10;
constexpr int kFractionBits = 32 * (kLimbs - 1);
using Fixed = std::array<std::uint32_t, kLimbs>;

// pi/2 rounded to kFractionBits.
constexpr Fixed kHalfPiFixed = {0xa29410f3, 0x76273644, 0x04177d4c, 0x14cf98e8, 0x52049c11,
                                0x01b839a2, 0x898cc517, 0x42d18469, 0x921fb544, 0x00000001};

bool IsZero(const Fixed& a) {
  for (std::uint32_t limb : a)
    if (limb != 0) return false;
  return true;
}

bool Less(const Fixed& a, const Fixed& b) {
  for (int i = kLimbs - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

Fixed Add(const Fixed& a, const Fixed& b) {
  Fixed s{};
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    carry += std::uint64_t{a[i]} + b[i];
    s[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return s;
}

// a - b for a >= b.
Fixed Sub(const Fixed& a, const Fixed& b) {
  Fixed d{};
  std::uint64_t borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t t = std::uint64_t{a[i]} - b[i] - borrow;
    d[i] = static_cast<std::uint32_t>(t);
    borrow = t >> 63;
  }
  return d;
}

// Truncated product of two values below 2.
Fixed Mul(const Fixed& a, const Fixed& b) {
  std::array<std::uint32_t, 2 * kLimbs> p{};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      carry += std::uint64_t{a[i]} * b[j] + p[i + j];
      p[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    p[i + kLimbs] = static_cast<std::uint32_t>(carry);
  }
  Fixed m{};
  for (int i = 0; i < kLimbs; ++i) m[i] = p[i + kLimbs - 1];
  return m;
}

Fixed MulSmall(const Fixed& a, std::uint32_t m) {
  Fixed p{};
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    carry += std::uint64_t{a[i]} * m;
    p[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return p;
}

// Truncated quotient.
Fixed DivSmall(const Fixed& a, std::uint32_t d) {
  Fixed q{};
  std::uint64_t rest = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    rest = (rest << 32) | a[i];
    q[i] = static_cast<std::uint32_t>(rest / d);
    rest %= d;
  }
  return q;
}

// Exact for 2^-27 <= x < 2^32, whose last bit lies far above 2^-288.
Fixed FromDouble(double x) {
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53 + kFractionBits;
  assert(shift >= 0);
  Fixed f{};
  const int limb = shift / 32;
  const int bit = shift % 32;
  const std::uint64_t low = mantissa << bit;
  const std::uint64_t high = bit == 0 ? 0 : mantissa >> (64 - bit);
  const std::uint64_t words[] = {low & 0xffffffff, low >> 32, high};
  for (int i = 0; i < 3 && limb + i < kLimbs; ++i) f[limb + i] = static_cast<std::uint32_t>(words[i]);
  return f;
}

// Rounds to the nearest double, ties to even; a is at least 2^-225, which
// puts its 64 leading bits inside the limbs.
double ToDouble(const Fixed& a) {
  int top = kLimbs - 1;
  while (a[top] == 0) --top;
  const int lead = 31 - std::countl_zero(a[top]);
  const int first = 32 * top + lead - 63;
  assert(first >= 0);
  const int limb = first / 32;
  const int bit = first % 32;
  std::uint64_t window = (std::uint64_t{a[limb]} >> bit) | (std::uint64_t{a[limb + 1]} << (32 - bit));
  if (bit != 0 && limb + 2 < kLimbs) window |= std::uint64_t{a[limb + 2]} << (64 - bit);
  bool sticky = (window & 0x3ff) != 0 || (a[limb] & ((std::uint32_t{1} << bit) - 1)) != 0;
  for (int i = 0; i < limb; ++i) sticky = sticky || a[i] != 0;
  std::uint64_t mantissa = window >> 11;
  if (((window >> 10) & 1) != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), first + 11 - kFractionBits);
}

// The series of sin r or cos r for 0 <= r <= pi/4, every partial sum
// positive; it ends when the terms fall below the last unit.
Fixed SeriesPrecise(const Fixed& r, bool cosine) {
  const Fixed r2 = Mul(r, r);
  Fixed term = cosine ? Fixed{0, 0, 0, 0, 0, 0, 0, 0, 0, 1} : r;
  Fixed sum = term;
  for (std::uint32_t n = cosine ? 1 : 2; !IsZero(term); n += 2) {
    term = DivSmall(Mul(term, r2), n * (n + 1));
    sum = n % 4 == (cosine ? 1 : 2) ? Sub(sum, term) : Add(sum, term);
  }
  return sum;
}

// Reduction and series stay below 2^-268 in all; the rounding is decided
// when everything within 2^-256 of the sum rounds alike.
double RoundPrecise(double x, double k, bool cosine, bool& negate) {
  const Fixed whole = FromDouble(x);
  const Fixed multiple = MulSmall(kHalfPiFixed, static_cast<std::uint32_t>(k));
  const bool below = Less(whole, multiple);
  const Fixed r = below ? Sub(multiple, whole) : Sub(whole, multiple);
  if (below && !cosine) negate = !negate;
  const Fixed v = SeriesPrecise(r, cosine);
  const Fixed bound = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const double rounded = ToDouble(Add(v, bound));
  assert(ToDouble(Sub(v, bound)) == rounded);
  return rounded;
}

double Evaluate(double x, bool cosine_of_x, bool precise_only) {
  const double a = std::fabs(x);
  if (!(a <= ExactTrigLimit)) return std::numeric_limits<double>::quiet_NaN();
  if (cosine_of_x && a < kCosIsOne) return 1.0;
  if (!cosine_of_x && a < kSinIsArgument) return x;

  // With r = a - k pi/2, and cos a = sin(a + pi/2): sin(r + q pi/2) is
  // sin r, cos r, -sin r, -cos r for q = 0 to 3 modulo 4.
  const double k = std::floor(a * kTwoOverPi + 0.5);
  const int q = (static_cast<int>(k) + (cosine_of_x ? 1 : 0)) & 3;
  const bool cosine = (q & 1) != 0;
  bool negate = (q & 2) != 0;
  if (!cosine_of_x && x < 0) negate = !negate;

  bool decided = false;
  double v = precise_only ? 0.0 : RoundFast(a, k, cosine, decided);
  if (!decided) v = RoundPrecise(a, k, cosine, negate);
  return negate ? -v : v;
}

}  // namespace

double ExactSin(double x) { return Evaluate(x, false, false); }
double ExactCos(double x) { return Evaluate(x, true, false); }
double PreciseSin(double x) { return Evaluate(x, false, true); }
double PreciseCos(double x) { return Evaluate(x, true, true); }
