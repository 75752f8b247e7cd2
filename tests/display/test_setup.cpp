#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "display/globals.h"
#include "display/setup.h"
#include "platform/graph.h"
#include "tests/support/test_machine.h"

namespace {

using platform::Adapter;
using Pixels = std::set<std::pair<int, int>>;

Pixels Lit(const platform::GraphicsDevice& g, int page) {
  Pixels lit;
  for (int y = 0; y < g.Mode().height; ++y)
    for (int x = 0; x < g.Mode().width; ++x)
      if (g.Pixel(page, x, y) != 0) lit.insert({x, y});
  return lit;
}

// The outlines of the left frame 0..319 and the right frame 319..639.
Pixels Frames(int max_y) {
  Pixels p;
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

struct ModeCase {
  Adapter adapter;
  const char* name;
  std::int16_t max_y;
  double xasp;
  std::int16_t view_center_y;
  bool page_flip;
  std::uint8_t frame_colour;
};

class SetupDisplayModes : public testing::TestWithParam<ModeCase> {};

TEST_P(SetupDisplayModes, MeasuresTheScreenAndDrawsTheFrames) {
  const ModeCase& c = GetParam();
  test_support::TestMachine m(c.adapter);
  DisplayGeometry = DisplayGlobals{};
  SetupDisplay();

  const DisplayGlobals& g = DisplayGeometry;
  EXPECT_EQ(g.MaxX, 639);
  EXPECT_EQ(g.MaxY, c.max_y);
  EXPECT_EQ(g.AspectFactor, 10000.0 / c.xasp);
  EXPECT_EQ(g.ViewCenterX, 159);
  EXPECT_EQ(g.ViewCenterY, c.view_center_y);
  EXPECT_EQ(g.PageFlip, c.page_flip);
  EXPECT_EQ(g.ActivePage, c.page_flip ? 1 : 0);

  const platform::GraphicsDevice& dev = m.machine.Graphics();
  ASSERT_TRUE(dev.IsOpen());
  EXPECT_EQ(dev.ActivePage(), g.ActivePage);
  EXPECT_EQ(dev.VisualPage(), 0);
  EXPECT_EQ(m.host.pages_shown, 0);
  EXPECT_EQ(Lit(dev, 0), Frames(c.max_y));
  EXPECT_EQ(dev.Pixel(0, 319, c.max_y / 2), c.frame_colour);
  if (c.page_flip)
    EXPECT_EQ(Lit(dev, 1), Frames(c.max_y));
  else
    EXPECT_TRUE(Lit(dev, 1).empty());
}

TEST_P(SetupDisplayModes, MeasureScreenReadsTheOpenMode) {
  const ModeCase& c = GetParam();
  test_support::TestMachine m(c.adapter);
  SetupDisplay();
  DisplayGeometry = DisplayGlobals{};
  MeasureScreen();
  EXPECT_EQ(DisplayGeometry.MaxX, 639);
  EXPECT_EQ(DisplayGeometry.MaxY, c.max_y);
  EXPECT_EQ(DisplayGeometry.AspectFactor, 10000.0 / c.xasp);
}

INSTANTIATE_TEST_SUITE_P(Adapters, SetupDisplayModes,
                         testing::Values(ModeCase{Adapter::kCga, "Cga", 199, 4167, 99, false, 1},
                                         ModeCase{Adapter::kMcga, "Mcga", 479, 10000, 239, false, 1},
                                         ModeCase{Adapter::kEga, "Ega", 349, 7750, 174, true, 15},
                                         ModeCase{Adapter::kEga64, "Ega64", 199, 4500, 99, true, 15},
                                         ModeCase{Adapter::kVga, "Vga", 479, 10000, 239, true, 15}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

TEST(MeasureScreen, WithoutAModeGivesAnAspectOfOne) {
  test_support::TestMachine m(Adapter::kVga);
  DisplayGeometry = DisplayGlobals{};
  MeasureScreen();
  EXPECT_EQ(DisplayGeometry.AspectFactor, 1.0);
  EXPECT_EQ(DisplayGeometry.MaxX, 0);
  EXPECT_EQ(DisplayGeometry.MaxY, 0);
}

TEST(SetupDisplay, RefusesEveryOtherAdapterWithoutEnteringGraphics) {
  for (const Adapter a : {Adapter::kEgaMono, Adapter::kHercules, Adapter::kPc3270, Adapter::kNone}) {
    test_support::TestMachine m(a);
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
