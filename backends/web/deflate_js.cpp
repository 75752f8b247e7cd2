// SPDX-License-Identifier: GPL-3.0-or-later
// Deflate for the WebAssembly builds: the JavaScript engine's, through
// JsDeflate, which each build defines with its engine's means.
#include "backends/web/deflate_js.h"

#include <cstdlib>

#include "emulator/capture/png_file.h"

namespace emu {

std::string ZlibDeflate(std::string_view data) {
  std::size_t size = 0;
  char* packed = JsDeflate(data.data(), data.size(), &size);
  std::string out(packed, size);
  std::free(packed);
  return out;
}

}  // namespace emu
