/*
 * Holds the process-wide pair of unit factors and the two modelling tolerances, next to fixed
 * comparison tolerances that cannot be set. The setters check all their arguments before the first
 * write, so a return of 1 means the earlier values still stand. Choosing units by code goes
 * through the same check as setting the factors directly.
 */
#include "numerics/scale.h"

#include <cmath>

namespace {

bool positive_finite(double x) { return std::isfinite(x) && x > 0.0; }

constexpr double kDefaultDistanceTol = 0.0254;
constexpr double kDefaultAngleTol = 0.5;

}  // namespace

extern "C" {

PXSFACTYP pxsfac = {0.001, 1000.0};
double srfc1[2] = {kDefaultDistanceTol, kDefaultAngleTol};

int pxsfac_set(double part_to_kernel, double kernel_to_part) {
  if (!positive_finite(part_to_kernel) || !positive_finite(kernel_to_part)) return 1;
  // The two factors must be reciprocal: 0.001 with 1000 passes, 0.001 with 999 gives 0.999 and is
  // refused.
  if (std::fabs(part_to_kernel * kernel_to_part - 1.0) > 1e-9) return 1;
  pxsfac[0] = part_to_kernel;
  pxsfac[1] = kernel_to_part;
  return 0;
}

int pxsfac_set_part_units(int units) {
  switch (units) {
    case 0:
      return pxsfac_set(0.001, 1000.0);
    case 1:
      return pxsfac_set(0.0254, 1.0 / 0.0254);
    default:
      return 1;
  }
}

// The outputs come in the opposite order to the arguments of pxsfac_set; either may be null.
void pxsfac_read_kvwb(double* kernel_to_part, double* part_to_kernel) {
  if (kernel_to_part) *kernel_to_part = pxsfac[1];
  if (part_to_kernel) *part_to_kernel = pxsfac[0];
}

double TOLER_ask_distance_tol(void) { return srfc1[0]; }
double TOLER_ask_angular_tol(void) { return srfc1[1]; }

int TOLER_set_tolerances(double distance, double angle_degrees) {
  if (!positive_finite(distance) || !positive_finite(angle_degrees)) return 1;
  srfc1[0] = distance;
  srfc1[1] = angle_degrees;
  return 0;
}

double EQ_ask_length_tolerance(void) { return 1e-6; }
double EQ_ask_length_squared_tolerance(void) { return 1e-12; }
double EQ_ask_number_tolerance(void) { return 1e-10; }

}  // extern "C"
