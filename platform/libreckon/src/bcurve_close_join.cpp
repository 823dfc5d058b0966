// Closing a closed B-curve into its periodic form within tolerances, and
// joining a run of B-curves in order.

#include <cmath>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"

namespace {

namespace M = Vorn::Math;

// Point and derivative at the start (end 0) or end (end 1) of a clamped
// curve's range.
bool EndOf(const BCURVE_DATA* d, int end, double out[6]) {
  const double t = end == 0 ? d->knots[d->order - 1] : d->knots[d->num_poles];
  return BCEV_evaluate(d, 1, t, out) == 0;
}

// Length of the control polygon, each pole divided by its weight first; with positive weights the
// curve is no longer than this.
double PolygonLength(const BCURVE_DATA* d) {
  double length = 0, prev[3] = {0, 0, 0};
  for (int i = 0; i < d->num_poles; ++i) {
    const double w = d->poles[4 * i + 3];
    const double p[3] = {d->poles[4 * i] / w, d->poles[4 * i + 1] / w, d->poles[4 * i + 2] / w};
    if (i > 0) length += M::distance(prev, p);
    M::copy(p, prev);
  }
  return length;
}

}  // namespace

extern "C" {

BCURVE_DATA* BCEV_make_bcurve_periodic_uw(const BCURVE_DATA* data, int mode, const double tolerances[4],
                                          double angle, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 1;
  if (!data || !tolerances || data->num_poles < 2) return nullptr;
  // Data already periodic skips the gap and corner checks below.
  if (data->periodic) return BSRF_mk_bc_period(data, mode, tolerances[0], status);
  double a[6], b[6];
  if (!EndOf(data, 0, a) || !EndOf(data, 1, b)) return nullptr;
  if (M::distance(a, b) > tolerances[0]) return nullptr;
  double ta[3], tb[3];
  // A derivative too short to give a direction leaves nothing to compare, so the closing fails.
  if (!M::unit(a + 3, 1e-12, ta) || !M::unit(b + 3, 1e-12, tb)) return nullptr;
  // A corner at the closing point is no periodic curve.
  if (std::acos(std::fmax(-1.0, std::fmin(1.0, M::dot(ta, tb)))) > angle * M_PI / 180.0) return nullptr;
  // The smallest positive tolerance wins: {0.01, 0, 0.001, 0} fits at 0.001.
  double fit = tolerances[0];
  for (int i = 1; i < 4; ++i)
    if (tolerances[i] > 0) fit = std::fmin(fit, tolerances[i]);
  return BSRF_mk_bc_period(data, mode, fit, status);
}

// Gives each piece a share of [0, 1] in proportion to its polygon length and leaves the joining to
// bc_jnt_2. Lengths 1 and 3 put the joints at 0.25 and 1. A piece of zero length leaves its joint
// level with the one before, which bc_jnt_2 refuses.
BCURVE_DATA* BSRF_join_bcs(int count, BCURVE_DATA* const* pieces, double distance, double angle, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 1;
  (void)angle;
  if (count < 1 || !pieces) return nullptr;
  std::vector<double> lengths(count);
  double total = 0;
  for (int i = 0; i < count; ++i) {
    if (!pieces[i]) return nullptr;
    lengths[i] = PolygonLength(pieces[i]);
    total += lengths[i];
  }
  if (!(total > 0)) return nullptr;
  std::vector<double> joints(count);
  double at = 0;
  for (int i = 0; i < count; ++i) {
    at += lengths[i];
    // Set rather than divided, so that rounding cannot leave the last joint short of 1.
    joints[i] = i == count - 1 ? 1.0 : at / total;
  }
  return bc_jnt_2(count, pieces, distance, joints.data(), status);
}

}  // extern "C"
