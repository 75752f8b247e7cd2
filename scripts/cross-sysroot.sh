#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes build/sysroot/ARCH (a Debian architecture: arm64, armhf, i386,
# ppc64el, s390x, riscv64): the target's packages that a cross build links
# against and everything they depend on, resolved and downloaded by apt with
# a configuration and an empty package state of its own, and unpacked. This
# machine's dpkg is never touched, so no foreign architecture is added to it.
#   cross-sysroot.sh ARCH [PACKAGE...]   (zlib1g-dev and libpng-dev by default)
# A sysroot holding every package asked for is kept as it is; otherwise it is
# made again with its packages and the new ones, so that builds asking for
# different packages can share it. Prints the sysroot's path.
#
# The sysroot has a dpkg database of its own, var/lib/dpkg, for
# dpkg-shlibdeps (DPKG_ADMINDIR): which package holds each file, and the
# packages' shlibs and symbols files. dpkg-shlibdeps asks it about the
# libraries where it found them, so its file lists name the files with the
# sysroot's path in front.
#
# The C and C++ headers, start files and link scripts are the cross
# compiler's: the target's own packages of them are left out, as their
# headers would come first on the include path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian-mirror.sh
[ $# -ge 1 ] || { echo "usage: $0 ARCH [PACKAGE...]" >&2; exit 2; }
arch=$1
shift
packages=("$@")
[ ${#packages[@]} -gt 0 ] || packages=(zlib1g-dev libpng-dev)
command -v apt-get >/dev/null || { echo "cross-sysroot.sh: needs apt-get" >&2; exit 1; }
toolchain_packages='^(libc6-dev|linux-libc-dev|libgcc-[0-9]+-dev|libstdc\+\+-[0-9]+-dev)$'

sysroot=$PWD/build/sysroot/$arch
apt_root=$PWD/build/sysroot/apt-$arch
stamp=$sysroot/.packages
# SUITE names the Debian release, bookworm by default; riscv64, which
# bookworm does not release, takes trixie. A sysroot of another release is
# made again.
suite=${SUITE:-bookworm}
[ "$(cat "$sysroot/.suite" 2>/dev/null)" = "$suite" ] || rm -f "$stamp"
if [ -f "$stamp" ]; then
  read -r -a had <"$stamp"
  missing=0
  for p in "${packages[@]}"; do
    [[ " ${had[*]} " == *" $p "* ]] || missing=1
  done
  if [ $missing = 0 ]; then
    echo "$sysroot"
    exit 0
  fi
  packages+=("${had[@]}")
fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

# The downloaded packages are kept in apt_root between runs.
rm -rf "$sysroot"
mkdir -p "$sysroot" "$apt_root"/{lists/partial,cache/archives/partial}
echo "deb [arch=$arch signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_mirror) $suite main" \
  >"$apt_root/sources.list"
: >"$apt_root/status"
apt=(apt-get -q -o "Dir::Etc::SourceList=$apt_root/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$apt_root/lists" -o "Dir::State::Status=$apt_root/status" -o "Dir::Cache=$apt_root/cache"
  -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" -o Debug::NoLocking=1
  -o APT::Install-Recommends=false)
log=$apt_root/apt.log
"${apt[@]}" update >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
# What apt would install on an empty system, with the exact versions.
"${apt[@]}" install -s "${packages[@]}" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
mapfile -t resolved < <(sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1 \2/p' "$log")
[ ${#resolved[@]} -gt 0 ] || { echo "cross-sysroot.sh: apt resolved no packages for ${packages[*]}" >&2; exit 1; }
"${apt[@]}" install -y --download-only "${packages[@]}" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

admindir=$sysroot/var/lib/dpkg
mkdir -p "$admindir"/{info,updates}
echo 1 >"$admindir/info/format"
control=$apt_root/control
for entry in "${resolved[@]}"; do
  read -r name version <<<"$entry"
  [[ ! $name =~ $toolchain_packages ]] || continue
  debs=("$apt_root/cache/archives/${name}_${version/:/%3a}_"*.deb)
  [ -f "${debs[0]}" ] || { echo "cross-sysroot.sh: apt did not download $name $version" >&2; exit 1; }
  deb=${debs[0]}
  # The paths unpacked, as dpkg lists them: "./usr/lib" becomes "$sysroot/usr/lib".
  info=$name
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" != same ] || info=$name:$arch
  dpkg-deb -X "$deb" "$sysroot" | sed -e '/^\.\/$/d' -e 's|/$||' -e "s|^\.|$sysroot|" >"$admindir/info/$info.list"
  rm -rf "$control"
  dpkg-deb -e "$deb" "$control"
  for file in shlibs symbols; do
    [ ! -f "$control/$file" ] || cp "$control/$file" "$admindir/info/$info.$file"
  done
  { sed '/^$/d' "$control/control"; echo "Status: install ok installed"; echo; } >>"$admindir/status"
done
rm -rf "$control"
# Absolute links inside the packages point into the sysroot.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn "$sysroot$(readlink "$link")" "$link"
done
echo "${packages[*]}" >"$stamp"
echo "$suite" >"$sysroot/.suite"
echo "$sysroot"
