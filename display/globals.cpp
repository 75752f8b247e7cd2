// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/globals.h"

#include "platform/pc_memory.h"

// Without an initializer at namespace scope, each field starts at zero.
NEBULOR_PC_MEMORY DisplayGlobals DisplayGeometry;
