// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/png_file.h"

#include <array>
#include <cstdint>
#include <numeric>

#include "emulator/capture/whole_file.h"

namespace emu {

namespace {

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  out += typed;
  AppendBigEndian(out, Crc32(typed));
}

}  // namespace

std::string PngBytes(const IndexedImage& image, PixelAspect aspect,
                     const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.height));
  header += std::string{8, 3, 0, 0, 0};  // depth 8, palette colour, deflate, no filter method, no interlace
  AppendChunk(out, "IHDR", header);
  std::string palette;
  for (const platform::Rgb& c : image.palette)
    palette += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  AppendChunk(out, "PLTE", palette);
  // Pixels per unit across and down, the inverse of a pixel's size (a wide
  // pixel has few per unit across); unit 0: only their ratio counts.
  std::string physical;
  AppendBigEndian(physical, static_cast<std::uint32_t>(aspect.height));
  AppendBigEndian(physical, static_cast<std::uint32_t>(aspect.width));
  physical += '\0';
  AppendChunk(out, "pHYs", physical);
  for (const auto& [keyword, text] : texts) {
    std::string data(keyword);
    data += '\0';
    data += text;
    AppendChunk(out, "tEXt", data);
  }
  std::string rows;
  const auto width = static_cast<std::size_t>(image.width);
  rows.reserve((width + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows += '\0';  // filter type None
    const auto* row = image.pixels.data() + static_cast<std::size_t>(y) * width;
    rows.append(reinterpret_cast<const char*>(row), width);
  }
  AppendChunk(out, "IDAT", ZlibDeflate(rows));
  AppendChunk(out, "IEND", "");
  return out;
}

PixelAspect PixelAspectOf(int width, int height) {
  // On a 4:3 monitor a pixel is (4 / width) wide and (3 / height) high.
  const int across = 4 * height, down = 3 * width;
  const int divisor = std::gcd(across, down);
  return {across / divisor, down / divisor};
}

std::string PngFileBytes(const IndexedImage& image, const PictureMetadata& metadata) {
  return PngBytes(image, PixelAspectOf(image.width, image.height), PictureTexts(metadata));
}

std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata) {
  return WriteWholeFile(path, PngFileBytes(image, metadata));
}

}  // namespace emu
