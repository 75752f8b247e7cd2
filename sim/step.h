// SPDX-License-Identifier: GPL-3.0-or-later
// The two phases of the time step, apart so that each star loop can be run
// and compared on its own. AdvanceStep (sim/state.h) runs the stars with the
// widest loop the CPU offers, then the two point masses.
#pragma once

// Kicks and drifts stars first to last (1-based, inclusive) in increasing
// order against the point masses as they stand; the point masses do not move.
void KickDriftStars(int first, int last);
// The same with four stars at a time, bit for bit equal to KickDriftStars.
// Precondition: WideStarsSupported().
void KickDriftStarsWide(int first, int last);
bool WideStarsSupported();
// The two point masses pull on each other, then both drift.
void KickDriftBodies();
