#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package nebulor_<version>_<arch>.deb into the source
# folder with CPack: an optimised, hardened build of every part installed
# under /usr, stripped, its dependencies found by dpkg-shlibdeps. Prints the
# file's name; everything else goes to standard error.
#   package.sh               for this machine's architecture
#   package.sh --arch ARCH   cross-built for the Debian architecture ARCH with
#                            cmake/toolchains/ARCH.cmake, against the target's
#                            libraries in build/sysroot/ARCH
set -euo pipefail
cd "$(dirname "$0")/.."
usage() { echo "usage: package.sh [--arch ARCH]" >&2; exit 2; }
native=$(dpkg --print-architecture)
arch=$native
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || usage; arch=$2; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    *) usage ;;
  esac
done

parts=(-DNEBULOR_WINDOW=ON -DNEBULOR_TERMINAL=ON -DNEBULOR_VIDEO=ON -DNEBULOR_GIF=ON -DNEBULOR_MANPAGE=ON
  -DNEBULOR_TESTS=OFF -DNEBULOR_BENCH=OFF)
if [ "$arch" = "$native" ]; then
  ./scripts/install-deps.sh package
  build=build/package
  cross=()
else
  toolchain=cmake/toolchains/$arch.cmake
  [ -f "$toolchain" ] || { echo "package.sh: no toolchain file $toolchain for $arch" >&2; exit 2; }
  ./scripts/install-deps.sh package "$arch"
  # What the parts link against, as install-deps.sh installs it here, and
  # the C++ library, whose package dpkg-shlibdeps must know.
  scripts/cross-sysroot.sh "$arch" libsdl2-dev libx11-dev libchafa-dev libncurses-dev libavformat-dev \
    libavcodec-dev libswscale-dev libavutil-dev libgif-dev zlib1g-dev libstdc++6 >/dev/null
  build=build/package-$arch
  cross=(--toolchain "$toolchain")
fi
cmake -S . -B "$build" --no-warn-unused-cli "${cross[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/nebulor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(basename "$build"/nebulor_*_"$arch".deb)
cp "$build/$package" .
echo "$package"
