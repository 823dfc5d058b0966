// Plane normals of point triples, whether three points follow a curve or a
// polygon, and points at equal arc length on curves.

#include <cmath>

#include "arc_splines/arc_spline_orient.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_queries.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "foundry/holders.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The order of three parameters on a closed curve or polygon of period P:
// across the seam the larger gap holds it, and t0 or t2 moves by P.
bool order_across_seam(double t[3], double P, int* shifted) {
  // Strictly rising or falling parameters need no shift, and the caller's 0 in shifted stands.
  if (t[0] < t[1] && t[1] < t[2]) return true;
  if (t[0] > t[1] && t[1] > t[2]) return false;
  // Equal gaps count as a seam between the first two. With P = 10, parameters 9, 1, 3 have gaps 8
  // and 2, so the first becomes -1 and the order -1, 1, 3 rises.
  if (std::fabs(t[1] - t[0]) >= std::fabs(t[2] - t[1])) {
    *shifted = 1;
    if (t[1] < t[2]) {
      t[0] -= P;
      return true;
    }
    // The falling counterpart: 1, 9, 7 becomes 11, 9, 7.
    t[0] += P;
    return false;
  }
  *shifted = 2;
  // Here the seam lies between the last two: 7, 9, 1 becomes 7, 9, 11, while 3, 1, 9 becomes 3, 1,
  // -1 in the branch below.
  if (t[1] > t[0]) {
    t[2] += P;
    return true;
  }
  t[2] -= P;
  return false;
}

}  // namespace

extern "C" {

// Crosses the unit vectors between p2 and its neighbours, so a counterclockwise triple such as (0,
// 0), (1, 0), (1, 1) in the xy plane gives +z. Coincident or collinear points raise an error
// instead of returning a normal.
void ARC_SPLINE_ask_3_pts_plane_normal(const double p1[3], const double p2[3], const double p3[3], double normal[3]) {
  if (!p1 || !p2 || !p3) OPTCRV_RAISE("An input point is missing.");
  double u[3], w[3], n[3];
  difference(p1, p2, u);
  difference(p3, p2, w);
  if (VEC3_unitize(u, 1e-10, nullptr, u) != 0) OPTCRV_RAISE("The first and second points are coincident.");
  if (VEC3_unitize(w, 1e-10, nullptr, w) != 0) OPTCRV_RAISE("The second and third points are coincident.");
  // With both sides at unit length, the length of n is the sine of the angle at p2, so the
  // collinearity test does not depend on how far apart the points are.
  cross(w, u, n);
  if (VEC3_unitize(n, 1e-10, nullptr, normal) != 0) OPTCRV_RAISE("The points are collinear.");
}

bool ARC_SPLINE_ask_are_3_pts_ordered_as_curve_flows(tag_t curve, const double points[9], double tol,
                                                     double parms[3], double feet[9], double distances[3],
                                                     int* shifted) {
  // The huge distances mark points not yet projected, should an error end the call early.
  for (int k = 0; k < 3; ++k) parms[k] = 0, distances[k] = 1e19;
  for (int k = 0; k < 9; ++k) feet[k] = 0;
  *shifted = 0;
  if (!curve) OPTCRV_RAISE("c1 is not input.");
  Curve rec(evcrvu(curve));
  if (!rec) OPTCRV_RAISE("c1 is not input.");
  double limits[2];
  evcrvp(rec.get(), limits);
  const double closed_tols[2] = {tol, 0.005};
  // Closedness decides whether the parameters may wrap over the seam or compare directly.
  const bool closed = OPTCRV_curve_is_closed(rec.get(), closed_tols, 0);
  for (int k = 0; k < 3; ++k) {
    double closest[6];
    int status = 0;
    distances[k] = OPTCRV_ask_dist_pt_to_curve_tag(2, 0, 5 * tol, points + 3 * k, curve, 0, 0, 0, &parms[k], closest,
                                                   &status);
    if (status == -1 || status > 3) OPTCRV_RAISE("The call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
    // The result buffer has six values; only the leading three, the foot point, are kept.
    copy(closest, feet + 3 * k);
  }
  if (!closed) return parms[0] < parms[2];
  // The period is the curve's parameter range. The shift is written into parms, so a returned
  // value can lie outside the curve's limits; shifted tells which one, 1 for the first and 2 for
  // the third.
  return order_across_seam(parms, limits[1] - limits[0], shifted);
}

bool ARC_SPLINE_ask_are_3_pts_ordered_as_polygon(int n, const double* polygon, const double points[9], double tol,
                                                 double parms[3], double feet[9], double distances[3], int* shifted) {
  if (!polygon || n < 1) OPTCRV_RAISE("g1 is not input.");
  *shifted = 0;
  for (int k = 0; k < 3; ++k) {
    double local = 0;
    int segment = 0;
    FACETOPS_pt_polygon_dist_3d(points + 3 * k, 0, n - 1, polygon, feet + 3 * k, &local, &segment, &distances[k]);
    // Segment number and local position join into one parameter that grows along the polygon:
    // segment 3 with local 0.5 gives 3.5.
    parms[k] = segment + local;
  }
  // A closed polygon repeats its first point at the end, so a triangle needs four points. Squared
  // lengths are compared to avoid a root.
  const bool closed = n >= 4 && distance2(polygon, polygon + 3 * (n - 1)) <= tol * tol;
  if (!closed) return parms[0] < parms[2];
  return order_across_seam(parms, n, shifted);
}

// Fills one array with k points for each of the m curves, curve after curve, and hands it to the
// caller, who must free it. At least two points per curve are required.
void ARC_SPLINE_ask_equi_dist_pts_on_curves(int m, const tag_t* curves, int k, double** points, int* failed) {
  *points = nullptr;
  *failed = 0;
  if (m < 1 || k < 2 || !curves) OPTCRV_RAISE("Invalid number of curves or sample points.");
  // A user abort passes the catch below: the array is freed on any way out.
  Vorn::PoolArray<double> held(static_cast<double*>(SM_alloc(sizeof(double) * 3 * m * k)));
  double* const out = held.get();
  // Errors raised inside the block are reported and turned into failed = 1, unlike the argument
  // check above, which raises to the caller.
  const int caught = VORN_REPORT_AND_CONTINUE({
    for (int i = 0; i < m; ++i) {
      if (!curves[i]) OPTCRV_RAISE("A section curve is missing.");
      Curve rec(evcrvu(curves[i]));
      if (!rec) OPTCRV_RAISE("A section curve is missing.");
      double limits[2];
      evcrvp(rec.get(), limits);
      EV_arclrepar_s repar{};
      if (ev_fill_arclrepar(rec.get(), limits[0], limits[1] - limits[0], &repar) != 0)
        OPTCRV_RAISE("Unexpected error filling in arc length structure for top curve.");
      // The holders free the two tables at the end of each pass, also when an error below leaves
      // the loop. repar still points at them, so they must outlive the evaluation.
      const Vorn::PoolArray<double> params(repar.params), lengths(repar.lengths);
      // Each curve writes its own stretch of 3k doubles: with k = 5, curve 1 starts at double 15.
      const int status = eval_by_arcl(rec.get(), &repar, k, out + 3 * i * k);
      if (status == 2) ERROR_raise(__FILE__, __LINE__, 66, "%s", "User aborted processing");
      if (status != 0) OPTCRV_RAISE("Unexpected error getting points along top curve by arc length.");
    }
  }) != 0;
  // On failure points stays null and held frees the partly filled array.
  if (caught) {
    *failed = 1;
    return;
  }
  *points = held.release();
}

}  // extern "C"
