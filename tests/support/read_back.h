// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back what a run wrote: the names in a folder, a whole file, an 8-bit indexed PNG with its
// pixel values, palette, pixel shape and text chunks, and a video's frames.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics_device.h"

namespace test_support {

// The whole content of a file (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// The names of the entries of folder, hidden ones too, in order.
std::vector<std::string> NamesIn(const std::string& folder);

struct IndexedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<platform::Rgb> palette;
  // pHYs: a pixel is per_unit_y : per_unit_x wide to high; unit -1 without it.
  std::uint32_t per_unit_x = 0, per_unit_y = 0;
  int unit = -1;
  std::map<std::string, std::string> texts;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// False when the file is missing, broken, or not 8-bit indexed.
bool ReadIndexedPng(const std::string& path, IndexedPng& png);

// The frames of a video or GIF as Debian's ffmpeg decodes them, width x
// height RGB pixels each, row by row; empty when it cannot be decoded.
std::vector<std::vector<platform::Rgb>> DecodeVideo(const std::string& path, int width, int height);

// The comment tag of a video as ffprobe gives it; empty when it has none.
std::string VideoComment(const std::string& path);

}  // namespace test_support
