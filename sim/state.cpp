// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/state.h"

StarArrays StarSet;
Body Target;
Body Intruder;
GalaxyCounts GalaxyParams;
double Softening;
