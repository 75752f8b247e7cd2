// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "display/globals.h"
#include "display/setup.h"
#include "platform/graph.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::PixelAt;

using platform::Adapter;
using test_support::AdapterMode;
using test_support::Lit;
using test_support::Pixels;

// The outlines of the left frame 0..319 and the right frame 319..639.
Pixels Frames(int max_y) {
  Pixels p;
  // Column 319 is the right edge of one frame and the left edge of the other. The set keeps shared
  // pixels and corners once, so the overlap needs no special case.
  for (const auto& [x1, x2] : {std::pair{0, 319}, std::pair{319, 639}}) {
    for (int x = x1; x <= x2; ++x) {
      p.insert({x, 0});
      p.insert({x, max_y});
    }
    for (int y = 0; y <= max_y; ++y) {
      p.insert({x1, y});
      p.insert({x2, y});
    }
  }
  return p;
}

class SetupDisplayModes : public testing::TestWithParam<AdapterMode> {};

TEST_P(SetupDisplayModes, MeasuresTheScreenAndDrawsTheFrames) {
  const AdapterMode& c = GetParam();
  test_support::TestMachine m(c.adapter);
  // The geometry is global; resetting it keeps values left by an earlier test from satisfying the
  // checks.
  DisplayGeometry = DisplayGlobals{};
  SetupDisplay();

  const int max_y = c.height - 1;
  const DisplayGlobals& g = DisplayGeometry;
  EXPECT_EQ(g.MaxX, 639);
  EXPECT_EQ(g.MaxY, max_y);
  EXPECT_EQ(g.AspectFactor, 10000.0 / c.xasp);
  EXPECT_EQ(g.ViewCenterX, 159);
  // Integer halves: a MaxY of 479 gives 239, one of 349 gives 174.
  EXPECT_EQ(g.ViewCenterY, max_y / 2);
  EXPECT_EQ(g.PageFlip, c.page_flip);
  // With page flipping, drawing starts on the hidden page 1 while page 0 is shown; the first
  // DrawViews then switches to page 0.
  EXPECT_EQ(g.ActivePage, c.page_flip ? 1 : 0);

  const platform::GraphicsDevice& dev = m.machine.Graphics();
  ASSERT_TRUE(dev.IsOpen());
  EXPECT_EQ(dev.Mode().colours, c.colours);
  EXPECT_EQ(dev.ActivePage(), g.ActivePage);
  EXPECT_EQ(dev.VisualPage(), 0);
  EXPECT_EQ(m.host.pages_shown, 0);
  EXPECT_EQ(Lit(dev, 0), Frames(max_y));
  // The frames take the largest colour number, the drawing colour InitGraph leaves.
  EXPECT_EQ(PixelAt(dev, 0, 319, max_y / 2), c.colours - 1);
  // Flipping shows the pages in turn, so each needs frames of its own. Without it, page 1 must
  // stay blank.
  if (c.page_flip)
    EXPECT_EQ(Lit(dev, 1), Frames(max_y));
  else
    EXPECT_TRUE(Lit(dev, 1).empty());
}

INSTANTIATE_TEST_SUITE_P(Adapters, SetupDisplayModes, testing::ValuesIn(test_support::AdapterModes()),
                         [](const testing::TestParamInfo<AdapterMode>& p) { return std::string(p.param.name); });

TEST(MeasureScreen, WithoutAModeGivesAnAspectOfOne) {
  test_support::TestMachine m(Adapter::kVga);
  DisplayGeometry = DisplayGlobals{};
  // The adapter is there but no graphics mode has been opened, so the extents stay 0 and the
  // aspect has to fall back to 1.
  MeasureScreen();
  EXPECT_EQ(DisplayGeometry.AspectFactor, 1.0);
  EXPECT_EQ(DisplayGeometry.MaxX, 0);
  EXPECT_EQ(DisplayGeometry.MaxY, 0);
}

TEST(SetupDisplay, RefusesEveryOtherAdapterWithoutEnteringGraphics) {
  for (const Adapter a : {Adapter::kEgaMono, Adapter::kHercules, Adapter::kPc3270, Adapter::kNone}) {
    test_support::TestMachine m(a);
    // Column 1, row 5. The refusal first ends this line, which leaves row 5 empty, then writes on
    // row 6 and ends that line too, so the cursor stops on row 7.
    m.machine.Text().MoveCursor(1, 5);
    EXPECT_EQ(test_support::RunUntilHalt(SetupDisplay), 0);
    EXPECT_EQ(m.Row(5), "");
    EXPECT_EQ(m.Row(6), "Sorry.  Program requires either CGA, EGA, or VGA.");
    EXPECT_EQ(m.Row(7), "");
    EXPECT_EQ(m.machine.Text().CursorRow(), 7);
    EXPECT_EQ(m.machine.Text().CursorColumn(), 1);
    EXPECT_FALSE(m.machine.Graphics().IsOpen());
    EXPECT_FALSE(m.machine.Shown().graphics);
  }
}

}  // namespace
