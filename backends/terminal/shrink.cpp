// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/shrink.h"

#include <algorithm>

namespace emu {

SourceRows RowsCovered(int target_row, int height, int target_height) {
  const int first = static_cast<int>(static_cast<long>(target_row) * height / target_height);
  const int last = std::max(first + 1, static_cast<int>(static_cast<long>(target_row + 1) * height / target_height));
  return {first, last};
}

void ShrinkRowsKeepingLight(std::span<const std::uint8_t> pixels, int width, int height, int target_width,
                            int target_height, const std::array<platform::Rgb, 256>& palette, int first_row,
                            std::span<std::uint8_t> out) {
  std::array<int, 256> light{};
  for (std::size_t v = 0; v < palette.size(); ++v)
    light[v] = 299 * palette[v].r + 587 * palette[v].g + 114 * palette[v].b;
  const int row_count = static_cast<int>(out.size() / static_cast<std::size_t>(target_width));
  for (int row = 0; row < row_count; ++row) {
    const auto [y0, y1] = RowsCovered(first_row + row, height, target_height);
    for (int tx = 0; tx < target_width; ++tx) {
      const int x0 = static_cast<int>(static_cast<long>(tx) * width / target_width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(tx + 1) * width / target_width));
      std::uint8_t best = pixels[static_cast<std::size_t>(y0) * width + x0];
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = x0; x < x1; ++x)
          if (light[source[x]] > light[best]) best = source[x];
      }
      out[static_cast<std::size_t>(row) * target_width + tx] = best;
    }
  }
}

std::vector<std::uint8_t> ShrinkKeepingLight(std::span<const std::uint8_t> pixels, int width, int height,
                                             int target_width, int target_height,
                                             const std::array<platform::Rgb, 256>& palette) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(target_width) * target_height);
  ShrinkRowsKeepingLight(pixels, width, height, target_width, target_height, palette, 0, out);
  return out;
}

void ToRgba(std::span<const std::uint8_t> pixels, int width, int repeat_x, int repeat_y,
            const std::array<platform::Rgb, 256>& palette, std::vector<std::uint8_t>& rgba) {
  const std::size_t line_length = static_cast<std::size_t>(width) * repeat_x * 4;
  rgba.resize(pixels.size() / width * line_length * repeat_y);
  std::uint8_t* at = rgba.data();
  for (std::size_t row = 0; row + width <= pixels.size(); row += width) {
    std::uint8_t* const line = at;
    for (std::size_t x = row; x < row + width; ++x) {
      const platform::Rgb c = palette[pixels[x]];
      for (int i = 0; i < repeat_x; ++i) {
        *at++ = c.r;
        *at++ = c.g;
        *at++ = c.b;
        *at++ = 255;
      }
    }
    for (int i = 1; i < repeat_y; ++i) at = std::copy(line, line + line_length, at);
  }
}

std::array<platform::Rgb, 256> FramePalette(int colours) {
  std::array<platform::Rgb, 256> palette{};
  for (std::size_t v = 0; v < palette.size(); ++v)
    palette[v] = platform::ShownColour(colours, static_cast<std::uint8_t>(v));
  return palette;
}

}  // namespace emu
