# SPDX-License-Identifier: GPL-3.0-or-later
# What each product target may include. A target names the folders (or single
# headers) of the source tree it sees; its include folder holds links to
# those alone, so that including any other layer fails to compile:
#   the program (app, sim, display, input) -> the PC (platform)
#   the emulator core (emulator)           -> the PC
#   a backend (backends/NAME)              -> the core and the PC
#   the entry (entry)                      -> the program's entry, the core
#                                             and each backend's factory
function(nebulor_sees target)
  set(root ${PROJECT_BINARY_DIR}/sees/${target})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "nebulor_sees(${target}): no ${path} in the source tree")
    endif()
    set(link ${root}/${path})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# The program's folders, which see each other and the PC.
set(NEBULOR_PROGRAM app sim display input platform)
