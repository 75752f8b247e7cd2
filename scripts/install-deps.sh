#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Nebulor need.
# Only packages that are missing are installed; sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libpng-dev zlib1g-dev libgif-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libsdl2-dev libx11-dev
  libchafa-dev libncurses-dev
  fonts-terminus-otb unifont
  xvfb xauth xdotool tmux xterm x11-apps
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
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
