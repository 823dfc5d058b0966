// Parameter values: between two others, and within a period.

#include "numerics/between.h"

#include <cmath>

extern "C" {

double h128(double a, double b) { return a + 0.5 * (b - a); }

int h0063(double value, double low, double period, double* out) {
  if (!out || !std::isfinite(value) || !std::isfinite(low) || !(period > 0) || !std::isfinite(period)) return 0;
  double v = value - std::floor((value - low) / period) * period;
  if (v < low) v += period;
  if (v > low + period) v -= period;
  *out = v;
  return 1;
}

}  // extern "C"
