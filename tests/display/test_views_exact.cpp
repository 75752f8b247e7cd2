// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw against a plain reference drawing, pixel for pixel on both pages,
// over many random states in every adapter mode. The reference rounds with
// std::round, checks each coordinate on its own and writes into plain arrays:
// it shares no code with the redraw or with the device's drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/globals.h"
#include "display/setup.h"
#include "display/star_screen.h"
#include "display/views.h"
#include "sim/state.h"
#include "sim/step.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"
#include "tests/support/test_machine.h"

// The path's name in failure messages, not its bytes.
void PrintTo(StarPath path, std::ostream* out) { *out << StarPathName(path); }

namespace {

using platform::Adapter;
using Page = std::vector<std::uint8_t>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Offsets past the 16-bit range and near its ends, where the doubled z offset
// stops fitting, and where wrapped low bits would land inside a view.
constexpr double kFar[] = {32767.0,  32767.49, 32767.5,  -32768.0, -32768.5, -32768.49, 16383.0,
                           16383.5,  16384.0,  -16384.0, -16384.5, -16385.0, 40000.0,   65546.0,
                           -65377.0, 1e300,    -1e300,   kInf,     -kInf,    kNaN};

std::optional<int> Round16(double v) {
  if (!(std::fabs(v) < 1e6)) return std::nullopt;
  const double r = std::round(v);
  if (r < -32768 || r > 32767) return std::nullopt;
  return static_cast<int>(r);
}

std::optional<int> Sum16(std::optional<int> a, int b) {
  if (!a || *a + b < -32768 || *a + b > 32767) return std::nullopt;
  return *a + b;
}

std::optional<int> Twice16(std::optional<int> v) { return v ? Round16(2.0 * *v) : std::nullopt; }

// What DrawViews must leave on the pages, drawn the plain way.
class Reference {
 public:
  Reference(const platform::GraphicsDevice& device, const test_support::Pixels& outline)
      : mode_(device.Mode()), outline_(outline), page_(DisplayGeometry.ActivePage) {
    for (int p = 0; p < 2; ++p) pages_[p].assign(device.Page(p).begin(), device.Page(p).end());
  }

  const Page& Of(int page) const { return pages_[page]; }

  void Draw() {
    const DisplayGlobals& g = DisplayGeometry;
    if (g.PageFlip) page_ = 1 - page_;
    const double m = Target.Mass + Intruder.Mass;
    double cx = Target.X, cy = Target.Y, cz = Target.Z;
    if (m != 0.0) {
      cx = (Target.Mass * Target.X + Intruder.Mass * Intruder.X) / m;
      cy = (Target.Mass * Target.Y + Intruder.Mass * Intruder.Y) / m;
      cz = (Target.Mass * Target.Z + Intruder.Mass * Intruder.Z) / m;
    }
    const int n = std::clamp<int>(GalaxyParams.TotalStars, 0, MaxStars);
    const int half = g.MaxX / 2;
    for (int view = 0; view < 2; ++view) {
      x1_ = view == 0 ? 1 : half + 1;
      x2_ = view == 0 ? half - 1 : g.MaxX - 1;
      y2_ = g.MaxY - 1;
      for (int y = 1; y <= y2_; ++y)
        for (int x = x1_; x <= x2_; ++x) Set(x, y, 0);
      const auto row = [&](double y, double z) { return view == 0 ? Round16(y - cy) : Twice16(Round16(z - cz)); };
      for (const Body* b : {&Target, &Intruder}) {
        const std::optional<int> ox = Round16(b->X - cx);
        const std::optional<int> oy = row(b->Y, b->Z);
        if (!ox || !oy) continue;
        const std::optional<int> column = Round16(*ox * g.AspectFactor + g.ViewCenterX);
        const std::optional<int> r = Round16(*oy + g.ViewCenterY);
        if (!column || !r) continue;
        for (const auto& [dx, dy] : outline_) Plot(*column + dx, *r + dy, b == &Target ? 15 : 12);
      }
      for (int k = 1; k <= n; ++k) {
        const std::optional<int> sx = Round16(StarSet.X[k] - cx);
        const std::optional<int> column = Sum16(sx ? Round16(*sx * g.AspectFactor) : std::nullopt, g.ViewCenterX);
        const std::optional<int> r = Sum16(row(StarSet.Y[k], StarSet.Z[k]), g.ViewCenterY);
        if (column && r) Plot(*column, *r, view == 0 ? 14 : 11);
      }
    }
  }

 private:
  void Set(int x, int y, int colour) {
    const int stored = mode_.colours == 2 ? colour != 0 : colour & 15;
    pages_[page_][static_cast<std::size_t>(y * mode_.width + x)] = static_cast<std::uint8_t>(stored);
  }

  // x and y relative to the current view's upper-left corner (x1_, 1).
  void Plot(int x, int y, int colour) {
    if (x < 0 || x > x2_ - x1_ || y < 0 || y > y2_ - 1) return;
    Set(x + x1_, y + 1, colour);
  }

  const platform::GraphicsMode& mode_;
  const test_support::Pixels& outline_;
  std::array<Page, 2> pages_;
  int page_;
  int x1_ = 0, x2_ = 0, y2_ = 0;
};

// Random states that reach every case the rounding and clipping tell apart.
// Masses and positions are small dyadic numbers, so that the centre of mass
// and a star's offset from it come out exactly as chosen.
class States {
 public:
  explicit States(std::uint64_t seed) : random_(seed) {}

  void Next() {
    const DisplayGlobals& g = DisplayGeometry;
    const auto [mt, mi] = Pick<std::pair<double, double>>({{4, 0}, {4, 4}, {2, 6}, {5, -5}, {4, 1e-3}});
    Target = Body{Eighths(-500, 500), Eighths(-500, 500), Eighths(-100, 100), 0, 0, 0, mt};
    Intruder = Body{Eighths(-400, 400), Eighths(-400, 400), Eighths(-100, 100), 0, 0, 0, mi};
    if (Chance(0.1)) Intruder.X = Pick<double>({1e300, kNaN, 40000});
    const double m = mt + mi;
    const double cx = m == 0 ? Target.X : (mt * Target.X + mi * Intruder.X) / m;
    const double cy = m == 0 ? Target.Y : (mt * Target.Y + mi * Intruder.Y) / m;
    const double cz = m == 0 ? Target.Z : (mt * Target.Z + mi * Intruder.Z) / m;
    // Besides the mode's own factor: one that turns odd offsets into halves,
    // and one so small that a star beyond 16 bits would scale back into view.
    DisplayGeometry.AspectFactor = Pick<double>({aspect_, aspect_, 1.5, 0.5, 0.004});
    const int n = Pick<int>({0, 1, 3, 7, 8, 9, 17, 1499, MaxStars, Uniform(0, MaxStars)});
    GalaxyParams.TotalStars = static_cast<std::int16_t>(Chance(0.05) ? Pick<int>({-4, 2000}) : n);
    const int width = g.MaxX / 2;
    for (int k = 1; k <= MaxStars; ++k) {
      StarSet.X[k] = cx + Offset(width / 2 + 2);
      StarSet.Y[k] = cy + Offset(g.MaxY / 2 + 2);
      StarSet.Z[k] = cz + Offset(g.MaxY / 4 + 2);
    }
  }

  void KeepAspect() { aspect_ = DisplayGeometry.AspectFactor; }

 private:
  // An offset within about a view's reach, often on an integer or a half, or
  // now and then a far one.
  double Offset(int reach) {
    if (Chance(0.03)) return Pick<double>(std::vector<double>(std::begin(kFar), std::end(kFar)));
    const double whole = Uniform(-reach, reach);
    return whole + Pick<double>({0.0, 0.5, -0.5, 0.25, 0.49999999999999994, Uniform(-1000, 1000) / 1000.0});
  }

  double Eighths(int low, int high) { return Uniform(8 * low, 8 * high) / 8.0; }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <typename T>
  T Pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Uniform(0, static_cast<int>(choices.size()) - 1))];
  }

  std::mt19937_64 random_;
  double aspect_ = 1.0;
};

// The first pixel where two pages differ, or nothing.
std::optional<std::string> FirstDifference(std::span<const std::uint8_t> drawn, const Page& expected, int width) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (drawn[i] != expected[i])
      return "at (" + std::to_string(i % width) + ", " + std::to_string(i / width) + ") drawn " +
             std::to_string(drawn[i]) + ", expected " + std::to_string(expected[i]);
  return std::nullopt;
}

class ViewsExact : public testing::TestWithParam<test_support::AdapterMode> {};

TEST_P(ViewsExact, EveryFrameEqualsTheReferenceOnBothPages) {
  const test_support::TestMachine machine(GetParam().adapter);
  SetupDisplay();
  const platform::GraphicsDevice& device = machine.machine.Graphics();
  Reference reference(device, GetParam().circle);
  States states(0x5eed0000u + static_cast<unsigned>(GetParam().adapter));
  states.KeepAspect();
  for (int frame = 0; frame < 60; ++frame) {
    states.Next();
    DrawViews();
    reference.Draw();
    for (int page = 0; page < 2; ++page) {
      const std::optional<std::string> difference =
          FirstDifference(device.Page(page), reference.Of(page), device.Mode().width);
      ASSERT_FALSE(difference) << "frame " << frame << ", page " << page << ": " << *difference;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, ViewsExact, testing::ValuesIn(test_support::AdapterModes()),
                         [](const testing::TestParamInfo<test_support::AdapterMode>& p) {
                           return std::string(p.param.name);
                         });

// The values where a rounding shortcut goes wrong: just under one half, where
// adding one half rounds up; halves, which go away from zero; the ends of the
// 16-bit range; and whole numbers too large to hold a fraction.
constexpr double kRoundingEdges[] = {0.0,
                                     -0.0,
                                     0.49999999999999994,
                                     -0.49999999999999994,
                                     0.5,
                                     -0.5,
                                     1.5,
                                     -1.5,
                                     2.5,
                                     -2.5,
                                     1.0 - 0x1p-53,
                                     32766.5,
                                     32767.49999999999,
                                     -32767.5,
                                     -32768.49999999999,
                                     0x1p52,
                                     0x1p52 + 1.0,
                                     0x1p51 + 0.5,
                                     1e-300,
                                     -1e-300};

TEST(ToScreen, RoundsAsStdRoundInsideTheRange) {
  std::vector<double> values(std::begin(kRoundingEdges), std::end(kRoundingEdges));
  std::mt19937_64 random(3);
  for (int i = 0; i < 2000; ++i)
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(random), i % 17));
  for (const double v : values) {
    SCOPED_TRACE(v);
    const double r = std::round(v);
    const ScreenInt got = ToScreen(v);
    if (r >= INT16_MIN && r <= INT16_MAX)
      EXPECT_EQ(got, static_cast<std::int16_t>(r));
    else
      EXPECT_EQ(got, std::nullopt);
  }
  for (const double v : {32767.5, -32768.5, 40000.0, kInf, -kInf, kNaN}) EXPECT_EQ(ToScreen(v), std::nullopt) << v;
}

// Each path the CPU has must leave the coordinates the scalar pass leaves,
// also for runs that start and end off a whole group; a path it lacks is
// skipped, saying so.
class PlaceStarsPath : public testing::TestWithParam<StarPath> {};

TEST_P(PlaceStarsPath, EqualsTheScalarPass) {
  if (!StarPathSupported(GetParam()))
    GTEST_SKIP() << "this CPU lacks " << StarPathName(GetParam()) << ": that path was not tested";
  const test_support::TestMachine machine(Adapter::kEga);
  SetupDisplay();
  States states(7);
  states.KeepAspect();
  std::mt19937 runs(11);
  for (int round = 0; round < 200; ++round) {
    states.Next();
    ViewCentre c{Target.X, Target.Y, Target.Z};
    // Every other round puts the edge values and far ones exactly on the
    // offsets, which a centre away from zero would round away.
    if (round % 2 == 0) {
      c = ViewCentre{0, 0, 0};
      std::vector<double> edges(std::begin(kRoundingEdges), std::end(kRoundingEdges));
      edges.insert(edges.end(), std::begin(kFar), std::end(kFar));
      const std::size_t n = edges.size();
      for (std::size_t k = 1; k <= MaxStars; ++k) {
        StarSet.X[k] = edges[k % n];
        StarSet.Y[k] = edges[k * 7 % n];
        StarSet.Z[k] = edges[k * 13 % n];
      }
    }
    // A random run, and one whose first and last stars step through every
    // place in a group of sixteen over the rounds.
    const int first = std::uniform_int_distribution<int>(1, 40)(runs);
    const int last = std::uniform_int_distribution<int>(first - 1, MaxStars)(runs);
    for (const auto& [from, to] : {std::pair{first, last}, std::pair{1 + round % 17, MaxStars - round % 19}}) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", stars " << from << ".." << to);
      StarScreen = StarCoordinates{};
      PlaceStars(from, to, c);
      const StarCoordinates scalar = StarScreen;
      StarScreen = StarCoordinates{};
      PlaceStarsOn(GetParam(), from, to, c);
      for (int k = 0; k <= MaxStars; ++k) {
        ASSERT_EQ(StarScreen.Column[k], scalar.Column[k]) << "star " << k << " x " << StarSet.X[k] - c.X;
        ASSERT_EQ(StarScreen.TopRow[k], scalar.TopRow[k]) << "star " << k << " y " << StarSet.Y[k] - c.Y;
        ASSERT_EQ(StarScreen.SideRow[k], scalar.SideRow[k]) << "star " << k << " z " << StarSet.Z[k] - c.Z;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PlaceStarsPath, testing::Values(StarPath::kScalar, StarPath::kAvx2, StarPath::kAvx512),
                         [](const testing::TestParamInfo<StarPath>& path) { return StarPathName(path.param); });

// Many pixels at once land exactly where one pixel at a time would, with
// clipping on and off, on every edge of the viewport and the screen.
TEST(PutPixels, EachPointAsPutPixelPutsIt) {
  struct Case {
    int x1, y1, x2, y2;
    bool clip;
  };
  for (const Case& c : {Case{10, 20, 100, 50, true}, Case{10, 20, 100, 50, false}, Case{0, 0, 639, 349, true},
                        Case{321, 1, 638, 348, true}, Case{5, 5, 5, 5, true}}) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + (c.clip ? " clipped" : " unclipped"));
    const int xs_at[] = {0, c.x2 - c.x1, -c.x1, 639 - c.x1, INT16_MIN, INT16_MAX};
    const int ys_at[] = {0, c.y2 - c.y1, -c.y1, 349 - c.y1, INT16_MIN, INT16_MAX};
    std::vector<std::int16_t> xs, ys;
    for (const int x : xs_at)
      for (const int y : ys_at)
        for (const int dx : {-1, 0, 1})
          for (const int dy : {-1, 0, 1}) {
            xs.push_back(static_cast<std::int16_t>(std::clamp(x + dx, INT16_MIN, INT16_MAX)));
            ys.push_back(static_cast<std::int16_t>(std::clamp(y + dy, INT16_MIN, INT16_MAX)));
          }
    platform::GraphicsDevice one, many;
    for (platform::GraphicsDevice* d : {&one, &many}) {
      d->Open(*platform::FindGraphicsMode(3, 1));
      d->SetActivePage(1);
      d->SetViewPort(c.x1, c.y1, c.x2, c.y2, c.clip);
    }
    for (std::size_t i = 0; i < xs.size(); ++i) one.PutPixel(xs[i], ys[i], 13);
    many.PutPixels(xs, ys, 13);
    for (int page = 0; page < 2; ++page)
      EXPECT_EQ(FirstDifference(many.Page(page), Page(one.Page(page).begin(), one.Page(page).end()), 640),
                std::nullopt);
    std::size_t lit = 0;
    for (const std::uint8_t v : one.Page(1)) lit += v == 13;
    EXPECT_GT(lit, 0u);  // some points land, not only clipped ones
  }
}

}  // namespace
