// Chordal deviation of point sets.

#include <cmath>

#include "reckon/ffd.h"

extern "C" {

double FFD_ask_max_chordal_dev_of_sample(int n, const double* points) {
  if (n < 3 || !points) return 0.0;
  const double* a = points;
  const double* b = points + 3 * (n - 1);
  double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double worst = 0.0;
  for (int i = 1; i < n - 1; ++i) {
    const double* p = points + 3 * i;
    const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    double h;
    if (len < 1e-12) {
      h = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    } else {
      const double c[3] = {v[1] * d[2] - v[2] * d[1], v[2] * d[0] - v[0] * d[2], v[0] * d[1] - v[1] * d[0]};
      h = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / len;
    }
    worst = std::fmax(worst, h);
  }
  return worst;
}

}  // extern "C"
