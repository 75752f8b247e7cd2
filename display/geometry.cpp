#include "display/geometry.h"

DisplayGlobals DisplayGeometry;

void MeasureScreen() {}
