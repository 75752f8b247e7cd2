#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Nebulor (installing what is missing) and starts it; arguments go to
# the program's host, e.g. --adapter=ega or --video=terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target nebulor -j "$(nproc)" >/dev/null
exec ./build/release/nebulor "$@"
