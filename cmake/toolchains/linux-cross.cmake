# SPDX-License-Identifier: GPL-3.0-or-later
# A cross build with Debian's cross compilers for NEBULOR_TRIPLET (set by the
# toolchain file of each target beside this one). The target's libraries
# come from the cross toolchain (libc, libstdc++) and from NEBULOR_SYSROOT, a
# folder of the target's Debian packages (scripts/cross-sysroot.sh ARCH
# makes build/sysroot/ARCH). The programs built, tests among them, run under
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
# Debian's folders of the architecture's libraries are named by its multiarch
# tuple, which is the compiler's but on i386 (i386-linux-gnu, compiled by
# i686-linux-gnu-g++).
if(NOT NEBULOR_MULTIARCH)
  set(NEBULOR_MULTIARCH ${NEBULOR_TRIPLET})
endif()
set(CMAKE_C_COMPILER ${NEBULOR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NEBULOR_TRIPLET}-g++)

if(NOT NEBULOR_SYSROOT)
  set(NEBULOR_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build/sysroot/${NEBULOR_DEBIAN_ARCH})
endif()
get_filename_component(NEBULOR_SYSROOT ${NEBULOR_SYSROOT} ABSOLUTE)
set(NEBULOR_SYSROOT ${NEBULOR_SYSROOT} CACHE PATH "The target's Debian packages, unpacked")
set(CMAKE_FIND_ROOT_PATH /usr/${NEBULOR_TRIPLET} ${NEBULOR_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${NEBULOR_MULTIARCH})
# The linker looks in the sysroot for what the sysroot's libraries need: the
# libraries they name, the library folders they name (libpulse's private
# one), the libraries their link scripts name (libncursesw.so). libc,
# libstdc++ and their start files still come from the cross toolchain: the
# compiler names its folders first, and the sysroot has none of them but the
# shared libraries.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--sysroot=${NEBULOR_SYSROOT}")
# Debian keeps the headers that differ between architectures in a folder of
# the architecture's, which the compiler looks for in its own root only.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${NEBULOR_SYSROOT}/usr/include/${NEBULOR_MULTIARCH})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${NEBULOR_SYSROOT}/usr/include/${NEBULOR_MULTIARCH})
set(ENV{PKG_CONFIG_LIBDIR} ${NEBULOR_SYSROOT}/usr/lib/${NEBULOR_MULTIARCH}/pkgconfig:${NEBULOR_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${NEBULOR_SYSROOT})

find_program(NEBULOR_QEMU qemu-${NEBULOR_QEMU_ARCH}-static qemu-${NEBULOR_QEMU_ARCH})
if(NEBULOR_QEMU)
  # The C and C++ libraries the programs were linked with, before the
  # sysroot's: its libc is Debian's, not the build of the cross toolchain's
  # loader.
  set(library_path /usr/${NEBULOR_TRIPLET}/lib ${NEBULOR_SYSROOT}/usr/lib/${NEBULOR_MULTIARCH}
                   ${NEBULOR_SYSROOT}/lib/${NEBULOR_MULTIARCH})
  list(JOIN library_path : library_path)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NEBULOR_QEMU} -L /usr/${NEBULOR_TRIPLET} -E LD_LIBRARY_PATH=${library_path})
endif()
