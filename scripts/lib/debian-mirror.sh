# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that fetch Debian packages for another architecture:
# debian_mirror prints the mirror this machine installs from, else Debian's.
debian_mirror() {
  local mirror
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
  echo "${mirror:-http://deb.debian.org/debian}"
}
