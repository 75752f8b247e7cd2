// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/state.h"

#include "platform/pc_memory.h"

// BuildGalaxy reads Intruder and GalaxyParams, so both must be filled before it runs.
NEBULOR_PC_MEMORY StarArrays StarSet;
NEBULOR_PC_MEMORY Body Target;
NEBULOR_PC_MEMORY Body Intruder;
NEBULOR_PC_MEMORY GalaxyCounts GalaxyParams;
NEBULOR_PC_MEMORY double Softening;
