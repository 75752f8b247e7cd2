#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a task needs; only missing packages are
# installed, with sudo when not root.
#   install-deps.sh run       building and running the program (the default)
#   install-deps.sh web       the WebAssembly builds
#   install-deps.sh package   the Debian package and its checks
#   install-deps.sh package ARCH
#                             the same for another architecture (a toolchain
#                             file of cmake/toolchains/): its cross compiler
#                             too, and qemu-user-static and debootstrap, which
#                             try the package in a chroot of that architecture
#   install-deps.sh test      all of these, the test suite's tools, the cross
#                             compilers with qemu, and the browser test's npm
#                             packages
set -euo pipefail
task=${1:-run}
arch=${2:-}

run=(
  build-essential cmake pkg-config zlib1g-dev unifont
  libsdl2-dev libx11-dev libchafa-dev libncurses-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev
)
web=(emscripten node-acorn nodejs)
package=(scdoc lintian desktop-file-utils appstream)
test=(
  git libgtest-dev libbenchmark-dev libpng-dev clang libclang-rt-14-dev clang-format ffmpeg
  xvfb xdotool tmux xterm x11-apps xclip openbox xfonts-base x11-utils chromium
  man-db bash-completion
  g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user-static
)
usage() { echo "usage: install-deps.sh [run|web|package [ARCH]|test]" >&2; exit 2; }
[ -z "$arch" ] || [ "$task" = package ] || usage
case $task in
  run) packages=("${run[@]}") ;;
  web) packages=("${web[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  test) packages=("${run[@]}" "${web[@]}" "${package[@]}" "${test[@]}") ;;
  *) usage ;;
esac
if [ -n "$arch" ] && [ "$arch" != "$(dpkg --print-architecture)" ]; then
  toolchain=$(dirname "$0")/../cmake/toolchains/$arch.cmake
  [ -f "$toolchain" ] || { echo "install-deps.sh: no toolchain file for $arch ($toolchain)" >&2; exit 2; }
  triplet=$(sed -n 's/^set(NEBULOR_TRIPLET \(.*\))$/\1/p' "$toolchain")
  packages+=("g++-$triplet" qemu-user-static debootstrap)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A node from elsewhere may bring its own npm, which Debian's would conflict with.
[ "$task" != test ] || command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing ${#missing[@]} packages and what they need: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# The browser test's npm packages, as its lockfile pins them.
if [ "$task" = test ]; then
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -e "$web_tests/node_modules/.package-lock.json" ] ||
     [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    echo "Installing the browser test's npm packages" >&2
    npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error >&2
  fi
fi
