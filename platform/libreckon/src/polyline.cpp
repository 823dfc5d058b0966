// B-curves through polylines.

#include "reckon/polyline.h"

#include <cmath>
#include <vector>

#include "reckon/bcurve_ops.h"

extern "C" {

// Turns n xyz points into an order 2 curve whose knots are the accumulated chord lengths divided
// by the total, so the parameter runs from 0 to 1 in proportion to distance.
BCURVE_DATA* BC_from_polyline(int n, const double* points) {
  if (n < 2 || !points) return nullptr;
  std::vector<int> kept;
  std::vector<double> lengths;
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* p = points + 3 * i;
    if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) return nullptr;
    if (!kept.empty()) {
      const double* q = points + 3 * kept.back();
      const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
      // Distance is measured from the last kept point, not the previous input, so a run of tiny
      // steps is dropped until it has moved more than 1e-12 away.
      if (d <= 1e-12) continue;
      total += d;
    }
    kept.push_back(i);
    lengths.push_back(total);
  }
  const int m = static_cast<int>(kept.size());
  if (m < 2 || !(total > 0.0)) return nullptr;
  double* knots = static_cast<double*>(evallo(sizeof(double) * (m + 2), "BC_from_polyline:knots"));
  double* poles = static_cast<double*>(evallo(sizeof(double) * 4 * m, "BC_from_polyline:poles"));
  knots[0] = 0.0;
  // Lengths 0, 3, 5 give the knots 0, 0, 0.6, 1, 1.
  for (int i = 0; i < m; ++i) {
    knots[i + 1] = lengths[i] / total;
    const double* p = points + 3 * kept[i];
    poles[4 * i] = p[0];
    poles[4 * i + 1] = p[1];
    poles[4 * i + 2] = p[2];
    poles[4 * i + 3] = 1.0;
  }
  knots[m] = 1.0;
  knots[m + 1] = 1.0;
  const int header[3] = {m, 2, 0};
  BCURVE_DATA* bc = ev091p(header, knots, poles);
  // Both arrays are still this function's to free when no curve comes back.
  if (!bc) {
    evfree(knots, "BC_from_polyline:knots");
    evfree(poles, "BC_from_polyline:poles");
  }
  return bc;
}

}  // extern "C"
