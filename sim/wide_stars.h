// SPDX-License-Identifier: GPL-3.0-or-later
// The wide star loops need x86 vector instructions; elsewhere (WebAssembly
// among them) the scalar loops, which they equal bit for bit, stand in. A CPU
// still has to offer the instructions at run time: StarPathSupported.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEBULOR_WIDE_STARS 1
#endif
