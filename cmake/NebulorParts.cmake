# SPDX-License-Identifier: GPL-3.0-or-later
# The parts of the build that can be left out. NEBULOR_<PART> is AUTO (built
# where its libraries are found), ON (its libraries must be found) or OFF;
# NEBULOR_HAVE_<PART> says what this build has.
#   WINDOW    the desktop window             SDL2, Xlib
#   TERMINAL  the text terminal              ncursesw, chafa
#   VIDEO     MP4, WebM and MKV recordings   FFmpeg's libraries
#   GIF       GIF recordings                 giflib
#   MANPAGE   the manual page                scdoc
#   TESTS     the test suite                 GoogleTest, libpng
#   BENCH     the benchmarks                 Google Benchmark
# The headless program itself needs only zlib, and Unifont for its glyphs.

macro(nebulor_part part found what)
  set(NEBULOR_${part} AUTO CACHE STRING "Build the ${part} part: AUTO, ON or OFF (needs ${what})")
  set_property(CACHE NEBULOR_${part} PROPERTY STRINGS AUTO ON OFF)
  if(NOT NEBULOR_${part} MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "NEBULOR_${part} is AUTO, ON or OFF, not '${NEBULOR_${part}}'")
  endif()
  if(NEBULOR_${part} STREQUAL OFF)
    set(NEBULOR_HAVE_${part} OFF)
  elseif(${found})
    set(NEBULOR_HAVE_${part} ON)
  elseif(NEBULOR_${part} STREQUAL ON)
    message(FATAL_ERROR "NEBULOR_${part}=ON, but ${what} was not found: install it, or set NEBULOR_${part}=OFF")
  else()
    set(NEBULOR_HAVE_${part} OFF)
    message(STATUS "Leaving out ${part}: ${what} not found")
  endif()
endmacro()

# Looks only where asked: a part that is OFF needs nothing installed.
macro(nebulor_wanted part out)
  if(DEFINED NEBULOR_${part} AND NEBULOR_${part} STREQUAL OFF)
    set(${out} OFF)
  else()
    set(${out} ON)
  endif()
endmacro()

# A part whose libraries pkg-config finds: each PREFIX=MODULE[,MODULE...]
# gives the imported target PkgConfig::PREFIX.
macro(nebulor_pkg_part part what)
  set(found OFF)
  nebulor_wanted(${part} want)
  if(want AND PKG_CONFIG_FOUND)
    set(found ON)
    foreach(libraries IN ITEMS ${ARGN})
      string(REGEX REPLACE "=.*" "" prefix ${libraries})
      string(REGEX REPLACE "^[^=]*=" "" modules ${libraries})
      string(REPLACE "," ";" modules ${modules})
      pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${modules})
      if(NOT ${prefix}_FOUND)
        set(found OFF)
      endif()
    endforeach()
  endif()
  nebulor_part(${part} found "${what}")
endmacro()

find_package(PkgConfig QUIET)
nebulor_pkg_part(WINDOW "SDL2 and Xlib (libsdl2-dev, libx11-dev)" SDL2=sdl2 X11=x11)
nebulor_pkg_part(TERMINAL "ncursesw and chafa (libncurses-dev, libchafa-dev)" NCURSES=ncursesw CHAFA=chafa)
nebulor_pkg_part(VIDEO "FFmpeg's libraries (libavformat-dev, libavcodec-dev, libswscale-dev, libavutil-dev)"
                 FFMPEG=libavformat,libavcodec,libswscale,libavutil)

nebulor_wanted(GIF want)
if(want)
  find_library(GIF_LIBRARY gif)
  find_path(GIF_INCLUDE_DIR gif_lib.h)
endif()
set(found OFF)
if(GIF_LIBRARY AND GIF_INCLUDE_DIR)
  set(found ON)
endif()
nebulor_part(GIF found "giflib (libgif-dev)")

nebulor_wanted(MANPAGE want)
if(want)
  find_program(SCDOC scdoc)
endif()
nebulor_part(MANPAGE SCDOC "scdoc")

nebulor_wanted(TESTS want)
if(want)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
    # A cross build makes GoogleTest from the sources Debian installs.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(library gtest gtest_main gmock)
      if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
      endif()
    endforeach()
    set(GTest_FOUND ON)
  endif()
  find_package(PNG QUIET)
endif()
set(found OFF)
if(GTest_FOUND AND PNG_FOUND)
  set(found ON)
endif()
nebulor_part(TESTS found "GoogleTest and libpng (libgtest-dev, libpng-dev)")

nebulor_wanted(BENCH want)
if(want AND NOT NEBULOR_SANITIZE AND NOT NEBULOR_FUZZ)
  find_package(benchmark QUIET)
endif()
nebulor_part(BENCH benchmark_FOUND "Google Benchmark (libbenchmark-dev)")
