// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/read_back.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

// Reads a run's output back into plain values: files and folders through the standard library,
// PNGs through libpng, and videos through ffmpeg and ffprobe, whose output arrives over a pipe.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory iterator gives its entries in no set order, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// libpng reports errors by a long jump; no C++ object is held across it.
bool ReadIndexedPng(const std::string& path, IndexedPng& png) {
  // Clears what an earlier read left, so a missing file does not show old pixels.
  png = IndexedPng();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(reader);
  // An error in the libpng calls below jumps back here with a nonzero value, and both the reader
  // and the file are released before the return.
  if (setjmp(png_jmpbuf(reader))) {
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(reader, file);
  png_read_info(reader, info);
  const bool indexed =
      png_get_color_type(reader, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(reader, info) == 8;
  if (indexed) {
    png.width = static_cast<int>(png_get_image_width(reader, info));
    png.height = static_cast<int>(png_get_image_height(reader, info));
    png_colorp palette = nullptr;
    int colours = 0;
    // The palette stays owned by info, so its entries are copied before info is destroyed.
    png_get_PLTE(reader, info, &palette, &colours);
    for (int i = 0; i < colours; ++i) png.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    png_uint_32 per_unit_x = 0, per_unit_y = 0;
    // A result of 0 means there is no pHYs chunk; -1 keeps that apart from unit 0, which a chunk
    // may hold.
    if (png_get_pHYs(reader, info, &per_unit_x, &per_unit_y, &png.unit) == 0) png.unit = -1;
    png.per_unit_x = per_unit_x;
    png.per_unit_y = per_unit_y;
    // One byte a pixel is enough because only 8-bit indexed images get here, and each row read
    // fills exactly width bytes.
    png.pixels.resize(static_cast<std::size_t>(png.width * png.height));
    for (int y = 0; y < png.height; ++y) png_read_row(reader, png.pixels.data() + y * png.width, nullptr);
    // Reads the chunks after the image data, so text stored there is also found by png_get_text
    // below.
    png_read_end(reader, info);
    png_textp texts = nullptr;
    const int count = png_get_text(reader, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) png.texts[texts[i].key] = std::string(texts[i].text, texts[i].text_length);
  }
  png_destroy_read_struct(&reader, &info, nullptr);
  std::fclose(file);
  return indexed;
}

std::vector<std::vector<platform::Rgb>> DecodeVideo(const std::string& path, int width, int height) {
  std::vector<std::vector<platform::Rgb>> frames;
  std::FILE* pipe = popen(("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -").c_str(), "r");
  if (pipe == nullptr) return frames;
  // One frame at three bytes a pixel: 640x480 takes 921600 bytes. The size must be the video's own
  // and above zero, since the stream has no frame marks and is cut by length alone.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 3));
  // An incomplete frame at the end is dropped, and output that ends at once leaves the list empty.
  while (std::fread(bytes.data(), 1, bytes.size(), pipe) == bytes.size()) {
    std::vector<platform::Rgb>& frame = frames.emplace_back();
    for (std::size_t i = 0; i < bytes.size(); i += 3) frame.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  pclose(pipe);
  return frames;
}

std::string VideoComment(const std::string& path) {
  std::string comment;
  std::FILE* pipe =
      popen(("ffprobe -v error -show_entries format_tags=comment -of default=noprint_wrappers=1:nokey=1 '" + path + "'")
                .c_str(),
            "r");
  if (pipe == nullptr) return comment;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) comment.append(buffer, n);
  pclose(pipe);
  // Takes off the one line break that ffprobe prints after the value; breaks inside the comment
  // stay.
  if (comment.ends_with('\n')) comment.pop_back();
  return comment;
}

}  // namespace test_support
