// SPDX-License-Identifier: GPL-3.0-or-later
// Deflate for the page: the browser's CompressionStream, awaited through
// asyncify.
#include <emscripten/emscripten.h>

#include "backends/web/deflate_js.h"

EM_ASYNC_JS(char*, BrowserDeflate, (const char* data, std::size_t size, std::size_t* out_size), {
  const input = new Blob([HEAPU8.slice(data, data + size)]);
  const packed =
      new Uint8Array(await new Response(input.stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
  const out = _malloc(packed.length);
  HEAPU8.set(packed, out);
  HEAPU32[out_size >> 2] = packed.length;
  return out;
});

// An awaited import has a name of its own, which only its own declaration
// carries.
char* JsDeflate(const char* data, std::size_t size, std::size_t* out_size) {
  return BrowserDeflate(data, size, out_size);
}
