// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>

#include "emulator/capture/png_file.h"
#include "emulator/text/text_render.h"
#include "platform/cp437.h"

namespace emu {

namespace {
// Turns the emulated screen into something that can be kept: an indexed picture for a PNG, or
// UTF-8 lines for a file or standard output. The file writers build the whole content in memory
// first, then write it and return an empty text on success or a message.
constexpr const char* kSoftware = "nebulor 1.1";
}  // namespace

// In graphics mode every field of image is overwritten, so one image can be reused from call to
// call. In text mode shown.text is dereferenced unchecked and must be set.
void ShownPicture(const platform::ShownScreen& shown, IndexedImage& image) {
  if (!shown.graphics) {
    RenderTextScreen(*shown.text, image);
    return;
  }
  image.width = shown.width;
  image.height = shown.height;
  image.pixels.assign(shown.pixels.begin(), shown.pixels.end());
  image.palette.clear();
  // One entry for each colour number in order, so that a pixel's value indexes the palette
  // directly.
  for (int value = 0; value < shown.colours; ++value)
    image.palette.push_back(platform::ShownColour(shown.colours, static_cast<std::uint8_t>(value)));
}

std::string PictureComment(const PictureMetadata& metadata) {
  return "Software: " + std::string(kSoftware) + "\nnebulor-options: " + metadata.options +
         "\nnebulor-keys: " + metadata.keys;
}

PixelAspect PixelAspectOf(int width, int height) {
  // On a 4:3 monitor a pixel is (4 / width) wide and (3 / height) high.
  const int across = 4 * height, down = 3 * width;
  // For 640x200, across is 800 and down is 1920; their divisor 160 leaves 5:12.
  const int divisor = std::gcd(across, down);
  return {across / divisor, down / divisor};
}

std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata) {
  const std::string bytes =
      PngBytes(image, PixelAspectOf(image.width, image.height),
               {{"Software", kSoftware}, {"nebulor-options", metadata.options}, {"nebulor-keys", metadata.keys}});
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Pushes out the buffered bytes so that a late write error shows in the stream's state; the one
  // test below also catches a failed open.
  file.flush();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

std::string TextScreenUtf8(const platform::TextScreen& text, bool drop_blank_tail) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= platform::kTextColumns; ++column)
      platform::AppendUtf8(line, platform::Cp437ToUnicode(text.At(column, row)));
    // On a row of spaces only, the search gives npos, and adding 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(std::move(line));
  }
  // Only rows at the end go; blank rows between written ones stay, which keeps the layout.
  if (drop_blank_tail)
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string all;
  for (const std::string& line : rows) all += line + "\n";
  return all;
}

void PrintFinalScreen(const platform::TextScreen& text) {
  const std::string utf8 = TextScreenUtf8(text, true);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

std::string WriteTextFile(const platform::TextScreen& text, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << TextScreenUtf8(text, false);
  file.flush();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace emu
