# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's armhf: cmake --toolchain cmake/toolchains/armhf.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(NEBULOR_DEBIAN_ARCH armhf)
set(NEBULOR_TRIPLET arm-linux-gnueabihf)
set(NEBULOR_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
