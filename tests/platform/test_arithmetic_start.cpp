// SPDX-License-Identifier: GPL-3.0-or-later
// The program's arithmetic starts in the default floating-point environment
// even where the process did not: this binary is linked with the start-up
// code of fast maths where the compiler has it, which turns on flush-to-zero
// (and on x86 denormals-are-zero) before main.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cstdint>

#include "platform/machine.h"

namespace {

// Computed by the compiler, whatever the environment the test runs in.
constexpr double kHalfMin = DBL_MIN / 2;
constexpr double kQuarterMin = DBL_MIN / 4;
static_assert(kHalfMin > 0 && kQuarterMin > 0);

// Compared by their bits: with denormals-are-zero on, a subnormal compares
// equal to zero.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

struct Seen {
  int rounding = -1;
  double halved_min = 0;      // DBL_MIN / 2: a subnormal result
  double subnormal_kept = 0;  // a subnormal operand times one
};
Seen seen;

void Measure() {
  volatile double min = DBL_MIN;
  volatile double one = 1.0;
  seen.rounding = std::fegetround();
  seen.halved_min = min / 2;
  volatile double subnormal = kQuarterMin;
  seen.subnormal_kept = subnormal * one;
}

TEST(ArithmeticStart, TheProgramRoundsToNearestAndKeepsSubnormals) {
#ifdef NEBULOR_FAST_MATH_START
  // The start-up code is in effect in the test itself, or this test would
  // prove nothing.
  volatile double min = DBL_MIN;
  EXPECT_EQ(Bits(min / 2), Bits(0.0)) << "crtfastmath.o was linked, yet flush-to-zero is off before the program starts";
#endif
  seen = {};
  EXPECT_EQ(platform::RunProgram(Measure), 0);
  EXPECT_EQ(seen.rounding, FE_TONEAREST);
  EXPECT_EQ(Bits(seen.halved_min), Bits(kHalfMin));
  EXPECT_EQ(Bits(seen.subnormal_kept), Bits(kQuarterMin));
}

}  // namespace
