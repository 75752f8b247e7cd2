#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the WebAssembly builds with emscripten into BUILD/wasm and gathers
# them in BUILD/web: the page (index.html, nebulor.js, nebulor.wasm) and, in
# BUILD/web/node/, the headless host for node with the test suite's state
# checksum. Installs nothing: a missing tool is one line that names it.
#   build-web.sh BUILD
set -euo pipefail
out=$(realpath -m "${1:?usage: build-web.sh BUILD}")
cd "$(dirname "$0")/../.."
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
for tool in emcc node; do
  command -v "$tool" >/dev/null || {
    echo "build-web.sh: $tool is missing: ./scripts/install-deps.sh web installs it" >&2
    exit 1
  }
done
[ -f "$toolchain" ] || { echo "build-web.sh: $toolchain is missing: install emscripten" >&2; exit 1; }
# emcc's JavaScript optimiser loads Debian's acorn, which this node does not
# find on its own.
export NODE_PATH=/usr/share/nodejs
cmake -S . -B "$out/wasm" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/wasm" -j "$(nproc)"
mkdir -p "$out/web/node"
cp "$out/wasm/node/nebulor.js" "$out/wasm/node/state_checksum.js" "$out/web/node/"
cp "$out/wasm/page/index.html" "$out/wasm/page/nebulor.js" "$out/wasm/page/nebulor.wasm" "$out/web/"
