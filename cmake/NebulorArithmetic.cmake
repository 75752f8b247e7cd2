# SPDX-License-Identifier: GPL-3.0-or-later
# The simulation must equal the plain double evaluation bit for bit, whatever
# flags the person building adds: no contraction into fused multiply-add, no
# value-changing shortcuts, and on 32-bit x86 SSE2 arithmetic instead of the
# x87 unit's 80-bit registers. These options come after CMAKE_CXX_FLAGS on
# every compile line, so they win; on the link line -fno-fast-math keeps out
# crtfastmath.o, which would turn on flush-to-zero at start.
include(CheckCXXSourceCompiles)
add_compile_options(-ffp-contract=off -fno-fast-math)
add_link_options(-fno-fast-math)

check_cxx_source_compiles("
#ifndef __i386__
#error not 32-bit x86
#endif
int main() {}" NEBULOR_X86_32)
if(NEBULOR_X86_32)
  # A CPU named with -march that lacks SSE2 cannot run the program exactly;
  # without one named, Debian's i686 baseline gets SSE2 from here.
  set(sse2_check "
#ifndef __SSE2__
#error no SSE2
#endif
int main() {}")
  if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}}" MATCHES "-march=([^ ]+)")
    set(march ${CMAKE_MATCH_1})
    check_cxx_source_compiles("${sse2_check}" NEBULOR_X86_32_MARCH_HAS_SSE2)
    if(NOT NEBULOR_X86_32_MARCH_HAS_SSE2)
      message(FATAL_ERROR "-march=${march} names a 32-bit x86 CPU without SSE2, whose x87 arithmetic rounds to "
                          "80 bits and gives other results: build for a CPU with SSE2 (Pentium 4 or later).")
    endif()
  endif()
  add_compile_options(-msse2 -mfpmath=sse)
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_REQUIRED_FLAGS} -msse2 -mfpmath=sse")
  check_cxx_source_compiles("
#include <cfloat>
#if !defined(__SSE2__) || FLT_EVAL_METHOD != 0
#error no SSE2 arithmetic
#endif
int main() {}" NEBULOR_X86_32_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT NEBULOR_X86_32_SSE2)
    message(FATAL_ERROR "This 32-bit x86 target cannot do its double arithmetic in SSE2 (-msse2 -mfpmath=sse): "
                        "the x87 unit's wider registers would give other results. Build for a CPU with SSE2.")
  endif()
endif()
