// SPDX-License-Identifier: GPL-3.0-or-later
// Deflate for the build for node: node's own zlib, called synchronously.
#include <emscripten/emscripten.h>

#include "backends/web/deflate_js.h"

EM_JS(char*, JsDeflate, (const char* data, std::size_t size, std::size_t* out_size), {
  const packed = require('zlib').deflateSync(HEAPU8.subarray(data, data + size), {level : 9});
  const out = _malloc(packed.length);
  HEAPU8.set(packed, out);
  HEAPU32[out_size >> 2] = packed.length;
  return out;
});
