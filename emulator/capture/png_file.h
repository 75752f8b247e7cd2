// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG files the host writes, laid out here once for every build; only
// the deflate step comes from the build's own side (zlib on the desktop,
// the JavaScript engine's in a WebAssembly build).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/capture/indexed_image.h"
#include "emulator/capture/picture_metadata.h"

namespace emu {

// The shape of one pixel of a width x height picture on a 4:3 monitor, as
// width to height in lowest terms: 5:12 for 640x200, 1:1 for 640x480.
struct PixelAspect {
  int width = 1;
  int height = 1;
};
PixelAspect PixelAspectOf(int width, int height);

// An 8-bit indexed PNG: IHDR, PLTE, pHYs with the pixel's shape, a tEXt
// chunk for each keyword and text, one IDAT of unfiltered rows and IEND.
std::string PngBytes(const IndexedImage& image, PixelAspect aspect,
                     const std::vector<std::pair<std::string_view, std::string_view>>& texts);

// The PNG file of a picture: with the pixel aspect of a 4:3 monitor and
// the metadata's texts.
std::string PngFileBytes(const IndexedImage& image, const PictureMetadata& metadata);

// Writes PngFileBytes whole (WriteWholeFile); gives an empty text or what
// went wrong.
std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata);

// The zlib stream (RFC 1950) of data; each build defines it.
std::string ZlibDeflate(std::string_view data);

}  // namespace emu
