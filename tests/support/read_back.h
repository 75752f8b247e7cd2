// Reading back what a run wrote: a whole file, and an 8-bit indexed PNG with
// its pixel values, palette, pixel shape and text chunks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// The whole content of a file (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);

struct IndexedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::array<std::uint8_t, 3>> palette;
  // pHYs: a pixel is per_unit_y : per_unit_x wide to high; unit -1 without it.
  std::uint32_t per_unit_x = 0, per_unit_y = 0;
  int unit = -1;
  std::map<std::string, std::string> texts;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// False when the file is missing, broken, or not 8-bit indexed.
bool ReadIndexedPng(const std::string& path, IndexedPng& png);

}  // namespace test_support
