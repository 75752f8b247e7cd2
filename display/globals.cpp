#include "display/globals.h"

DisplayGlobals DisplayGeometry;
