#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Nebulor (installing what building and running it needs) and starts
# it; arguments go to the program's host, e.g. --adapter=ega or
# --video=terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
# The tests, benchmarks and manual page are built where their tools are.
cmake --preset release -DNEBULOR_TESTS=AUTO -DNEBULOR_BENCH=AUTO -DNEBULOR_MANPAGE=AUTO >/dev/null
cmake --build --preset release --target nebulor -j "$(nproc)"
exec ./build/release/nebulor "$@"
