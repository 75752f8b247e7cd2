#include "display/geometry.h"

void DrawViews() {}
