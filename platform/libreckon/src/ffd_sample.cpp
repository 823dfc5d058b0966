// Chordal deviation of point sets.

#include <cmath>

#include "numerics/vec3.h"
#include "reckon/ffd.h"

extern "C" {

// Returns the greatest distance of the inner points from the unbounded line through the first and
// last point, or from the first point itself when those two coincide.
double FFD_ask_max_chordal_dev_of_sample(int n, const double* points) {
  if (n < 3 || !points) return 0.0;
  const double* a = points;
  const double* b = points + 3 * (n - 1);
  double d[3];
  Vorn::Math::difference(b, a, d);
  const double len = Vorn::Math::length(d);
  double worst = 0.0;
  for (int i = 1; i < n - 1; ++i) {
    const double* p = points + 3 * i;
    double v[3];
    Vorn::Math::difference(p, a, v);
    double h;
    if (len < 1e-12) {
      h = Vorn::Math::length(v);
    } else {
      double c[3];
      Vorn::Math::cross(v, d, c);
      // The cross product's length is chord times height, so dividing by the chord leaves the
      // height.
      h = Vorn::Math::length(c) / len;
    }
    worst = std::fmax(worst, h);
  }
  return worst;
}

}  // extern "C"
