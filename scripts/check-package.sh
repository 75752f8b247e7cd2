#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package of another architecture on a system of that
# architecture: builds it (package.sh --arch ARCH), has lintian look for
# errors, installs it with apt in a Debian 12 chroot, build/chroot-ARCH, so
# that apt brings in its Depends from the archive, runs it headless there
# under qemu-user, and compares its screenshot byte for byte with the one
# build/release takes with the same keys. The package is purged again with
# what it brought in, so that the chroot, made by debootstrap the first time
# and then kept, stays bare.
#   check-package.sh ARCH     (as root; build/release must be built)
# While it runs, binfmt_misc is mounted and qemu registered there for the
# chroot's programs, unless they already were, and /proc is mounted in the
# chroot; all of that is undone when it ends, failing or not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian-mirror.sh
[ $# -eq 1 ] || { echo "usage: check-package.sh ARCH" >&2; exit 2; }
arch=$1
toolchain=cmake/toolchains/$arch.cmake
[ -f "$toolchain" ] || { echo "check-package.sh: no toolchain file $toolchain" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh: debootstrap, chroot and binfmt_misc need root" >&2; exit 1; }
native=build/release/nebulor
[ -x "$native" ] || { echo "check-package.sh: build build/release first ($native is missing)" >&2; exit 1; }
qemu_arch=$(sed -n 's/^set(NEBULOR_QEMU_ARCH \(.*\))$/\1/p' "$toolchain")
binfmt_conf=/usr/lib/binfmt.d/qemu-$qemu_arch.conf

chroot=$(realpath -m "build/chroot-$arch")
binfmt=/proc/sys/fs/binfmt_misc
work=$(mktemp -d)
mounted_binfmt=0
registered=0
unmount_chroot() {
  # Innermost first; debootstrap may have left some after a failure.
  awk -v root="$chroot" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts | sort -r |
    while read -r mount; do umount "$mount" || umount -l "$mount"; done
}
cleanup() {
  unmount_chroot
  if [ $registered = 1 ] && [ -e "$binfmt/qemu-$qemu_arch" ]; then echo -1 >"$binfmt/qemu-$qemu_arch"; fi
  if [ $mounted_binfmt = 1 ]; then umount "$binfmt"; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Else a signal would end the script without the cleanup.
trap 'exit 1' INT TERM HUP
step() { echo "== $*" >&2; }
took() { echo "   $1: $(($(date +%s) - $2)) s" >&2; }
start=$(date +%s)

step "package for $arch"
t=$(date +%s)
package=$(./scripts/package.sh --arch "$arch")
took package "$t"
lintian --fail-on error --display-info "$package" >&2
[ -f "$binfmt_conf" ] || { echo "check-package.sh: $binfmt_conf is missing (qemu-user-static)" >&2; exit 1; }

if [ ! -e "$binfmt/register" ]; then
  mounted_binfmt=1
  mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ ! -e "$binfmt/qemu-$qemu_arch" ]; then
  registered=1
  # The F flag opens the interpreter now: the chroot needs no copy of it.
  cat "$binfmt_conf" >"$binfmt/register"
fi

# A chroot that debootstrap finished has the stamp; any other is made again.
stamp=$chroot/.nebulor-chroot
if [ ! -f "$stamp" ]; then
  step "chroot $chroot"
  t=$(date +%s)
  unmount_chroot
  rm -rf --one-file-system "$chroot"
  debootstrap --arch="$arch" --variant=minbase bookworm "$chroot" "$(debian_mirror)" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; echo "check-package.sh: debootstrap failed" >&2; exit 1; }
  unmount_chroot
  touch "$stamp"
  took chroot "$t"
fi

step "install and run in the chroot"
t=$(date +%s)
mount -t proc proc "$chroot/proc"
# Removed first: a link there would point out of the chroot.
rm -f "$chroot/etc/resolv.conf"
cp -L /etc/resolv.conf "$chroot/etc/resolv.conf"
in_chroot() { chroot "$chroot" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
purge() {
  in_chroot dpkg-query -W nebulor >/dev/null 2>&1 || return 0
  in_chroot apt-get purge -y -q --autoremove nebulor >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; exit 1; }
}
# What an earlier run that failed left.
in_chroot dpkg --configure -a >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; exit 1; }
purge
rm -f "$chroot"/tmp/nebulor_*.deb "$chroot/tmp/s.png"
cp "$package" "$chroot/tmp/"
log=$work/apt.log
{ in_chroot apt-get update -q && in_chroot apt-get install -y -q --no-install-recommends "/tmp/$package"; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; echo "check-package.sh: installing $package failed" >&2; exit 1; }
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$log" >&2
# The PNG's metadata holds the options and the keys before the shot, not
# the file's name.
keys='<Enter*9><wait 50><shot /tmp/s.png><Esc>'
in_chroot nebulor --video=headless --keys="$keys"
purge
took "install and run" "$t"

"$native" --video=headless --keys="${keys/\/tmp/$work}"
cmp "$chroot/tmp/s.png" "$work/s.png" ||
  { echo "check-package.sh: the shot on $arch differs from this machine's ($chroot/tmp/s.png)" >&2; exit 1; }
echo "$arch: $package installs and runs; its shot is the same as here, $(stat -c %s "$work/s.png") bytes" >&2
took total "$start"
