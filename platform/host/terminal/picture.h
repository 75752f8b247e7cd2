// A graphics frame shrunk to the few pixels a terminal picture has.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics_device.h"

namespace platform::host {

// Scales a frame of colour numbers to target_width x target_height. Each
// target pixel takes the brightest colour among the source pixels it covers
// (by the colours' luminance), so a lone star pixel or a one-pixel line
// survives a large reduction; enlarging repeats pixels.
std::vector<std::uint8_t> ShrinkKeepingLight(std::span<const std::uint8_t> pixels, int width, int height,
                                             int target_width, int target_height, const std::array<Rgb, 256>& palette);

// The colours of a picture width pixels wide as RGBA bytes, row by row, each
// pixel drawn as a block of repeat_x by repeat_y.
std::vector<std::uint8_t> ToRgba(std::span<const std::uint8_t> pixels, int width, int repeat_x, int repeat_y,
                                 const std::array<Rgb, 256>& palette);

// The colour each pixel value shows as in a mode with that many colours.
std::array<Rgb, 256> FramePalette(int colours);

// How pictures reach the terminal: chafa's colour and pixel modes, and the
// size of a cell in pixels for sixel and kitty pictures.
struct PictureStyle {
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  int cell_width = 10;
  int cell_height = 20;
};

// A canvas of columns x rows cells; the caller unrefs it.
ChafaCanvas* NewPictureCanvas(int columns, int rows, const PictureStyle& style);

// Draws a frame of colour numbers over the whole canvas.
void DrawFrame(ChafaCanvas* canvas, const PictureStyle& style, std::span<const std::uint8_t> pixels, int width,
               int height, int colours);

}  // namespace platform::host
