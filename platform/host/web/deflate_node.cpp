// Deflate for the build for node: node's own zlib, called synchronously.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/host/png_file.h"

// Gives a malloc'ed buffer with the compressed bytes; their count in *size.
EM_JS(char*, NodeDeflate, (const char* data, std::size_t size, std::size_t* out_size), {
  const packed = require('zlib').deflateSync(HEAPU8.subarray(data, data + size), {level : 9});
  const out = _malloc(packed.length);
  HEAPU8.set(packed, out);
  HEAPU32[out_size >> 2] = packed.length;
  return out;
});

namespace platform::host {

std::string ZlibDeflate(std::string_view data) {
  std::size_t size = 0;
  char* packed = NodeDeflate(data.data(), data.size(), &size);
  std::string out(packed, size);
  std::free(packed);
  return out;
}

}  // namespace platform::host
