#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Nebulor for the web with emscripten (installing what is missing):
# build/web/ holds the page (index.html, nebulor.js, nebulor.wasm) and
# build/web/node/nebulor.js the headless host for node. With --serve it then
# serves the page on 127.0.0.1 (PORT, 8000 by default) and prints its address.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# emcc's JavaScript optimiser loads Debian's acorn, which this node does not
# find on its own.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
mkdir -p build/web/node
cp build/wasm/node/nebulor.js build/wasm/node/state_checksum.js build/web/node/
cp build/wasm/page/index.html build/wasm/page/nebulor.js build/wasm/page/nebulor.wasm build/web/
if [ "${1:-}" = --serve ]; then
  port=${PORT:-8000}
  echo "Nebulor: http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
