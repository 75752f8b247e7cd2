# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test: every include of the product's sources names its header from
# the source root. The build lets each target see only its layers by those
# names; an include relative to the including file ("../x.h") would slip past.
#   cmake -DSOURCE_DIR=... -P CheckIncludePaths.cmake
set(folders app sim display input platform emulator backends entry tools)
set(bad "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT EXISTS ${SOURCE_DIR}/${header} OR header MATCHES "(^|/)\\.\\.?/")
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        list(APPEND bad "${name}: #include \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " lines)
  message(FATAL_ERROR "includes that do not name their header from the source root:\n  ${lines}")
endif()
