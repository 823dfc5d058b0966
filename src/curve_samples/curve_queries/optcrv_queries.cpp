// Closed curves, points in arrays, symmetric points and steep breaks.

#include <algorithm>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_queries.h"
#include "ode_tracing/optcrv_trace.h"

using namespace optcrv;
using namespace Vorn::Math;

extern "C" {

// Answers separate questions about curves and points: whether a curve closes on itself, whether a
// point is in an array, where a point's mirror image on a circle lies, and which breaks of a
// sample are steep. The first two only read their input. The mirror function also moves p1 and p2
// onto the circle, and OPTCRV_reset_steep_breaks_of_curve edits break codes in place, returning
// the old ones so that the change can be undone.
bool OPTCRV_curve_is_closed(OZ_CURVE_struct_s* curve, const double* tols, int tangent_check) {
  if (!curve || !tols || (tangent_check != 0 && tangent_check != 1)) return false;
  double lim[2], a[9], m[9], b[9];
  if (evcrvp(curve, lim) != 0 || evcrve(curve, 2, lim[0], a) != 0 || evcrve(curve, 2, 0.5 * (lim[0] + lim[1]), m) != 0 ||
      evcrve(curve, 2, lim[1], b) != 0)
    return false;
  // The middle must be away from both ends; otherwise a curve shorter than the tolerance would
  // pass as closed.
  if (distance(a, m) <= tols[0] || distance(b, m) <= tols[0]) return false;
  if (distance(a, b) > tols[0]) return false;
  if (tangent_check == 0) return true;
  // The positive dot product demands tangents that point the same way, not opposite ones on one
  // line.
  return VEC3_is_parallel(a + 3, b + 3, sin_deg(tols[1])) && dot(a + 3, b + 3) > 0.0;
}

bool OPTCRV_ask_is_pt_in_array(int count, const Point3* points, const Point3* point, double tol, int* index) {
  if (index) *index = -1;
  if (!points || !point || count < 1) return false;
  // The first point strictly nearer than tol wins, not the nearest; a tol of 0 matches nothing.
  for (int i = 0; i < count; ++i)
    if (distance(points[i], *point) < tol) {
      if (index) *index = i;
      return true;
    }
  return false;
}

void OPTCRV_ask_symmetric_pt_on_circle_wrt_pt(const double centre[3], const double normal[3], double curvature,
                                              double p1[3], double p2[3], double tol, double symmetric[3]) {
  (void)normal;
  if (std::fabs(curvature) > 1e-10) {
    const double r = 1.0 / std::fabs(curvature);
    // A circle smaller than the tolerance collapses, and all three points become its centre.
    if (r < tol) {
      copy(centre, p1);
      copy(centre, p2);
      copy(centre, symmetric);
      return;
    }
    double u1[3], u2[3];
    difference(p1, centre, u1);
    difference(p2, centre, u2);
    VEC3_unitize(u1, 1e-10, nullptr, u1);
    VEC3_unitize(u2, 1e-10, nullptr, u2);
    for (int i = 0; i < 3; ++i) {
      p1[i] = centre[i] + r * u1[i];
      p2[i] = centre[i] + r * u2[i];
    }
    double foot[3], t;
    ARC_SPLINE_ask_dist_pt_to_line_3d(p2, centre, u1, 0.0, foot, &t);
    // Mirrors p2 across the line from the centre through p1: with centre 0, radius 2, p1 (2,0,0)
    // and p2 (0,2,0), the result is (0,-2,0).
    for (int i = 0; i < 3; ++i) symmetric[i] = 2.0 * foot[i] - p2[i];
    return;
  }
  // With almost no curvature there is no usable radius, so the mirroring runs along the line
  // through p1 and p2, which keep their places.
  double d[3];
  difference(p1, p2, d);
  VEC3_unitize(d, 1e-10, nullptr, d);
  double foot[3], s;
  ARC_SPLINE_ask_dist_pt_to_line_3d(p2, p1, d, 0.0, foot, &s);
  for (int i = 0; i < 3; ++i) symmetric[i] = p1[i] - s * d[i];
}

int OPTCRV_reset_steep_breaks_of_curve(int max_code, int new_code, int mode, OZ_CURVE_struct_s* curve,
                                       curvsamp_s* s, const double* tols, int* count, int** slots, int** old_codes) {
  *count = 0;
  *slots = nullptr;
  *old_codes = nullptr;
  // Declared outside the guarded block so that the rollback after a failure can still reach them.
  Vorn::PoolArray<int> changed, codes;
  int n = 0;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (!curve || !s) OPTCRV_RAISE("invalid inputd.");
    int candidates = 0;
    for (int j = s->first; j <= s->last; ++j)
      if (s->breaks[j] <= max_code) ++candidates;
    if (candidates == 0) return;
    changed.reset(static_cast<int*>(SM_alloc(sizeof(int) * candidates)));
    codes.reset(static_cast<int*>(SM_alloc(sizeof(int) * candidates)));
    for (int j = s->first; j <= s->last; ++j) {
      if (s->breaks[j] > max_code) continue;
      bool steep = false;
      Vector3 v;
      PLN3_s plane;
      // Slot 0 has no slot before it, so it is judged from the right.
      if (OPTCRV_ask_is_slot_singular_txz(mode, tols, j, j == 0 ? 'r' : 'l', -1, nullptr, curve, s, &v, &plane,
                                          &steep) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_is_slot_singular_txz failed.");
      if (!steep) continue;
      // The old code is saved before the change, as the rollback relies on it. A steep slot with a
      // code of 2 or more is listed too but keeps its code.
      changed[n] = j;
      codes[n] = s->breaks[j];
      ++n;
      if (s->breaks[j] <= 0)
        s->breaks[j] = new_code;
      else if (s->breaks[j] == 1)
        s->breaks[j] = 2;
    }
  }) != 0;
  if (rc != 0) {
    // Nothing stays half changed: the codes changed before the failure go back.
    for (int k = 0; k < n; ++k) s->breaks[changed[k]] = codes[k];
    return rc;
  }
  if (n == 0) return 0;
  *count = n;
  *slots = changed.release();
  *old_codes = codes.release();
  return 0;
}

}  // extern "C"
