#include "sim/state.h"

void AdvanceStep() {}
