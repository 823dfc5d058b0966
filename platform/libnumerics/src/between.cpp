// A value between two others.

#include "numerics/between.h"

extern "C" double h128(double a, double b) { return a + 0.5 * (b - a); }
