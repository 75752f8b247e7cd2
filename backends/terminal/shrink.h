// SPDX-License-Identifier: GPL-3.0-or-later
// A graphics frame shrunk to the few pixels a terminal picture has, and its
// colours as the picture takes them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics_device.h"

namespace emu {

// Scales a frame of colour numbers to target_width x target_height. Each
// target pixel takes the brightest colour among the source pixels it covers
// (by the colours' luminance), so a lone star pixel or a one-pixel line
// survives a large reduction; enlarging repeats pixels.
std::vector<std::uint8_t> ShrinkKeepingLight(std::span<const std::uint8_t> pixels, int width, int height,
                                             int target_width, int target_height,
                                             const std::array<platform::Rgb, 256>& palette);
// The same for target rows first_row to first_row + out.size() / target_width
// only, into out.
void ShrinkRowsKeepingLight(std::span<const std::uint8_t> pixels, int width, int height, int target_width,
                            int target_height, const std::array<platform::Rgb, 256>& palette, int first_row,
                            std::span<std::uint8_t> out);

// The source rows [first, last) that target row target_row of target_height
// covers, as ShrinkKeepingLight takes them from height rows; the same for
// columns.
struct SourceRows {
  int first = 0;
  int last = 0;
};
SourceRows RowsCovered(int target_row, int height, int target_height);

// ShrinkKeepingLight for frames of one size and palette, a block of the
// target at a time: what depends only on the sizes and colours, which pixels
// each target pixel covers and how light each colour is, is worked out once.
class LightShrinker {
 public:
  // Takes frames of width x height to target_width x target_height; cheap
  // when nothing changed since the last call.
  void Set(int width, int height, int target_width, int target_height, const std::array<platform::Rgb, 256>& palette);
  // Target rows [first_row, first_row + rows) of target columns
  // [first_column, first_column + columns) into out, row by row.
  void Shrink(std::span<const std::uint8_t> pixels, int first_row, int rows, int first_column, int columns,
              std::span<std::uint8_t> out) const;
  // The source columns that target columns [first_column, first_column +
  // columns) cover.
  SourceRows Columns(int first_column, int columns) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int target_width_ = 0;
  int target_height_ = 0;
  std::array<platform::Rgb, 256> palette_{};
  std::array<int, 256> light_{};
  std::vector<SourceRows> columns_;  // a target column's source columns
  std::vector<SourceRows> rows_;     // a target row's source rows
};

// The colours of a picture width pixels wide as RGBA bytes, row by row, each
// pixel drawn as a block of repeat_x by repeat_y; into rgba, whose storage is
// kept from one picture to the next.
void ToRgba(std::span<const std::uint8_t> pixels, int width, int repeat_x, int repeat_y,
            const std::array<platform::Rgb, 256>& palette, std::vector<std::uint8_t>& rgba);

// The colour each pixel value shows as in a mode with that many colours.
std::array<platform::Rgb, 256> FramePalette(int colours);

}  // namespace emu
