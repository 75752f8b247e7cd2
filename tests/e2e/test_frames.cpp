// SPDX-License-Identifier: GPL-3.0-or-later
// The frame a run shows after many steps, checked pixel for pixel against
// a plain re-computation of the encounter written here from the formulas and
// drawn by the reference drawing of the views into a plain array, so that no
// fault of the program's simulation, views or graphics device can hide on
// both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"
#include "tests/support/read_back.h"
#include "tests/support/reference_views.h"
#include "tests/support/temp_folder.h"

namespace {

struct Scenario {
  const char* name;
  const char* dialog_keys;
  int spokes, stars_per_spoke;
  double fraction, x, y, z, vx, vy, vz;
};

const Scenario kScenarios[] = {
    {"defaults", "<Enter*9>", 10, 10, 1.0, 0, 0, 0, 0, 0, 0},
    {"moving intruder",
     "<C-x>12<Enter><C-x>8<Enter><C-x>0.5<Enter><C-x>-60<Enter><C-x>30<Enter><C-x>20<Enter>"
     "<C-x>1<Enter><Enter><C-x>-0.2<Enter>",
     12, 8, 0.5, -60, 30, 20, 1, 0, -0.2},
};

using test_support::AdapterMode;
using Page = std::vector<std::uint8_t>;

// The lit pixels of a page inside a box, relative to its upper-left corner.
test_support::Pixels LitIn(const Page& page, int width, int x1, int y1, int x2, int y2) {
  test_support::Pixels lit;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (page[static_cast<std::size_t>(y * width + x)] != 0) lit.insert({x - x1, y - y1});
  return lit;
}

struct Point {
  double x, y, z, vx, vy, vz, m;
};

// The encounter, computed star by star in the order the formulas give.
struct Encounter {
  std::vector<Point> stars;
  Point target{150, 100, 0, 0, 0, 0, 5.0};
  Point intruder{};

  Encounter(const Scenario& s, int max_y) {
    intruder = {s.x + 150, s.y + 100, s.z + 0, s.vx, s.vy, s.vz, s.fraction * 5.0};
    const int n = s.stars_per_spoke, spokes = s.spokes;
    const double dr = static_cast<double>(max_y / 4 - 10) / static_cast<double>(n - 1);
    for (int i = 1; i <= n; ++i) {
      const double r = (i - 1) * dr + 10;
      double v = std::sqrt(5.0 / r);
      const double tau = (v / (2 * r)) * 57.2957795131;
      if (r == 10) v = 0.9 * v;
      for (int j = 1; j <= spokes; ++j) {
        const double theta = 360.0 * (j - 1) / spokes;
        const double phi = (theta - tau) * 3.14159265359 / 180;
        stars.push_back({std::cos(theta / 57.2958) * r + 150, std::sin(theta / 57.2958) * r + 100, 0,
                         -v * std::sin(phi), v * std::cos(phi), 0, 0});
      }
    }
  }

  void Step() {
    const Point t = target, in = intruder;
    for (Point& s : stars) {
      const double dt2 = (s.x - t.x) * (s.x - t.x) + (s.y - t.y) * (s.y - t.y) + (s.z - t.z) * (s.z - t.z) + 1.0;
      const double ft = t.m / (std::sqrt(dt2) * dt2);
      const double di2 = (s.x - in.x) * (s.x - in.x) + (s.y - in.y) * (s.y - in.y) + (s.z - in.z) * (s.z - in.z) + 1.0;
      const double fi = in.m / (std::sqrt(di2) * di2);
      s.vx += (t.x - s.x) * ft + (in.x - s.x) * fi;
      s.vy += (t.y - s.y) * ft + (in.y - s.y) * fi;
      s.vz += (t.z - s.z) * ft + (in.z - s.z) * fi;
      s.x += s.vx;
      s.y += s.vy;
      s.z += s.vz;
    }
    const double d2 = (t.x - in.x) * (t.x - in.x) + (t.y - in.y) * (t.y - in.y) + (t.z - in.z) * (t.z - in.z) + 1.0;
    const double d3 = std::sqrt(d2) * d2;
    const double ux = (in.x - t.x) / d3, uy = (in.y - t.y) / d3, uz = (in.z - t.z) / d3;
    target.vx += in.m * ux;
    target.vy += in.m * uy;
    target.vz += in.m * uz;
    intruder.vx -= t.m * ux;
    intruder.vy -= t.m * uy;
    intruder.vz -= t.m * uz;
    target.x += target.vx;
    target.y += target.vy;
    target.z += target.vz;
    intruder.x += intruder.vx;
    intruder.y += intruder.vy;
    intruder.z += intruder.vz;
  }

  // The screen a frame of this state shows: the views' frames, then both
  // views as the reference draws them.
  Page Screen(const AdapterMode& mode) const {
    std::vector<double> x, y, z;
    for (const Point& s : stars) {
      x.push_back(s.x);
      y.push_back(s.y);
      z.push_back(s.z);
    }
    const auto body = [](const Point& p) { return test_support::ReferenceBody{p.x, p.y, p.z, p.m}; };
    const test_support::ViewLayout layout = test_support::LayoutOf(mode);
    Page page(static_cast<std::size_t>(mode.width * mode.height), 0);
    test_support::DrawReferenceFrames(layout, page);
    test_support::DrawReferenceViews(layout, {body(target), body(intruder), {x, y, z}}, page);
    return page;
  }
};

}  // namespace

// The worked example of equal masses 100 apart on the 640 x 350 screen: the
// circles sit on columns 94 and 224 of row 174 in both views.
TEST(Frames, ExpectedCirclesSitOnTheWorkedColumns) {
  const AdapterMode& ega = test_support::ModeOf(platform::Adapter::kEga);
  const Encounter encounter({"equal masses, no stars", "", 0, 0, 1.0, 100, 0, 0, 0, 0, 0}, ega.height - 1);
  test_support::Pixels circles = test_support::Moved(ega.circle, 94, 174);
  circles.merge(test_support::Moved(ega.circle, 224, 174));
  const Page screen = encounter.Screen(ega);
  EXPECT_EQ(LitIn(screen, ega.width, 1, 1, 318, 348), circles) << "top view";
  EXPECT_EQ(LitIn(screen, ega.width, 320, 1, 638, 348), circles) << "side view";
  EXPECT_EQ(screen[(1 + 174) * ega.width + 1 + 94 - 2], 15) << "the TARGET's colour";
  EXPECT_EQ(screen[(1 + 174) * ega.width + 1 + 224 + 2], 12) << "the INTRUDER's colour";
}

TEST(Frames, ShotAfter301StepsEqualsTheRecomputedFrameOnEveryAdapter) {
  for (const Scenario& scenario : kScenarios) {
    for (const AdapterMode& mode : test_support::AdapterModes()) {
      SCOPED_TRACE(std::string(scenario.name) + " on " + mode.name);
      const test_support::TempFolder folder;
      const std::string shot = folder.Path("shot.png");
      const auto run =
          e2e::RunNebulor({"--video=headless", std::string("--adapter=") + mode.name,
                           std::string("--keys=") + scenario.dialog_keys + "<wait 300><shot " + shot + "><Esc>"});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      test_support::IndexedPng png;
      ASSERT_TRUE(test_support::ReadIndexedPng(shot, png));

      Encounter encounter(scenario, mode.height - 1);
      for (int step = 0; step < 301; ++step) encounter.Step();
      const Page screen = encounter.Screen(mode);

      ASSERT_EQ(png.width, mode.width);
      ASSERT_EQ(png.height, mode.height);
      int differing = 0, lit = 0;
      for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
          if (png.At(x, y) != screen[static_cast<std::size_t>(y * png.width + x)]) ++differing;
          if (png.At(x, y) != 0) ++lit;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(lit, 2 * (mode.width + mode.height));  // frames and more than frames
    }
  }
}
