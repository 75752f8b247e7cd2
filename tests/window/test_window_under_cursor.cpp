// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/window/under_cursor.h"

namespace emu {
namespace {

// Checks how the pixels under a drawn cursor are saved and restored. ClipToPlane first cuts the
// cursor's block to the plane, Keep then copies that part before the cursor is drawn, and PutBack
// writes it back once Fits has confirmed the plane's size and depth. The tests run this on a small
// plane in memory, whose bytes can be compared whole.
TEST(UnderCursor, TheBlockIsClippedToThePlane) {
  const struct {
    PixelRect block;
    // Empty when no pixel of the block lies on the plane. A block at x -1, 3 wide, covers columns
    // -1 to 1 and keeps 0 and 1, hence x 0 and width 2; one starting at column 10 of 10 keeps
    // nothing.
    std::optional<PixelRect> kept;
  } cases[] = {
      {{2, 1, 3, 2}, PixelRect{2, 1, 3, 2}}, {{-1, 1, 3, 2}, PixelRect{0, 1, 2, 2}},
      {{8, 1, 3, 2}, PixelRect{8, 1, 2, 2}}, {{2, -1, 3, 2}, PixelRect{2, 0, 3, 1}},
      {{2, 5, 3, 2}, PixelRect{2, 5, 3, 1}}, {{-5, -5, 20, 20}, PixelRect{0, 0, 10, 6}},
      {{10, 1, 3, 2}, std::nullopt},         {{2, 6, 3, 2}, std::nullopt},
      {{-3, 1, 3, 2}, std::nullopt},         {{2, 1, 0, 2}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClipToPlane(c.block, 10, 6), c.kept)
        << c.block.x << "," << c.block.y << " " << c.block.w << "x" << c.block.h;
  EXPECT_EQ(ClipToPlane({0, 0, 2, 2}, 0, 6), std::nullopt);
}

// A plane of distinct bytes, rows padded past their pixels.
struct Plane {
  Plane(int w, int h, int bytes_per_pixel)
      : bytes(static_cast<std::size_t>(w * bytes_per_pixel + 3) * h),
        plane{nullptr, w, h, w * bytes_per_pixel + 3, bytes_per_pixel} {
    // As 37 is odd, values repeat only every 256 bytes, so a byte put back fewer places off than
    // that shows up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Points into this object's own vector: a copied Plane would still draw into the original's
    // bytes.
    plane.pixels = bytes.data();
  }
  // Does no clipping, so the rect must already lie within the plane.
  void Cover(const PixelRect& rect) {
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int b = 0; b < rect.w * plane.bytes_per_pixel; ++b) plane.At(rect.x, y)[b] = 0xFF;
  }
  std::vector<std::uint8_t> bytes;
  PixelPlane plane;
};

// Putting back what was kept takes the cursor off, and touches nothing
// outside its block: the pixels around it may have been drawn since.
TEST(UnderCursor, PuttingBackRestoresTheBlockAlone) {
  for (const int depth : {2, 4}) {
    // The second block overhangs the corner and is clipped to 2 by 2 at 8,4.
    for (const PixelRect block : {PixelRect{3, 1, 2, 3}, PixelRect{8, 4, 4, 4}, PixelRect{0, 0, 1, 1}}) {
      SCOPED_TRACE(testing::Message() << depth << " bytes a pixel, block at " << block.x << "," << block.y);
      Plane window(10, 6, depth);
      const std::vector<std::uint8_t> before = window.bytes;
      const std::optional<PixelRect> rect = ClipToPlane(block, 10, 6);
      ASSERT_TRUE(rect);
      UnderCursor under;
      under.Keep(*rect, window.plane);
      EXPECT_EQ(under.rect(), *rect);
      window.Cover(*rect);
      std::vector<std::uint8_t> expected = before;
      // The last byte is row padding, outside even the block that reaches the corner.
      expected.back() ^= 1;  // drawn since, past the block
      window.bytes.back() ^= 1;
      ASSERT_TRUE(under.Fits(10, 6, depth));
      under.PutBack(window.plane);
      EXPECT_EQ(window.bytes, expected);
    }
  }
}

TEST(UnderCursor, FitsOnlyAPlaneLikeTheOneItWasKeptFrom) {
  Plane window(10, 6, 4);
  UnderCursor under;
  EXPECT_FALSE(under.Kept());
  EXPECT_FALSE(under.Fits(10, 6, 4));
  under.Keep({1, 1, 2, 2}, window.plane);
  EXPECT_TRUE(under.Kept());
  EXPECT_TRUE(under.Fits(10, 6, 4));
  EXPECT_FALSE(under.Fits(11, 6, 4));
  EXPECT_FALSE(under.Fits(10, 5, 4));
  EXPECT_FALSE(under.Fits(10, 6, 2));
  under.Clear();
  EXPECT_FALSE(under.Kept());
  EXPECT_FALSE(under.Fits(10, 6, 4));
}

}  // namespace
}  // namespace emu
