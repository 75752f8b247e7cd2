// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "emulator/gui/layout.h"

namespace emu {
namespace {

TEST(WindowLayout, ScreenFillsTheLargest4To3AreaCentredInTheWindow) {
  const struct {
    int width, height;
    PixelRect area;
  } cases[] = {
      {1280, 960, {0, 0, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}}, {800, 1000, {0, 200, 800, 600}},
      {641, 480, {0, 0, 640, 480}},   {3840, 2160, {480, 0, 2880, 2160}}, {0, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AspectArea(c.width, c.height), c.area) << c.width << "x" << c.height;
}

TEST(WindowLayout, EveryModeIsStretchedOverTheWholeAreaWithoutGapsBetweenPixels) {
  const PixelRect area{240, 0, 1440, 1080};
  for (const int height : {200, 350, 400, 480}) {
    EXPECT_EQ(MapToArea(area, 640, height, {0, 0, 640, height}), area) << height;
    for (int y = 0; y + 1 < height; ++y) {
      const PixelRect row = MapToArea(area, 640, height, {0, y, 640, 1});
      const PixelRect next = MapToArea(area, 640, height, {0, y + 1, 640, 1});
      ASSERT_EQ(row.y + row.h, next.y) << height << " lines, line " << y;
    }
  }
  // 640x200 lines are 2.4 times as tall as wide on a 4:3 monitor: 5 or 6
  // output rows each at 1080 lines.
  const PixelRect pixel = MapToArea(area, 640, 200, {320, 100, 1, 1});
  EXPECT_EQ(pixel, (PixelRect{960, 540, 2, 5}));
}

TEST(WindowLayout, TheFirstSizeIsCutToWhatTheDesktopHolds) {
  const struct {
    int scale, usable_w, usable_h;
    FirstSize size;
  } cases[] = {
      {2, 1920, 1080, {1280, 960, false}},
      {3, 1920, 1080, {1280, 960, true}},  // 1440 lines do not fit in 1080
      {3, 1920, 1440, {1920, 1440, false}},
      {4, 3840, 1800, {1920, 1440, true}},
      {5, 1366, 768, {640, 480, true}},  // only whole scales: 960 lines do not fit in 768
      {2, 800, 600, {640, 480, true}},
      {1, 600, 500, {600, 450, true}},  // smaller than one scale: the largest 4:3 size
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstWindowSize(c.scale, c.usable_w, c.usable_h), c.size)
        << c.scale << " in " << c.usable_w << "x" << c.usable_h;
}

}  // namespace
}  // namespace emu
