// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/shrink.h"

#include <algorithm>

namespace emu {

// Reduces frames of colour numbers by keeping the brightest source pixel under each target pixel,
// and expands colour numbers to RGBA. RowsCovered maps a target row or column to its source range:
// 10 rows to 4 gives 0-2, 2-5, 5-7 and 7-10, without gaps, while 2 rows to 4 would give empty
// ranges, so last is at least first + 1 and rows repeat. LightShrinker::Set tabulates these ranges
// and each colour's light, and must run before Shrink or Columns, which only read the tables. The
// free shrinking functions do both steps with a temporary shrinker.
SourceRows RowsCovered(int target_row, int height, int target_height) {
  const int first = static_cast<int>(static_cast<long>(target_row) * height / target_height);
  const int last = std::max(first + 1, static_cast<int>(static_cast<long>(target_row + 1) * height / target_height));
  return {first, last};
}

void LightShrinker::Set(int width, int height, int target_width, int target_height,
                        const std::array<platform::Rgb, 256>& palette) {
  // The palette is compared by value, so a freshly built array of the same colours keeps the
  // tables.
  if (width == width_ && height == height_ && target_width == target_width_ && target_height == target_height_ &&
      palette == palette_ && !columns_.empty())
    return;
  width_ = width;
  height_ = height;
  target_width_ = target_width;
  target_height_ = target_height;
  palette_ = palette;
  // The weights add up to 1000, so light runs from 0 for black to 255000 for white and stays exact
  // in an int.
  for (std::size_t v = 0; v < palette.size(); ++v)
    light_[v] = 299 * palette[v].r + 587 * palette[v].g + 114 * palette[v].b;
  columns_.resize(static_cast<std::size_t>(target_width));
  for (int x = 0; x < target_width; ++x) columns_[static_cast<std::size_t>(x)] = RowsCovered(x, width, target_width);
  rows_.resize(static_cast<std::size_t>(target_height));
  for (int y = 0; y < target_height; ++y) rows_[static_cast<std::size_t>(y)] = RowsCovered(y, height, target_height);
}

// Nothing is checked here: the block must lie within the target size given to Set, pixels must
// hold a whole frame of that size, and out needs room for rows * columns values.
void LightShrinker::Shrink(std::span<const std::uint8_t> pixels, int first_row, int rows, int first_column, int columns,
                           std::span<std::uint8_t> out) const {
  const auto width = static_cast<std::size_t>(width_);
  std::uint8_t* at = out.data();
  for (int row = first_row; row < first_row + rows; ++row) {
    const auto [y0, y1] = rows_[static_cast<std::size_t>(row)];
    for (int column = first_column; column < first_column + columns; ++column) {
      const auto [x0, x1] = columns_[static_cast<std::size_t>(column)];
      const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(y0) * width;
      // Starting from the block's first pixel gives a result even when all of it is black. Only a
      // strictly lighter pixel replaces it, so among equals the first in reading order stays.
      std::uint8_t best = source[x0];
      int best_light = light_[best];
      for (int y = y0; y < y1; ++y, source += width)
        for (int x = x0; x < x1; ++x)
          if (light_[source[x]] > best_light) {
            best = source[x];
            best_light = light_[best];
          }
      *at++ = best;
    }
  }
}

// Ranges never run backwards from one column to the next, so the first one's start and the last
// one's end bound them all. columns must be at least 1.
SourceRows LightShrinker::Columns(int first_column, int columns) const {
  return {columns_[static_cast<std::size_t>(first_column)].first,
          columns_[static_cast<std::size_t>(first_column + columns - 1)].last};
}

void ShrinkRowsKeepingLight(std::span<const std::uint8_t> pixels, int width, int height, int target_width,
                            int target_height, const std::array<platform::Rgb, 256>& palette, int first_row,
                            std::span<std::uint8_t> out) {
  LightShrinker shrinker;
  shrinker.Set(width, height, target_width, target_height, palette);
  // The number of rows follows from the size of out: 320 values at a target width of 160 make 2
  // rows.
  shrinker.Shrink(pixels, first_row, static_cast<int>(out.size() / static_cast<std::size_t>(target_width)), 0,
                  target_width, out);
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
  // Eight pixels at width 2, repeated 4 by 2, are 4 rows of 32-byte lines, each written twice: 256
  // bytes, an 8x8 picture. Sizing everything first keeps the pointers below valid.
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
    // The first line of the block is already written, so only repeat_y - 1 copies follow, leaving
    // at on the next block.
    for (int i = 1; i < repeat_y; ++i) at = std::copy(line, line + line_length, at);
  }
}

// All 256 entries are filled whatever colours is, so any pixel byte can index the palette.
std::array<platform::Rgb, 256> FramePalette(int colours) {
  std::array<platform::Rgb, 256> palette{};
  for (std::size_t v = 0; v < palette.size(); ++v)
    palette[v] = platform::ShownColour(colours, static_cast<std::uint8_t>(v));
  return palette;
}

}  // namespace emu
