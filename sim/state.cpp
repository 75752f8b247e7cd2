#include "sim/state.h"

StarArrays StarSet;
Body Target;
Body Intruder;
GalaxyCounts GalaxyParams;
double Softening;
