#include "display/geometry.h"

void SetupDisplay() {}
