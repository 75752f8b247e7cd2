#include "sim/state.h"

void BuildGalaxy() {}
