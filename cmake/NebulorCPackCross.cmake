# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack for a cross build. dpkg-shlibdeps, which CPack runs, asks
# dpkg-query which packages hold the libraries it found: that must be the
# sysroot's dpkg database (scripts/cross-sysroot.sh), not this machine's. It
# reads the libraries with the target's objdump when told the target.
set(ENV{DPKG_ADMINDIR} ${CPACK_NEBULOR_SYSROOT}/var/lib/dpkg)
set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
