# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's ppc64el: cmake --toolchain cmake/toolchains/ppc64el.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(NEBULOR_DEBIAN_ARCH ppc64el)
set(NEBULOR_TRIPLET powerpc64le-linux-gnu)
set(NEBULOR_QEMU_ARCH ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
