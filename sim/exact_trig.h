// SPDX-License-Identifier: GPL-3.0-or-later
// Sine and cosine rounded correctly to the nearest double. The C libraries
// round some of the construction's angles differently, so it takes these to
// give every platform the same initial state bit for bit.
#pragma once

// The arguments these are defined for: |x| <= ExactTrigLimit. Beyond it, and
// for infinities and NaN, the result is NaN.
inline constexpr double ExactTrigLimit = 0x1p20;

double ExactSin(double x);
double ExactCos(double x);

// The precise evaluation alone, which the two above fall back on when their
// fast one lies too close to a rounding boundary to decide. Exposed so that
// tests can reach it for arguments the fast one decides.
double PreciseSin(double x);
double PreciseCos(double x);
