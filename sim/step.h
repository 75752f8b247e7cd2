// SPDX-License-Identifier: GPL-3.0-or-later
// The two phases of the time step, apart so that each star loop can be run
// and compared on its own. AdvanceStep (sim/state.h) runs the stars on the
// widest path the CPU offers, then the two point masses.
#pragma once

// The ways through the star loop: one star at a time, four at a time with
// AVX2, eight at a time with AVX-512. Every path gives the same bits.
enum class StarPath { kScalar, kAvx2, kAvx512 };

// Whether this build and this CPU can take the path: the vector paths need an
// x86 build (sim/wide_stars.h) and a CPU that reports the instructions.
bool StarPathSupported(StarPath path);
// The widest supported path: AVX-512, else AVX2, else scalar.
StarPath WidestStarPath();
// "scalar", "avx2" or "avx512", for labels and test names.
const char* StarPathName(StarPath path);

// Kicks and drifts stars first to last (1-based, inclusive) in increasing
// order against the point masses as they stand; the point masses do not move.
void KickDriftStars(int first, int last);
// The same on the given path, bit for bit equal to KickDriftStars.
// Precondition: StarPathSupported(path).
void KickDriftStarsOn(StarPath path, int first, int last);
// The two point masses pull on each other, then both drift.
void KickDriftBodies();
