# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's s390x: cmake --toolchain cmake/toolchains/s390x.cmake (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(NEBULOR_DEBIAN_ARCH s390x)
set(NEBULOR_TRIPLET s390x-linux-gnu)
set(NEBULOR_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
