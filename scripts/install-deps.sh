#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Nebulor need.
# Only packages that are missing are installed; sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libpng-dev zlib1g-dev libgif-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libsdl2-dev libx11-dev
  libchafa-dev libncurses-dev
  unifont
  xvfb xdotool tmux xterm x11-apps xclip openbox
  emscripten node-acorn nodejs chromium
  scdoc
  desktop-file-utils appstream man-db bash-completion lintian xfonts-base x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A node from elsewhere may bring its own npm, which Debian's would conflict with.
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The browser test's npm packages, as its lockfile pins them.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -e "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "Installing the browser test's npm packages" >&2
  npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error >&2
fi
