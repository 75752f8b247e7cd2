# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's i386: cmake --toolchain cmake/toolchains/i386.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NEBULOR_DEBIAN_ARCH i386)
set(NEBULOR_TRIPLET i686-linux-gnu)
set(NEBULOR_MULTIARCH i386-linux-gnu)
set(NEBULOR_QEMU_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
