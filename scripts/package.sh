#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package nebulor_<version>_amd64.deb into the source
# folder with CPack: an optimised, hardened build installed under /usr,
# stripped, its dependencies found by dpkg-shlibdeps. Prints the file's name.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh package
build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEBULOR_TESTS=OFF -DNEBULOR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/nebulor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(basename "$build"/nebulor_*_amd64.deb)
cp "$build/$package" .
echo "$package"
