// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "sim/exact_trig.h"

namespace {

struct TrigCase {
  double x;
  double sin;
  double cos;
};

// Worked out once at 256 bits; scripts/exact_trig_cases.py says how.
constexpr TrigCase kCases[] = {
#include "exact_trig_cases.inc"
};

struct Evaluation {
  const char* name;
  double (*sin)(double);
  double (*cos)(double);
};

constexpr Evaluation kEvaluations[] = {
    {"exact", ExactSin, ExactCos},
    {"precise", PreciseSin, PreciseCos},
};

std::string Hex(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Bits, not values: a signed zero or a NaN must come out as it should.
void ExpectBits(double got, double want, const char* what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
      << what << ": got " << Hex(got) << ", want " << Hex(want);
}

TEST(ExactTrig, MatchesTheCorrectlyRoundedTable) {
  for (const Evaluation& e : kEvaluations) {
    for (const TrigCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << e.name << " x = " << Hex(c.x));
      ExpectBits(e.sin(c.x), c.sin, "sin x");
      ExpectBits(e.cos(c.x), c.cos, "cos x");
      ExpectBits(e.sin(-c.x), -c.sin, "sin -x");
      ExpectBits(e.cos(-c.x), c.cos, "cos -x");
    }
  }
}

TEST(ExactTrig, ZerosAndArgumentsOutsideTheDomain) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    double sin;
    double cos;
  } cases[] = {
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
      {std::nextafter(ExactTrigLimit, kInf), kNaN, kNaN},
      {-std::nextafter(ExactTrigLimit, kInf), kNaN, kNaN},
      {kInf, kNaN, kNaN},
      {-kInf, kNaN, kNaN},
      {kNaN, kNaN, kNaN},
  };
  for (const Evaluation& e : kEvaluations) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << e.name << " x = " << Hex(c.x));
      ExpectBits(e.sin(c.x), c.sin, "sin x");
      ExpectBits(e.cos(c.x), c.cos, "cos x");
    }
  }
}

// The fast evaluation must keep only what it can round with certainty: any
// value it returns has to be the precise one's.
TEST(ExactTrig, FastAndPreciseAgreeOverTheGalaxysRange) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(-0.04, 6.3);
  for (int i = 0; i < 4000; ++i) {
    const double x = angle(random);
    SCOPED_TRACE(Hex(x));
    ASSERT_EQ(ExactSin(x), PreciseSin(x));
    ASSERT_EQ(ExactCos(x), PreciseCos(x));
  }
}

}  // namespace
