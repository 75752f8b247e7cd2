// SPDX-License-Identifier: GPL-3.0-or-later
// Deflate for the desktop builds, through zlib.
#include <zlib.h>

#include "emulator/capture/png_file.h"

namespace emu {

std::string ZlibDeflate(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace emu
