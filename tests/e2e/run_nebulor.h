// Runs the nebulor executable and collects what it wrote and how it ended.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

Outcome RunNebulor(const std::vector<std::string>& args);

std::vector<std::string> Lines(const std::string& text);

// An 8-bit indexed PNG as its raw pixel values.
struct IndexedPng {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  std::vector<std::array<unsigned char, 3>> palette;
  unsigned char At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
bool ReadIndexedPng(const std::string& path, IndexedPng& png);

// The whole content of a file (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// A fresh file name in the test's temporary folder.
std::string TempPath(const std::string& name);

}  // namespace e2e
