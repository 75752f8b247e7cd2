# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening a distribution expects of a program, each flag only where the
# compiler takes it for this target (-fcf-protection is x86's alone); none of
# it touches floating-point arithmetic. Fortified calls need the optimiser.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat)
  string(MAKE_C_IDENTIFIER "NEBULOR_CXX_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
  endif()
endforeach()
# Taken only beside -Wformat.
set(CMAKE_REQUIRED_FLAGS -Wformat)
check_cxx_compiler_flag(-Werror=format-security NEBULOR_CXX_HAS_FORMAT_SECURITY)
unset(CMAKE_REQUIRED_FLAGS)
if(NEBULOR_CXX_HAS_FORMAT_SECURITY)
  add_compile_options(-Werror=format-security)
endif()
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

check_linker_flag(CXX "-Wl,-z,relro,-z,now" NEBULOR_LINKER_HAS_RELRO_NOW)
if(NEBULOR_LINKER_HAS_RELRO_NOW)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
