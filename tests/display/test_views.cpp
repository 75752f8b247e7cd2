// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "display/globals.h"
#include "display/setup.h"
#include "display/views.h"
#include "sim/state.h"
#include "tests/support/allocation_count.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Adapter;
using test_support::Moved;
using test_support::PixelAt;
using test_support::Pixels;
using Cell = std::optional<std::pair<int, int>>;

// A star with such a coordinate must go undrawn in the views that use that axis, and still appear
// in a view that does not.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A radius-2 circle of the adapter's mode centred on (x, y).
Pixels CircleAt(Adapter adapter, int x, int y) { return Moved(test_support::ModeOf(adapter).circle, x, y); }

enum class View { kTop, kSide };

// Gives each test a fresh machine and a known simulation state, and reads the drawn page back as
// sets of pixels. Open must come first in every test, since the other helpers use the machine it
// creates.
class Views : public testing::Test {
 protected:
  void Open(Adapter adapter) {
    machine_.reset();  // a machine's scope must end before the next begins
    machine_ = std::make_unique<test_support::TestMachine>(adapter);
    SetupDisplay();
    StarSet = StarArrays{};
    GalaxyParams = GalaxyCounts{0, 0, 0};
    Target = Body{150, 100, 0, 0, 0, 0, 5};
    // Massless and on the same spot as Target, so the centre of mass is Target itself and the two
    // circles coincide until a test moves one.
    Intruder = Body{150, 100, 0, 0, 0, 0, 0};
  }

  const platform::GraphicsDevice& Device() const { return machine_->machine.Graphics(); }

  // Viewport-relative pixels of the drawn page inside a view; colour 0 asks
  // for every non-black pixel.
  Pixels InView(View view, std::uint8_t colour) const {
    const DisplayGlobals& g = DisplayGeometry;
    // With a MaxX of 639 the top view covers columns 1 to 318 and the side view 320 to 638, so the
    // side view is one column wider.
    const int x1 = view == View::kTop ? 1 : g.MaxX / 2 + 1;
    const int x2 = view == View::kTop ? g.MaxX / 2 - 1 : g.MaxX - 1;
    Pixels p;
    for (int y = 1; y <= g.MaxY - 1; ++y)
      for (int x = x1; x <= x2; ++x) {
        const std::uint8_t v = PixelAt(Device(), Device().ActivePage(), x, y);
        // Subtracting the view's corner makes (0, 0) its first pixel, so one expected position can
        // serve both views.
        if (colour == 0 ? v != 0 : v == colour) p.insert({x - x1, y - 1});
      }
    return p;
  }

  // Pixels of the drawn page outside both viewports must be the frames, in
  // the drawing colour, untouched by any view.
  void ExpectFramesIntact() const {
    const DisplayGlobals& g = DisplayGeometry;
    const int page = Device().ActivePage();
    for (int y = 0; y <= g.MaxY; ++y)
      for (int x = 0; x <= g.MaxX; ++x) {
        const bool frame = x == 0 || x == g.MaxX / 2 || x == g.MaxX || y == 0 || y == g.MaxY;
        if (frame) {
          // Colour 15 is the drawing colour of the sixteen-colour modes, so this check does not
          // fit the two-colour CGA mode.
          ASSERT_EQ(PixelAt(Device(), page, x, y), 15) << x << "," << y;
        }
      }
  }

  std::unique_ptr<test_support::TestMachine> machine_;
};

TEST_F(Views, EqualMassesOnTheEgaScreen) {
  Open(Adapter::kEga);
  // The centre of mass lies at x = 200, 50 units from each body. Scaled by the EGA aspect of about
  // 1.3 that is 65 columns either side of 159: 94 and 224.
  Intruder = Body{250, 100, 0, 0, 0, 0, 5};
  DrawViews();
  for (const View v : {View::kTop, View::kSide}) {
    EXPECT_EQ(InView(v, 15), CircleAt(Adapter::kEga, 94, 174));
    EXPECT_EQ(InView(v, 12), CircleAt(Adapter::kEga, 224, 174));
    Pixels both = CircleAt(Adapter::kEga, 94, 174);
    both.merge(CircleAt(Adapter::kEga, 224, 174));
    EXPECT_EQ(InView(v, 0), both);  // no stars, nothing else
  }
  ExpectFramesIntact();
}

struct StarCase {
  const char* name;
  Adapter adapter;
  double dx, dy, dz;  // offset from the centre of mass
  Cell top, side;     // viewport column and row, or undrawn
};

class StarPlacement : public Views, public testing::WithParamInterface<StarCase> {};

TEST_P(StarPlacement, ColumnAndRowsInBothViews) {
  const StarCase& c = GetParam();
  Open(c.adapter);
  // Its offset of 250 also puts its circle beyond the right edge of both views, out of the star's
  // way.
  Intruder = Body{400, 300, 50, 0, 0, 0, 0};  // massless: the centre is the TARGET
  GalaxyParams.TotalStars = 1;
  StarSet.X[1] = Target.X + c.dx;
  StarSet.Y[1] = Target.Y + c.dy;
  StarSet.Z[1] = Target.Z + c.dz;
  DrawViews();
  const auto expected = [](const Cell& cell) { return cell ? Pixels{*cell} : Pixels{}; };
  EXPECT_EQ(InView(View::kTop, 14), expected(c.top));
  EXPECT_EQ(InView(View::kSide, 11), expected(c.side));
  // Stars are colour 14 in the top view and 11 in the side view; finding either in the other view
  // would mean a star was drawn through the wrong viewport.
  EXPECT_TRUE(InView(View::kTop, 11).empty());
  EXPECT_TRUE(InView(View::kSide, 14).empty());
  ExpectFramesIntact();
}

// Viewport positions start at 0, so (-1, -1) cannot be a real cell and can stand for an undrawn
// star.
const std::pair<int, int> kNone{-1, -1};
Cell C(std::pair<int, int> p) { return p == kNone ? Cell{} : Cell{p}; }

// Columns are 159 + round(dx A), top rows the centre row + round(dy), side rows the centre row + 2
// round(dz), with halves rounded away from zero. In EgaExample -10 becomes -13 and column 146, 5
// gives row 179, and 3.4 rounds to 3 and doubles to row 180. On VGA the top view holds columns 0
// to 317 and rows 0 to 477. The wrap cases exceed 65536 by a little: 65546 cut to 16 bits would be
// 10 and land in view.
INSTANTIATE_TEST_SUITE_P(
    Stars, StarPlacement,
    testing::Values(StarCase{"EgaExample", Adapter::kEga, -10, 5, 3.4, C({146, 179}), C({146, 180})},
                    StarCase{"HalfRightRoundsAway", Adapter::kVga, 10.5, 0, 3.4, C({170, 239}), C({170, 245})},
                    StarCase{"HalfLeftRoundsAway", Adapter::kVga, -10.5, -2.5, -2.5, C({148, 236}), C({148, 233})},
                    StarCase{"ZDoubledAfterRounding", Adapter::kVga, 2.5, 0.49, 0.5, C({162, 239}), C({162, 241})},
                    StarCase{"LastTopRow", Adapter::kVga, 0, 238, 0, C({159, 477}), C({159, 239})},
                    StarCase{"BelowTopView", Adapter::kVga, 0, 239, 0, C(kNone), C({159, 239})},
                    StarCase{"FirstColumn", Adapter::kVga, -159, 0, 0, C({0, 239}), C({0, 239})},
                    StarCase{"LeftOfBothViews", Adapter::kVga, -160, 0, 0, C(kNone), C(kNone)},
                    StarCase{"RightOfTopViewOnlySideIsWider", Adapter::kVga, 159, 0, 0, C(kNone), C({318, 239})},
                    StarCase{"RightOfBothViews", Adapter::kVga, 160, 0, 0, C(kNone), C(kNone)},
                    StarCase{"XBeyond16Bits", Adapter::kVga, 40000, 0, 0, C(kNone), C(kNone)},
                    StarCase{"XWouldWrapIntoView", Adapter::kVga, 65546, 0, 0, C(kNone), C(kNone)},
                    StarCase{"YWouldWrapIntoView", Adapter::kVga, 0, 65541, 0, C(kNone), C({159, 239})},
                    StarCase{"ZDoubledBeyond16Bits", Adapter::kVga, 0, 0, 16389, C({159, 239}), C(kNone)},
                    StarCase{"ZBeyond16Bits", Adapter::kVga, 0, 0, 32773, C({159, 239}), C(kNone)},
                    StarCase{"XFarBeyondInteger", Adapter::kVga, 1e300, 0, 0, C(kNone), C(kNone)},
                    StarCase{"XNotANumber", Adapter::kVga, kNaN, 0, 0, C(kNone), C(kNone)},
                    StarCase{"YInfinite", Adapter::kVga, 0, kInf, 0, C(kNone), C({159, 239})},
                    StarCase{"ZMinusInfinite", Adapter::kVga, 0, 0, -kInf, C({159, 239}), C(kNone)}),
    [](const testing::TestParamInfo<StarCase>& p) { return std::string(p.param.name); });

// Circles round the scaled offset plus centre as a whole; stars add the
// rounded scaled offset to the centre. With A = 1.5 and offsets of -7 and 7
// both scale to a half.
TEST_F(Views, CircleAndStarColumnsRoundInTheirOwnOrder) {
  Open(Adapter::kVga);
  // Overrides the measured aspect, so it has to follow Open, which measures the screen again.
  DisplayGeometry.AspectFactor = 1.5;
  Intruder = Body{164, 100, 0, 0, 0, 0, 5};  // centre of mass x = 157
  GalaxyParams.TotalStars = 2;
  StarSet.X[1] = 150;
  StarSet.X[2] = 164;
  // Thirty rows below the bodies, so the stars stay clear of the circles.
  StarSet.Y[1] = StarSet.Y[2] = 130;
  DrawViews();
  EXPECT_EQ(InView(View::kTop, 15), CircleAt(Adapter::kVga, 149, 239));  // round(148.5)
  EXPECT_EQ(InView(View::kTop, 12), CircleAt(Adapter::kVga, 170, 239));  // round(169.5)
  // The stars' offsets of -10.5 and 10.5 round to -11 and 11 before 159 is added, giving 148 and
  // 170. The left star is thus one column off its body's circle, which is centred on 149.
  EXPECT_EQ(InView(View::kTop, 14), (Pixels{{148, 269}, {170, 269}}));
}

TEST_F(Views, MassesThatCancelOrAMasslessIntruderCentreOnTheTarget) {
  // With -5 the masses add up to zero, so a weighted centre would divide by zero; Target's
  // position has to be used instead.
  for (const double mass : {0.0, -5.0}) {
    SCOPED_TRACE(mass);
    Open(Adapter::kVga);
    Target = Body{150, 100, 0, 0, 0, 0, 5};
    Intruder = Body{170, 130, 10, 0, 0, 0, mass};
    DrawViews();
    EXPECT_EQ(InView(View::kTop, 15), CircleAt(Adapter::kVga, 159, 239));
    EXPECT_EQ(InView(View::kSide, 15), CircleAt(Adapter::kVga, 159, 239));
    EXPECT_EQ(InView(View::kTop, 12), CircleAt(Adapter::kVga, 179, 269));
    // The side view doubles the z offset of 10, giving row 239 + 20 = 259, while the top view adds
    // the y offset of 30 unchanged.
    EXPECT_EQ(InView(View::kSide, 12), CircleAt(Adapter::kVga, 179, 259));
  }
}

TEST_F(Views, StarCountIsHeldToTheArrays) {
  struct Case {
    std::int16_t total;
    Pixels top;
  };
  for (const Case& c :
       {Case{0, {}}, Case{-3, {}}, Case{MaxStars, {{164, 244}, {154, 234}}}, Case{2000, {{164, 244}, {154, 234}}}}) {
    SCOPED_TRACE(c.total);
    Open(Adapter::kVga);
    for (int k = 1; k <= MaxStars; ++k) {
      StarSet.X[k] = Target.X + 5;
      StarSet.Y[k] = Target.Y + 5;
    }
    // Only the last star sits apart from the rest, so its pixel at (154, 234) proves that the loop
    // reaches MaxStars. A total of 2000 must give the same picture, and zero or a negative total
    // no stars.
    StarSet.X[MaxStars] = Target.X - 5;
    StarSet.Y[MaxStars] = Target.Y - 5;
    GalaxyParams.TotalStars = c.total;
    DrawViews();
    EXPECT_EQ(InView(View::kTop, 14), c.top);
    // Without stars each view holds exactly the two circles.
    if (c.top.empty()) {
      // Both bodies share one position here, so their circles cover each other and a single
      // outline is expected.
      EXPECT_EQ(InView(View::kSide, 0), CircleAt(Adapter::kVga, 159, 239));
    }
  }
}

TEST_F(Views, PageFlippingAlternatesAndShowsEachFrame) {
  Open(Adapter::kEga);
  GalaxyParams.TotalStars = 1;
  // With A near 1.3 the offsets 0, 1.3, 2.6 and 3.9 round to 0, 1, 3 and 4.
  const int columns[] = {159, 160, 162, 163};  // 159 + round(frame A)
  for (int frame = 0; frame < 4; ++frame) {
    StarSet.X[1] = Target.X + frame;
    StarSet.Y[1] = Target.Y;
    DrawViews();
    // Setup leaves page 1 active and DrawViews switches before drawing, so the first frame goes to
    // page 0.
    const int page = frame % 2;
    EXPECT_EQ(DisplayGeometry.ActivePage, page);
    EXPECT_EQ(Device().ActivePage(), page);
    EXPECT_EQ(Device().VisualPage(), page);
    EXPECT_EQ(machine_->host.pages_shown, frame + 1);
    // Each frame starts from cleared views: only this frame's star is there.
    EXPECT_EQ(InView(View::kTop, 14), (Pixels{{columns[frame], 174}}));
  }
}

TEST_F(Views, WithoutPageFlippingEveryFrameGoesToTheShownPage) {
  Open(Adapter::kCga);
  GalaxyParams.TotalStars = 1;
  for (int frame = 0; frame < 3; ++frame) {
    // Each step moves the star 24 columns, so a star left over from an earlier frame would show up
    // as an extra pixel.
    StarSet.X[1] = Target.X + 10 * frame;
    StarSet.Y[1] = Target.Y;
    DrawViews();
    EXPECT_EQ(DisplayGeometry.ActivePage, 0);
    EXPECT_EQ(Device().ActivePage(), 0);
    EXPECT_EQ(Device().VisualPage(), 0);
    EXPECT_EQ(machine_->host.pages_shown, 0);
    const int column = std::array{159, 183, 207}[frame];  // 159 + round(10 frame A)
    // The two-colour mode stores every colour as foreground.
    Pixels expected = CircleAt(Adapter::kCga, 159, 99);
    expected.insert({column, 99});
    EXPECT_EQ(InView(View::kTop, 1), expected);
  }
  // Nothing may reach the second page when the mode does not flip.
  for (const std::uint8_t v : Device().Page(1)) ASSERT_EQ(v, 0);
}

TEST_F(Views, FramesAllocateNothing) {
  Open(Adapter::kVga);
  // 30 spokes of 50 stars fill the arrays to MaxStars, the largest load a frame can have.
  GalaxyParams = GalaxyCounts{30, 50, 1500};
  for (int k = 1; k <= MaxStars; ++k) {
    const double angle = k * 0.01;
    // Radii run from 10 to 59, which keeps every star off Target at the start.
    const double r = 10 + k % 50;
    StarSet.X[k] = Target.X + r * std::cos(angle);
    StarSet.Y[k] = Target.Y + r * std::sin(angle);
    // Speed sqrt(5 / r) at right angles to the radius is that of a circular orbit around Target's
    // mass of 5, so the stars circle instead of falling straight in.
    StarSet.VX[k] = -std::sqrt(5 / r) * std::sin(angle);
    StarSet.VY[k] = std::sqrt(5 / r) * std::cos(angle);
  }
  Intruder = Body{100, 50, 20, 0.5, 0.2, 0, 5};
  Softening = 1.0;
  // Read only after Open, which allocates the machine, so that just the steps and frames are
  // counted.
  const std::size_t before = test_support::Allocations();
  for (int pass = 0; pass < 200; ++pass) {
    AdvanceStep();
    DrawViews();
  }
  EXPECT_EQ(test_support::Allocations() - before, 0u);
  // Stars must still be in view at the end, or the loop could have passed without drawing any.
  EXPECT_FALSE(InView(View::kTop, 14).empty());
}

}  // namespace
