# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's riscv64: cmake --toolchain cmake/toolchains/riscv64.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(NEBULOR_DEBIAN_ARCH riscv64)
set(NEBULOR_TRIPLET riscv64-linux-gnu)
set(NEBULOR_QEMU_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
