// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw against the reference drawing of the views
// (tests/support/reference_views.h), pixel for pixel on both pages: over many
// random states in every adapter mode, and one star and one body at a time on
// the edges of the rounding, the 16-bit range and the viewports.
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
#include "tests/support/reference_views.h"
#include "tests/support/state_scene.h"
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

// What DrawViews must leave on the pages: the reference drawing of the views
// on the page the program draws on, starting from what the pages held.
class Reference {
 public:
  Reference(const platform::GraphicsDevice& device, const test_support::AdapterMode& mode)
      : layout_(test_support::LayoutOf(mode)), page_(DisplayGeometry.ActivePage) {
    for (int p = 0; p < 2; ++p) pages_[p].assign(device.Page(p).begin(), device.Page(p).end());
  }

  const Page& Of(int page) const { return pages_[page]; }

  // With the aspect factor the test gave the program, or with the mode's
  // own when the program kept the one its setup measured.
  void Draw(std::optional<double> aspect) {
    if (DisplayGeometry.PageFlip) page_ = 1 - page_;
    layout_.aspect = aspect.value_or(mode_aspect_);
    test_support::DrawReferenceViews(layout_, test_support::SceneOfState(), pages_[page_]);
  }

 private:
  test_support::ViewLayout layout_;
  double mode_aspect_ = layout_.aspect;
  std::array<Page, 2> pages_;
  int page_;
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
    aspect_ = Pick<std::optional<double>>({std::nullopt, std::nullopt, 1.5, 0.5, 0.004});
    DisplayGeometry.AspectFactor = aspect_.value_or(measured_aspect_);
    const int n = Pick<int>({0, 1, 3, 7, 8, 9, 17, 1499, MaxStars, Uniform(0, MaxStars)});
    GalaxyParams.TotalStars = static_cast<std::int16_t>(Chance(0.05) ? Pick<int>({-4, 2000}) : n);
    const int width = g.MaxX / 2;
    for (int k = 1; k <= MaxStars; ++k) {
      StarSet.X[k] = cx + Offset(width / 2 + 2);
      StarSet.Y[k] = cy + Offset(g.MaxY / 2 + 2);
      StarSet.Z[k] = cz + Offset(g.MaxY / 4 + 2);
    }
  }

  // Keeps the factor the display's setup measured, for the frames that use it.
  void KeepAspect() { measured_aspect_ = DisplayGeometry.AspectFactor; }
  // The factor the last state gave the program, or nothing when it kept the
  // measured one.
  std::optional<double> Aspect() const { return aspect_; }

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
  double measured_aspect_ = 1.0;
  std::optional<double> aspect_;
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
  Reference reference(device, GetParam());
  States states(0x5eed0000u + static_cast<unsigned>(GetParam().adapter));
  states.KeepAspect();
  for (int frame = 0; frame < 60; ++frame) {
    states.Next();
    DrawViews();
    reference.Draw(states.Aspect());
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

// The conversion to a screen integer on its edges: halves, the ends of the
// 16-bit range, values past it that a wider integer would still hold, and
// values no integer holds.
TEST(ScreenInteger, TheReferenceAndTheProgramConvertTheEdgesAlike) {
  struct Case {
    double v;
    std::optional<int> expected;
  };
  for (const Case& c :
       {Case{0.5, 1}, Case{-0.5, -1}, Case{2.5, 3}, Case{-2.5, -3}, Case{0.49999999999999994, 0},
        Case{-0.49999999999999994, 0}, Case{32767.0, 32767}, Case{32767.49, 32767}, Case{32767.5, std::nullopt},
        Case{-32768.0, -32768}, Case{-32768.49, -32768}, Case{-32768.5, std::nullopt}, Case{65546.0, std::nullopt},
        Case{0x1p31, std::nullopt}, Case{1e300, std::nullopt}, Case{kInf, std::nullopt}, Case{-kInf, std::nullopt},
        Case{kNaN, std::nullopt}}) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(test_support::ScreenInteger(c.v), c.expected);
    const ScreenInt program = ToScreen(c.v);
    EXPECT_EQ(program ? std::optional<int>(*program) : std::nullopt, c.expected);
  }
}

// One star, and the INTRUDER, at an offset from the TARGET; their masses
// cancel, so the views centre on the TARGET, at the origin. The star's place
// by the rule pins the reference, which also says whether each view shows
// it; the program's frame must equal the reference's on the whole page.
struct EdgeCase {
  const char* name;
  double aspect;  // 0 keeps the mode's own
  double dx, dy, dz;
  test_support::StarPlace place;
  bool in_top, in_side;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class ViewEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(ViewEdges, TheProgramDrawsTheReferenceFrame) {
  const EdgeCase& c = GetParam();
  const test_support::AdapterMode& vga = test_support::ModeOf(Adapter::kVga);
  const test_support::TestMachine machine(vga.adapter);
  SetupDisplay();
  const platform::GraphicsDevice& device = machine.machine.Graphics();
  Reference reference(device, vga);
  const std::optional<double> aspect = c.aspect != 0 ? std::optional<double>(c.aspect) : std::nullopt;
  if (aspect) DisplayGeometry.AspectFactor = *aspect;
  Target = Body{0, 0, 0, 0, 0, 0, 5};
  Intruder = Body{c.dx, c.dy, c.dz, 0, 0, 0, -5};
  GalaxyParams.TotalStars = 1;
  StarSet.X[1] = c.dx;
  StarSet.Y[1] = c.dy;
  StarSet.Z[1] = c.dz;
  DrawViews();
  reference.Draw(aspect);

  test_support::ViewLayout layout = test_support::LayoutOf(vga);
  layout.aspect = aspect.value_or(layout.aspect);
  const test_support::StarPlace place = test_support::PlaceOfStar(layout, c.dx, c.dy, c.dz);
  EXPECT_EQ(place.column, c.place.column);
  EXPECT_EQ(place.top_row, c.place.top_row);
  EXPECT_EQ(place.side_row, c.place.side_row);
  const int page = device.ActivePage();
  const Page& expected = reference.Of(page);
  const auto star_at = [&](int x1, std::optional<int> row, std::uint8_t colour) {
    const std::size_t i = static_cast<std::size_t>((1 + *row) * vga.width + x1 + *c.place.column);
    return expected[i] == colour;
  };
  const auto count = [&](std::uint8_t colour) { return std::count(expected.begin(), expected.end(), colour); };
  EXPECT_EQ(count(14), c.in_top ? 1 : 0);
  EXPECT_EQ(count(11), c.in_side ? 1 : 0);
  if (c.in_top) {
    EXPECT_TRUE(star_at(1, c.place.top_row, 14));
  }
  if (c.in_side) {
    EXPECT_TRUE(star_at((vga.width - 1) / 2 + 1, c.place.side_row, 11));
  }
  EXPECT_EQ(FirstDifference(device.Page(page), expected, vga.width), std::nullopt);
}

constexpr std::nullopt_t kNone = std::nullopt;
constexpr double kUnderHalf = 0.49999999999999994;

// On the VGA screen the centre of mass sits at (159, 239) of both viewports;
// the top view is 318 columns wide, the side view 319, both 478 rows high.
INSTANTIATE_TEST_SUITE_P(
    Edges, ViewEdges,
    testing::Values(
        EdgeCase{"HalvesRoundAwayFromZero", 0, 0.5, -0.5, 0.5, {160, 238, 241}, true, true},
        EdgeCase{"NegativeHalvesRoundAwayFromZero", 0, -2.5, 2.5, -2.5, {156, 242, 233}, true, true},
        EdgeCase{"JustUnderAHalfRoundsDown", 0, kUnderHalf, -kUnderHalf, kUnderHalf, {159, 239, 239}, true, true},
        // Rounded after scaling, 0.75 would give 160.
        EdgeCase{"OffsetRoundedBeforeScaling", 1.5, 0.5, 0, 0, {161, 239, 239}, true, true},
        // -10.5 rounds to -11 before the centre is added; the body's 148.5
        // rounds to 149.
        EdgeCase{"ScaledHalfRoundsBeforeTheCentre", 1.5, -7, 0, 0, {148, 239, 239}, true, true},
        EdgeCase{"FirstColumnAndRow", 0, -159, -239, -119, {0, 0, 1}, true, true},
        EdgeCase{"LeftOfAndAboveTheViews", 0, -159.5, -239.5, -119.5, {-1, -1, -1}, false, false},
        EdgeCase{"LastColumnOfTheSideViewOnly", 0, 158.5, 238, 119, {318, 477, 477}, false, true},
        EdgeCase{"BelowTheViews", 0, 0, 238.5, 119.5, {159, 478, 479}, false, false},
        // A small aspect factor scales every 16-bit offset into view; one
        // past 16 bits has no column, however small it would scale.
        EdgeCase{"Largest16BitOffsetScalesIntoView", 0.004, 32767.49, 0, 0, {290, 239, 239}, true, true},
        EdgeCase{"Smallest16BitOffsetScalesIntoView", 0.004, -32768.49, 0, 0, {28, 239, 239}, true, true},
        EdgeCase{"OffsetJustPast16BitsHasNoColumn", 0.004, 32767.5, 0, 0, {kNone, 239, 239}, false, false},
        EdgeCase{"NegativeOffsetJustPast16BitsHasNoColumn", 0.004, -32768.5, 0, 0, {kNone, 239, 239}, false, false},
        EdgeCase{"FarOffsetHasNoColumn", 0.004, 35000, 0, 0, {kNone, 239, 239}, false, false},
        EdgeCase{"ColumnPast16BitsDoesNotWrapIntoView", 0, 65546, 0, 0, {kNone, 239, 239}, false, false},
        EdgeCase{"RowPast16BitsDoesNotWrapIntoView", 0, 0, 65541, 16389, {159, kNone, kNone}, false, false},
        // Offsets that a 32-bit or 64-bit integer does not hold: converted to
        // one and doubled, they would wrap onto the middle row.
        EdgeCase{"ZPast32Bits", 0, 0, 0, 0x1p31, {159, 239, kNone}, true, false},
        EdgeCase{"ZFarPastEveryInteger", 0, 0, 0, 1e300, {159, 239, kNone}, true, false},
        EdgeCase{"ZInfinite", 0, 0, 0, -kInf, {159, 239, kNone}, true, false},
        EdgeCase{"ZNotANumber", 0, 0, 0, kNaN, {159, 239, kNone}, true, false},
        EdgeCase{"YNotANumber", 0, 0, kNaN, 0, {159, kNone, 239}, false, true},
        EdgeCase{"XNotANumber", 0, kNaN, 0, 0, {kNone, 239, 239}, false, false},
        EdgeCase{"XInfinite", 0.004, kInf, 0, 0, {kNone, 239, 239}, false, false}),
    [](const testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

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
