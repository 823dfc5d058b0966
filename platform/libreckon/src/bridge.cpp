// Cubic Hermite bridges between curve ends.

#include "reckon/bridge.h"

#include <cmath>

#include "foundry/memory.h"
#include "geom_bspline.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"

namespace {

// Joins two curve ends with one cubic Bezier segment. Each end is evaluated to a point and a unit
// tangent, the distance between the points sets how far the inner poles stand off, and the four
// poles become a curve record whose id goes out through bridge. An end that can't be evaluated, or
// coincident points, gives 1 and leaves the id at 0.
bool bridge_end(const BCRVFIT_end_data_s* e, double point[3], double tangent[3]) {
  double v[6];
  if (!e || !e->curve || evcrve(e->curve, 1, e->parameter, v) != 0) return false;
  const double len = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
  for (int i = 0; i < 3; ++i) {
    point[i] = v[i];
    tangent[i] = len > 1e-12 ? v[3 + i] / len : 0.0;
  }
  return true;
}

}  // namespace

extern "C" {

int BCRVFIT_cre_bridge_curve(int type, const int continuity[2], const int flags[2], const BCRVFIT_end_data_s* first,
                             const BCRVFIT_end_data_s* second, tag_t* bridge) {
  (void)type, (void)flags;
  *bridge = 0;
  double p0[3], t0[3], p1[3], t1[3];
  if (!bridge_end(first, p0, t0) || !bridge_end(second, p1, t1)) return 1;
  const double chord = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                 (p1[2] - p0[2]) * (p1[2] - p0[2]));
  // Written as a negation so that a NaN distance is turned away too.
  if (!(chord > 1e-12)) return 1;
  const bool tangent = !continuity || continuity[0] >= 1;
  // The bridge leaves the first end away from where its curve continues and
  // reaches the second end heading where that curve continues.
  const double s0 = tangent ? -first->side * chord / 3.0 : 0.0, s1 = tangent ? second->side * chord / 3.0 : 0.0;
  // For ends at x = 0 and x = 3, both tangents +x, sides -1 and 1, s0 and s1 are 1 and the poles
  // fall at 0, 1, 2, 3.
  double poles[4][3];
  for (int k = 0; k < 3; ++k) {
    poles[0][k] = p0[k];
    poles[1][k] = p0[k] + s0 * t0[k];
    poles[2][k] = p1[k] - s1 * t1[k];
    poles[3][k] = p1[k];
  }
  BCURVE_DATA* data = reckon_detail::cubic_bezier_data(poles);
  if (!data) return 1;
  *bridge = BC_generate_eid(nullptr, data, 0);
  ev0952(data);
  return *bridge ? 0 : 1;
}

}  // extern "C"
