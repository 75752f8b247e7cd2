#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes build/sysroot/ARCH (a Debian architecture: arm64, armhf, i386,
# ppc64el, s390x, riscv64): the target's libraries that a cross build links
# against, downloaded by apt into folders of their own and unpacked. This
# machine's dpkg is never touched, so no foreign architecture is added to it.
#   cross-sysroot.sh ARCH [PACKAGE...]   (zlib and libpng by default)
# SUITE names the Debian release (bookworm by default; trixie for riscv64,
# which bookworm does not release).
# Prints the sysroot's path.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 ARCH [PACKAGE...]" >&2; exit 2; }
arch=$1
shift
packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(zlib1g zlib1g-dev libpng16-16 libpng-dev)
command -v apt-get >/dev/null || { echo "cross-sysroot.sh: needs apt-get" >&2; exit 1; }

sysroot=$PWD/build/sysroot/$arch
apt_root=$PWD/build/sysroot/apt-$arch
suite=${SUITE:-bookworm}
stamp=$sysroot/.packages
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$suite ${packages[*]}" ]; then
  echo "$sysroot"
  exit 0
fi
rm -rf "$sysroot" "$apt_root"
mkdir -p "$sysroot" "$apt_root"/{lists/partial,cache/archives/partial,debs}
# The mirror this machine installs from, else Debian's.
mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
echo "deb [arch=$arch signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
  >"$apt_root/sources.list"
: >"$apt_root/status"
apt=(apt-get -q -o "Dir::Etc::SourceList=$apt_root/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$apt_root/lists" -o "Dir::State::Status=$apt_root/status" -o "Dir::Cache=$apt_root/cache"
  -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" -o Debug::NoLocking=1)
"${apt[@]}" update >"$apt_root/update.log" 2>&1 || { cat "$apt_root/update.log" >&2; exit 1; }
(cd "$apt_root/debs" && "${apt[@]}" download "${packages[@]}" >"$apt_root/download.log" 2>&1) ||
  { cat "$apt_root/download.log" >&2; exit 1; }
for deb in "$apt_root"/debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
# Absolute links inside the packages point into the sysroot.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn "$sysroot$(readlink "$link")" "$link"
done
echo "$suite ${packages[*]}" >"$stamp"
echo "$sysroot"
