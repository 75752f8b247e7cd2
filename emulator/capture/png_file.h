// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the PNG files the host writes, laid out here once for every
// build; only the deflate step comes from the build's own side (zlib on the
// desktop, the JavaScript engine's in a WebAssembly build).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/capture/picture.h"

namespace emu {

// An 8-bit indexed PNG: IHDR, PLTE, pHYs with the pixel's shape, a tEXt
// chunk for each keyword and text, one IDAT of unfiltered rows and IEND.
std::string PngBytes(const IndexedImage& image, PixelAspect aspect,
                     const std::vector<std::pair<std::string_view, std::string_view>>& texts);

// The zlib stream (RFC 1950) of data; each build defines it.
std::string ZlibDeflate(std::string_view data);

}  // namespace emu
