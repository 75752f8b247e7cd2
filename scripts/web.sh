#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Nebulor for the web with emscripten (installing what is missing):
# build/web/ holds the page (index.html, nebulor.js, nebulor.wasm) and
# build/web/node/nebulor.js the headless host for node. With --serve it then
# serves the page on 127.0.0.1 (PORT, 8000 by default) and prints its address.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh web
scripts/lib/build-web.sh build
if [ "${1:-}" = --serve ]; then
  port=${PORT:-8000}
  echo "Nebulor: http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
