/*
 * Reduces a frame of colour numbers to a small picture and turns it into RGBA bytes. FramePalette
 * gives the colour table that the other two functions look pixels up in. ShrinkKeepingLight still
 * returns colour numbers, so its result can go to ToRgba with the same table. No state is kept
 * between calls.
 */
#include "platform/host/terminal/shrink.h"

#include <algorithm>

namespace platform::host {

std::vector<std::uint8_t> ShrinkKeepingLight(std::span<const std::uint8_t> pixels, int width, int height,
                                             int target_width, int target_height, const std::array<Rgb, 256>& palette) {
  // The weights add up to 1000, so white comes to 255000: whole numbers order the colours without
  // rounding and fit an int.
  std::array<int, 256> light{};
  for (std::size_t v = 0; v < palette.size(); ++v)
    light[v] = 299 * palette[v].r + 587 * palette[v].g + 114 * palette[v].b;
  // Column spans are the same for every row: work them out once.
  std::vector<int> column_start(static_cast<std::size_t>(target_width) + 1);
  for (int tx = 0; tx <= target_width; ++tx)
    column_start[tx] = static_cast<int>(static_cast<long>(tx) * width / target_width);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(target_width) * target_height);
  for (int ty = 0; ty < target_height; ++ty) {
    const int y0 = static_cast<int>(static_cast<long>(ty) * height / target_height);
    // When enlarging, a span can come out empty, so it is widened to one row: from 2 rows to 4, ty
    // 0 gives 0 to 0 and becomes 0 to 1. Shrinking 200 rows to 48, ty 1 covers rows 4 to 7.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(ty + 1) * height / target_height));
    for (int tx = 0; tx < target_width; ++tx) {
      const int x0 = column_start[tx];
      const int x1 = std::max(x0 + 1, column_start[tx + 1]);
      std::uint8_t best = pixels[static_cast<std::size_t>(y0) * width + x0];
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        // The strict comparison keeps the first pixel found among equally bright ones.
        for (int x = x0; x < x1; ++x)
          if (light[row[x]] > light[best]) best = row[x];
      }
      out[static_cast<std::size_t>(ty) * target_width + tx] = best;
    }
  }
  return out;
}

std::vector<std::uint8_t> ToRgba(std::span<const std::uint8_t> pixels, int width, int repeat_x, int repeat_y,
                                 const std::array<Rgb, 256>& palette) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() * 4 * repeat_x * repeat_y);
  // Leftover pixels that do not fill a whole row are not drawn.
  for (std::size_t row = 0; row + width <= pixels.size(); row += width) {
    const std::size_t line_start = rgba.size();
    for (std::size_t x = row; x < row + width; ++x) {
      const Rgb c = palette[pixels[x]];
      for (int i = 0; i < repeat_x; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    }
    const std::size_t line_length = rgba.size() - line_start;
    for (int i = 1; i < repeat_y; ++i)
      rgba.insert(rgba.end(), rgba.begin() + static_cast<std::ptrdiff_t>(line_start),
                  rgba.begin() + static_cast<std::ptrdiff_t>(line_start + line_length));
  }
  return rgba;
}

std::array<Rgb, 256> FramePalette(int colours) {
  std::array<Rgb, 256> palette{};
  for (std::size_t v = 0; v < palette.size(); ++v) palette[v] = ShownColour(colours, static_cast<std::uint8_t>(v));
  return palette;
}

}  // namespace platform::host
