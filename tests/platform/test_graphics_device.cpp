// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_device.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"

namespace {

using test_support::PixelAt;

using platform::FindGraphicsMode;
using platform::GraphicsDevice;
using platform::GraphicsMode;
using test_support::Art;
using test_support::Lit;
using test_support::Pixels;

const GraphicsMode& ModeOf(std::int16_t driver, std::int16_t mode) {
  const GraphicsMode* m = FindGraphicsMode(driver, mode);
  EXPECT_NE(m, nullptr);
  return *m;
}
// The tests count on this mode being 640 x 350 with sixteen colours and two pages, numbered 0 and
// 1.
const GraphicsMode& Ega() { return ModeOf(3, 1); }
// The two-colour counterpart, 640 x 200, where the only stored values are 0 and 1.
const GraphicsMode& Cga() { return ModeOf(1, 4); }

// Lit pixels relative to (cx, cy).
Pixels LitAround(const GraphicsDevice& d, int cx, int cy) {
  Pixels rel;
  // Only the active page is read, so a test must not switch pages between drawing and calling
  // this.
  for (const auto& [x, y] : Lit(d, d.ActivePage())) rel.insert({x - cx, y - cy});
  return rel;
}

TEST(GraphicsDevice, OpenStartsCleanEveryTime) {
  GraphicsDevice d;
  EXPECT_FALSE(d.IsOpen());
  // Every piece of state that Open has to reset is disturbed first: pixels on both pages, the
  // active page, the visual page and the viewport.
  d.Open(Ega());
  d.PutPixel(3, 4, 9);
  d.SetActivePage(1);
  d.PutPixel(5, 6, 9);
  d.SetVisualPage(1);
  d.SetViewPort(10, 10, 20, 20, false);

  d.Open(Ega());
  EXPECT_TRUE(Lit(d, 0).empty());
  EXPECT_TRUE(Lit(d, 1).empty());
  EXPECT_EQ(d.ActivePage(), 0);
  EXPECT_EQ(d.VisualPage(), 0);
  EXPECT_EQ(d.Page(1).size(), 640u * 350u);
  // The viewport is the whole screen again: a rectangle on its edge lands in
  // full, in the largest colour number.
  d.Rectangle(0, 0, 639, 349);
  Pixels edge;
  for (int x = 0; x <= 639; ++x) edge.insert({{x, 0}, {x, 349}});
  for (int y = 0; y <= 349; ++y) edge.insert({{0, y}, {639, y}});
  EXPECT_EQ(Lit(d, 0), edge);
  // No colour has been set since Open, so 15 is the default drawing colour of a sixteen-colour
  // mode.
  EXPECT_EQ(PixelAt(d, 0, 0, 0), 15);

  // Going to another mode on the same object must also resize the pages and lower the default
  // colour to 1. The rectangle with equal corners lights a single pixel.
  d.Open(Cga());
  EXPECT_EQ(d.Page(0).size(), 640u * 200u);
  d.Rectangle(0, 0, 0, 0);
  EXPECT_EQ(PixelAt(d, 0, 0, 0), 1);
}

TEST(GraphicsDevice, ClippedPixelsStayInsideTheViewportAtEveryEdge) {
  GraphicsDevice d;
  d.Open(Ega());
  d.SetViewPort(10, 20, 100, 50, true);
  struct Case {
    int x, y;
    bool drawn;
  };
  // The bounds are inclusive, which makes the viewport 91 columns by 31 rows: (90, 30) lands on
  // (100, 50), its last pixel, while 91 and 31 are the first positions outside. INT_MAX is there
  // because adding the left edge of 10 to it no longer fits an int.
  const Case cases[] = {{0, 0, true},    {90, 30, true},  {90, 0, true},       {0, 30, true},
                        {-1, 0, false},  {0, -1, false},  {91, 0, false},      {0, 31, false},
                        {91, 31, false}, {-1, -1, false}, {INT_MAX, 0, false}, {0, INT_MIN, false}};
  Pixels expected;
  for (const Case& c : cases) {
    d.PutPixel(c.x, c.y, 7);
    if (c.drawn) expected.insert({c.x + 10, c.y + 20});
  }
  EXPECT_EQ(Lit(d, 0), expected);
  EXPECT_EQ(PixelAt(d, 0, 10, 20), 7);
}

TEST(GraphicsDevice, UnclippedDrawingStillStaysOnTheScreen) {
  GraphicsDevice d;
  d.Open(Ega());
  // Without clipping the origin still moves to (10, 20), but the screen becomes the limit: (629,
  // 329) lands on (639, 349), and (630, 0) would need column 640.
  d.SetViewPort(10, 20, 100, 50, false);
  d.PutPixel(-10, -20, 1);  // screen corner
  d.PutPixel(-11, 0, 1);    // left of the screen
  d.PutPixel(629, 329, 1);  // opposite corner
  d.PutPixel(630, 0, 1);    // right of the screen
  d.PutPixel(0, 330, 1);    // below the screen
  d.PutPixel(200, 100, 1);  // outside the viewport, on the screen
  EXPECT_EQ(Lit(d, 0), (Pixels{{0, 0}, {639, 349}, {210, 120}}));

  // A huge outline crossing the screen: only its on-screen part lands.
  d.Open(Ega());
  d.SetViewPort(0, 0, 639, 349, false);
  // The right vertex is at -30000 + 30100 = 100; the centre and nearly all of the outline lie off
  // the screen.
  d.Circle(-30000, 100, 30100);
  // Halving the limits keeps the width within an int: 1073741823 + 1073741824 is exactly INT_MAX.
  // Only the top and bottom edges, rows 5 and 6, cross the screen.
  d.Rectangle(INT_MIN / 2, 5, INT_MAX / 2, 6);
  const Pixels lit = Lit(d, 0);
  EXPECT_EQ(lit.count({0, 5}), 1u);
  EXPECT_EQ(lit.count({639, 6}), 1u);
  EXPECT_EQ(lit.count({100, 100}), 1u);  // the circle's right vertex
  EXPECT_EQ(d.Page(0).size(), 640u * 350u);
}

TEST(GraphicsDevice, RectangleIsAnOutlineClippedToTheViewport) {
  GraphicsDevice d;
  d.Open(Ega());
  d.Rectangle(2, 3, 5, 5);
  EXPECT_EQ(Lit(d, 0), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 4}, {5, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

  d.Open(Ega());
  d.SetViewPort(10, 20, 100, 50, true);
  // Put in order and moved by (10, 20), the corners are (5, 25) and (60, 220). The left side and
  // the bottom fall outside the viewport, which leaves the top from x = 10 and the right side down
  // to y = 50.
  d.Rectangle(50, 200, -5, 5);  // corners in either order
  Pixels expected;
  for (int x = 10; x <= 60; ++x) expected.insert({x, 25});
  for (int y = 25; y <= 50; ++y) expected.insert({60, y});
  EXPECT_EQ(Lit(d, 0), expected);
}

TEST(GraphicsDevice, ClearViewPortFillsOnlyTheViewportWithBlack) {
  for (const bool clip : {true, false}) {
    GraphicsDevice d;
    d.Open(Ega());
    // Drawn while the viewport is still the whole screen, so these are screen coordinates: two
    // opposite corners of the coming viewport, and one pixel just beyond each of its four sides.
    // Only the corners may be cleared, whatever the clip flag says.
    for (const auto& [x, y] : Pixels{{9, 20}, {10, 20}, {100, 50}, {101, 50}, {50, 19}, {50, 51}}) d.PutPixel(x, y, 12);
    d.SetViewPort(10, 20, 100, 50, clip);
    d.ClearViewPort();
    EXPECT_EQ(Lit(d, 0), (Pixels{{9, 20}, {101, 50}, {50, 19}, {50, 51}})) << clip;
  }
}

TEST(GraphicsDevice, RefusedViewportKeepsTheCurrentOne) {
  GraphicsDevice d;
  d.Open(Ega());
  d.SetViewPort(10, 20, 100, 50, true);
  // In turn: left and top below zero, right and bottom one past the last column and row, then each
  // pair of edges reversed.
  for (const platform::Viewport& v : {platform::Viewport{-1, 0, 10, 10},
                                      {0, -1, 10, 10},
                                      {0, 0, 640, 10},
                                      {0, 0, 10, 350},
                                      {20, 0, 10, 10},
                                      {0, 20, 10, 10}}) {
    // Clipping is off here but on in the viewport being kept. If a refused call took over just the
    // flag, (91, 0) and (0, 31) below would light up.
    d.SetViewPort(v.x1, v.y1, v.x2, v.y2, false);
    // Wipes the pixels of the previous pass, so that each refusal is judged by its own drawing.
    d.ClearViewPort();
    // Drawing still counts from (10, 20) and is clipped to the old viewport.
    d.PutPixel(0, 0, 7);
    d.PutPixel(90, 30, 7);
    d.PutPixel(91, 0, 7);
    d.PutPixel(0, 31, 7);
    EXPECT_EQ(Lit(d, 0), (Pixels{{10, 20}, {100, 50}}));
  }
}

TEST(GraphicsDevice, PagesAreIndependent) {
  GraphicsDevice d;
  d.Open(Ega());
  d.SetActivePage(1);
  d.Rectangle(0, 0, 639, 349);
  d.SetVisualPage(1);
  d.SetActivePage(0);
  d.PutPixel(7, 7, 3);
  d.SetActivePage(2);  // no such page: ignored
  d.SetVisualPage(-1);
  EXPECT_EQ(d.ActivePage(), 0);
  EXPECT_EQ(d.VisualPage(), 1);
  EXPECT_EQ(Lit(d, 0), (Pixels{{7, 7}}));
  // Two full rows of 640 and two columns of 348, the corners being counted with the rows.
  EXPECT_EQ(Lit(d, 1).size(), 2u * 640u + 2u * 348u);
  EXPECT_EQ(PixelAt(d, 1, 7, 7), 0);
}

TEST(GraphicsDevice, TwoColourModesStoreEveryColourButBlackAsForeground) {
  struct Case {
    bool cga;
    std::uint16_t colour;
    std::uint8_t stored;
  };
  // Colour 14 tells the rule from a mask of the lowest bit: 14 & 1 is 0, yet the two-colour mode
  // must store 1.
  for (const Case& c : {Case{true, 0, 0}, Case{true, 1, 1}, Case{true, 11, 1}, Case{true, 14, 1}, Case{true, 15, 1},
                        Case{false, 0, 0}, Case{false, 11, 11}, Case{false, 14, 14}, Case{false, 15, 15}}) {
    GraphicsDevice d;
    d.Open(c.cga ? Cga() : Ega());
    // Something lit goes underneath first, so that colour 0 is seen to overwrite it with black and
    // not to be skipped.
    d.PutPixel(1, 1, 5);
    d.PutPixel(1, 1, c.colour);
    // The rectangle takes the current colour where PutPixel is handed one; both ways must store
    // the same value.
    d.SetColour(c.colour);
    d.Rectangle(3, 3, 3, 3);
    EXPECT_EQ(PixelAt(d, 0, 1, 1), c.stored) << c.colour;
    EXPECT_EQ(PixelAt(d, 0, 3, 3), c.stored) << c.colour;
  }
}

TEST(GraphicsDevice, ShownColours) {
  using platform::Rgb;
  using platform::ShownColour;
  EXPECT_EQ(ShownColour(2, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ShownColour(2, 1), (Rgb{255, 255, 255}));
  EXPECT_EQ(ShownColour(16, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ShownColour(16, 11), (Rgb{85, 255, 255}));
  EXPECT_EQ(ShownColour(16, 12), (Rgb{255, 85, 85}));
  EXPECT_EQ(ShownColour(16, 14), (Rgb{255, 255, 85}));
  EXPECT_EQ(ShownColour(16, 15), (Rgb{255, 255, 255}));
  // Brown is the exception in the palette. Colour 14 less 85 in each channel would be (170, 170,
  // 0), but the green of 6 is only half of that.
  EXPECT_EQ(ShownColour(16, 6), (Rgb{170, 85, 0}));
}

TEST(GraphicsDevice, RadiusTwoCirclePerMode) {
  for (const test_support::AdapterMode& m : test_support::AdapterModes()) {
    GraphicsDevice d;
    d.Open(ModeOf(m.driver, m.mode));
    d.SetViewPort(10, 10, 200, 150, true);
    // The viewport starts at (10, 10), which puts the centre at (100, 70) on the screen.
    d.Circle(90, 60, 2);
    EXPECT_EQ(LitAround(d, 100, 70), m.circle) << m.name;
  }
}

TEST(GraphicsDevice, SmallCirclesAndDegenerateRadii) {
  GraphicsDevice d;
  d.Open(ModeOf(9, 2));
  d.Circle(100, 100, 0);
  EXPECT_EQ(LitAround(d, 100, 100), (Pixels{{0, 0}}));
  d.Open(ModeOf(9, 2));
  d.Circle(100, 100, 1);
  EXPECT_EQ(LitAround(d, 100, 100), Art({".X.", "X.X", ".X."}));
  // A vertical radius of 1 under a long horizontal one still reaches its tips.
  d.Open(Cga());
  d.Circle(100, 100, 4);
  EXPECT_EQ(LitAround(d, 100, 100), Art({".XXXXXXX.", "X.......X", ".XXXXXXX."}));
  d.Open(Cga());
  // Since radius 4 has a vertical radius of just 1 in this mode, radius 1 rounds down to 0 and the
  // outline collapses into one row.
  d.Circle(100, 100, 1);
  EXPECT_EQ(LitAround(d, 100, 100), Art({"XXX"}));
}

// Outline properties for many radii in every mode: mirror symmetric, through
// the four vertices, connected, and each pixel within one pixel of the true
// ellipse (the curve passes through the pixel's 3x3 neighbourhood).
TEST(GraphicsDevice, CircleOutlineProperties) {
  for (const auto& [driver, mode] : {std::pair<std::int16_t, std::int16_t>{1, 4}, {2, 5}, {3, 1}, {4, 0}, {9, 2}}) {
    const GraphicsMode& m = ModeOf(driver, mode);
    for (const int r : {3, 5, 7, 10, 23, 60, 150}) {
      SCOPED_TRACE(std::to_string(driver) + " r=" + std::to_string(r));
      GraphicsDevice d;
      d.Open(m);
      d.SetViewPort(0, 0, m.width - 1, m.height - 1, false);
      // Centred with room on each side (columns 170 to 470 for the largest radius), so that
      // clipping cannot remove pixels the checks look for.
      d.Circle(320, m.height / 2, r);
      const Pixels p = LitAround(d, 320, m.height / 2);
      const std::int64_t rx = r;
      // Multiplied before dividing, since xasp / yasp alone would lose its fraction in integers.
      // The quotient is cut to a whole number, which must match the vertices the device draws.
      const std::int64_t ry = rx * m.xasp / m.yasp;
      ASSERT_GT(ry, 0);
      for (const auto& v : Pixels{{r, 0}, {-r, 0}, {0, static_cast<int>(ry)}, {0, static_cast<int>(-ry)}})
        EXPECT_EQ(p.count(v), 1u);
      // The ellipse equation scaled by rx * rx * ry * ry to stay in exact integers: negative
      // inside, zero on the curve, positive outside. With both radii 5, the point (3, 4) gives 225
      // + 400 - 625 = 0.
      const auto f = [&](std::int64_t x, std::int64_t y) {
        return x * x * ry * ry + y * y * rx * rx - rx * rx * ry * ry;
      };
      for (const auto& [x, y] : p) {
        EXPECT_EQ(p.count({-x, y}), 1u) << x << "," << y;
        EXPECT_EQ(p.count({x, -y}), 1u) << x << "," << y;
        // A pixel passes if the 3x3 block around it has points on both sides of the curve, or on
        // it. The neighbour test leaves out the pixel itself, which would otherwise always satisfy
        // it.
        bool inside = false, outside = false, neighbour = false;
        for (int ddx = -1; ddx <= 1; ++ddx)
          for (int ddy = -1; ddy <= 1; ++ddy) {
            inside = inside || f(x + ddx, y + ddy) <= 0;
            outside = outside || f(x + ddx, y + ddy) >= 0;
            neighbour = neighbour || ((ddx != 0 || ddy != 0) && p.count({x + ddx, y + ddy}) == 1);
          }
        EXPECT_TRUE(inside && outside) << x << "," << y;
        EXPECT_TRUE(neighbour) << x << "," << y;
      }
      // Every row of the ellipse's height holds part of the outline.
      for (int y = static_cast<int>(-ry); y <= ry; ++y) {
        bool any = false;
        for (const auto& q : p) any = any || q.second == y;
        EXPECT_TRUE(any) << y;
      }
    }
  }
}

TEST(GraphicsDevice, CircleIsClippedToTheViewport) {
  GraphicsDevice d;
  d.Open(ModeOf(9, 2));
  d.SetViewPort(100, 100, 200, 200, true);
  d.SetColour(12);
  // The centre is the viewport's top left corner, so only the quarter to the right and below
  // survives.
  d.Circle(0, 0, 2);
  EXPECT_EQ(LitAround(d, 100, 100), (Pixels{{2, 0}, {1, 2}, {0, 2}, {2, 1}}));
  EXPECT_EQ(PixelAt(d, 0, 102, 100), 12);
}

}  // namespace
