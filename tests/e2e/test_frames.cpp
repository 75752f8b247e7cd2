// The frame a run shows after many steps, checked pixel for pixel against
// a plain re-computation of the encounter written here from the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics_device.h"
#include "tests/e2e/run_nebulor.h"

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

struct AdapterCase {
  const char* name;
  std::int16_t driver, mode;
};

const AdapterCase kAdapters[] = {
    {"cga", 1, 4}, {"mcga", 2, 5}, {"ega", 3, 1}, {"ega64", 4, 0}, {"vga", 9, 2},
};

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

  // Draws both views on a device that holds the two frames.
  void Draw(platform::GraphicsDevice& device) const {
    const platform::GraphicsMode& mode = device.Mode();
    const int max_x = mode.width - 1, max_y = mode.height - 1;
    const double a = 10000.0 / mode.xasp;
    const int cx0 = max_x / 4, cy0 = max_y / 2;
    const double mt = target.m, mi = intruder.m;
    const double cx = (mt * target.x + mi * intruder.x) / (mt + mi);
    const double cy = (mt * target.y + mi * intruder.y) / (mt + mi);
    const double cz = (mt * target.z + mi * intruder.z) / (mt + mi);
    const auto r = [](double v) { return static_cast<int>(std::round(v)); };
    for (int view = 0; view < 2; ++view) {
      if (view == 0)
        device.SetViewPort(1, 1, max_x / 2 - 1, max_y - 1, true);
      else
        device.SetViewPort(max_x / 2 + 1, 1, max_x - 1, max_y - 1, true);
      device.ClearViewPort();
      const auto row = [&](const Point& p) { return view == 0 ? r(p.y - cy) + cy0 : 2 * r(p.z - cz) + cy0; };
      device.SetColour(15);
      device.Circle(r(r(target.x - cx) * a + cx0), row(target), 2);
      device.SetColour(12);
      device.Circle(r(r(intruder.x - cx) * a + cx0), row(intruder), 2);
      for (const Point& s : stars) device.PutPixel(cx0 + r(r(s.x - cx) * a), row(s), view == 0 ? 14 : 11);
    }
  }
};

}  // namespace

TEST(Frames, ShotAfter301StepsEqualsTheRecomputedFrameOnEveryAdapter) {
  for (const Scenario& scenario : kScenarios) {
    for (const AdapterCase& adapter : kAdapters) {
      SCOPED_TRACE(std::string(scenario.name) + " on " + adapter.name);
      const std::string shot = e2e::TempPath(std::string(adapter.name) + ".png");
      const auto run =
          e2e::RunNebulor({"--video=headless", std::string("--adapter=") + adapter.name,
                           std::string("--keys=") + scenario.dialog_keys + "<wait 300><shot " + shot + "><Esc>"});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      e2e::IndexedPng png;
      ASSERT_TRUE(e2e::ReadIndexedPng(shot, png));
      std::remove(shot.c_str());

      platform::GraphicsDevice device;
      const platform::GraphicsMode* mode = platform::FindGraphicsMode(adapter.driver, adapter.mode);
      ASSERT_NE(mode, nullptr);
      device.Open(*mode);
      const int max_x = mode->width - 1, max_y = mode->height - 1;
      device.Rectangle(0, 0, max_x / 2, max_y);
      device.Rectangle(max_x / 2, 0, max_x, max_y);
      Encounter encounter(scenario, max_y);
      for (int step = 0; step < 301; ++step) encounter.Step();
      encounter.Draw(device);

      ASSERT_EQ(png.width, mode->width);
      ASSERT_EQ(png.height, mode->height);
      int differing = 0, lit = 0;
      for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
          if (png.At(x, y) != device.Pixel(0, x, y)) ++differing;
          if (png.At(x, y) != 0) ++lit;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(lit, 2 * (mode->width + mode->height));  // frames and more than frames
    }
  }
}
