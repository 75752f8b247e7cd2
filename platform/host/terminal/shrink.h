// A graphics frame shrunk to the few pixels a terminal picture has, and its
// colours as the picture takes them.
#pragma once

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

}  // namespace platform::host
