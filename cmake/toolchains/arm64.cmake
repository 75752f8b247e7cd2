# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's arm64: cmake --toolchain cmake/toolchains/arm64.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NEBULOR_DEBIAN_ARCH arm64)
set(NEBULOR_TRIPLET aarch64-linux-gnu)
set(NEBULOR_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
