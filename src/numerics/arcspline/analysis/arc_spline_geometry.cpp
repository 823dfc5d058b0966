// Line distances and circles and arcs through points.

#include <algorithm>
#include <cmath>

#include "arc_spline.h"
#include "arc_spline_extreme.h"
#include "optcrv_breaks.h"
#include "common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"

using namespace optcrv;

namespace {

// Frame rows x, y, z and the origin as an MTX4_s motion.
void store_frame(const double* x, const double* y, const double* z, const double* origin, MTX4_s* frame) {
  if (!frame) return;
  double* m = frame->m;
  for (int i = 0; i < 3; ++i) {
    m[i] = x[i];
    m[4 + i] = y[i];
    m[8 + i] = z[i];
    m[12 + i] = origin[i];
  }
  m[3] = m[7] = m[11] = 0.0;
  m[15] = 1.0;
}

void clear_arc(EVC_arc_data_s* arc) {
  if (arc) *arc = EVC_arc_data_s{};
}

// Arc data about centre in the plane of x and y (unit) from angle 0 at x.
void store_arc(const double* centre, double radius, const double* x, const double* y, double end_angle, bool full,
               EVC_arc_data_s* arc) {
  if (!arc) return;
  arc->full_circle = full ? 1 : 0;
  arc->start_angle = 0.0;
  arc->end_angle = end_angle;
  arc->radius = radius;
  copy3(centre, arc->centre);
  copy3(x, arc->x_axis);
  copy3(y, arc->y_axis);
}

double angle_in_plane(const double* v, const double* x, const double* y) {
  double a = std::atan2(dot(v, y), dot(v, x));
  if (a < 0.0) a += 2.0 * kPi;
  return a;
}

}  // namespace

extern "C" {

double ARC_SPLINE_ask_dist_pt_to_line_3d(const double point[3], const double line_point[3], const double direction[3],
                                         double tol, double foot[3], double* parameter) {
  double d[3];
  sub(point, line_point, d);
  double t = dot(d, direction);
  double f[3];
  for (int i = 0; i < 3; ++i) f[i] = line_point[i] + t * direction[i];
  if (dist(f, line_point) <= tol) {
    copy3(line_point, f);
    t = 0.0;
  }
  if (foot) copy3(f, foot);
  if (parameter) *parameter = t;
  return dist(point, f);
}

int ARC_SPLINE_ask_is_integer_in_array(int count, const int* array, int key, int* position) {
  if (position) *position = -1;
  if (!array) return 0;
  for (int i = 0; i < count; ++i)
    if (array[i] == key) {
      if (position) *position = i;
      return 1;
    }
  return 0;
}

int ARC_SPLINE_ask_gulfs_of_slot(curvsamp_s* s, int n_gulfs, const int* gulfs, int slot, int found[2], int* nested,
                                 int* end_count) {
  if (found) found[0] = found[1] = -1;
  if (nested) *nested = 0;
  if (end_count) *end_count = 0;
  if (!s) OPTCRV_RAISE("The discretized closed tangency curve is missing.");
  if (n_gulfs > 0 && !gulfs) OPTCRV_RAISE("The gulfs of the closed curve are not set.");
  for (int g = 0; g < 2 * std::max(n_gulfs, 0); ++g)
    if (gulfs[g] < 0 || gulfs[g] > s->last) OPTCRV_RAISE("A gulf is not from the input discrete curve.");
  if (n_gulfs <= 0) return 0;
  const double periodic_tols[2] = {1e-10, 0.001};
  const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) != 0;
  int n = 0, at[2] = {-1, -1}, ends = 0;
  for (int g = 0; g < n_gulfs && n < 2; ++g) {
    int c = gulfs[2 * g], d = gulfs[2 * g + 1];
    if (!closed && c > d) std::swap(c, d);
    const bool inside = c <= d ? (c <= slot && slot <= d) : (slot >= c || slot <= d);
    if (!inside) continue;
    at[n++] = g;
    if (slot == c || slot == d) ++ends;
  }
  if (n == 2) {
    const int relation = ARC_SPLINE_ask_relation_of_gulfs(s, n_gulfs, gulfs, at[0], at[1]);
    if (relation == 2 || relation == 3) {
      if (nested) *nested = 1;
      if (relation == 3) std::swap(at[0], at[1]);  // the outer gulf first
    }
  }
  if (found) {
    found[0] = at[0];
    found[1] = at[1];
  }
  if (end_count) *end_count = ends;
  return n;
}

void ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(const double p1[3], const double p2[3], const double p3[3], int end,
                                                 const double tols[2], MTX4_s* frame, EVC_arc_data_s* arc,
                                                 int* status) {
  *status = 1;
  clear_arc(arc);
  // Tangent at the middle point from the flat chord; q the arc's other end.
  double t[3], q[3];
  if (end == 0) {
    sub(p2, p1, t);
    sub(p3, p2, q);
  } else {
    sub(p3, p2, t);
    sub(p1, p2, q);
  }
  if (!unit(t, t)) return;
  double n[3];
  cross(t, q, n);
  const double h = norm(n), c2 = dot(q, q);
  if (!(h > 1e-10 * std::sqrt(c2)) || !(c2 > 0.0)) return;
  const double radius = c2 / (2.0 * h);
  if (radius < (tols ? tols[0] : 0.0)) return;
  scale(n, 1.0 / h, n);
  double towards[3], centre[3];
  cross(n, t, towards);  // from p2 towards the centre
  for (int i = 0; i < 3; ++i) centre[i] = p2[i] + radius * towards[i];
  double x[3], y[3], qp[3];
  sub(p2, centre, x);
  unit(x, x);
  cross(n, x, y);
  for (int i = 0; i < 3; ++i) qp[i] = p2[i] + q[i] - centre[i];
  // Counter-clockwise about n the arc runs along t at p2 (angle 0): from p2
  // on to p3 for end 0, from p1 up to p2 for end 1.
  const double other = angle_in_plane(qp, x, y);
  store_frame(x, y, n, centre, frame);
  store_arc(centre, radius, x, y, end == 0 ? other : 2.0 * kPi, false, arc);
  if (arc && end != 0) arc->start_angle = other;
  *status = 0;
}

void ARC_SPLINE_cre_circle_thru_3_points_3d(const double p1[3], const double p2[3], const double p3[3],
                                            const double tols[2], MTX4_s* frame, EVC_arc_data_s* arc, int* status) {
  *status = 1;
  clear_arc(arc);
  if (ARC_SPLINE_ask_3pts_collinearity_3d(p1, p2, p3, tols, nullptr) > 0) return;
  double a[3], b[3], ua[3], ub[3], n[3];
  sub(p2, p1, a);
  sub(p3, p2, b);
  if (!unit(a, ua) || !unit(b, ub)) return;
  cross(ua, ub, n);
  if (!(norm(n) > 1e-10)) {
    *status = 2;
    return;
  }
  unit(n, n);
  // Centre: p1 + alpha a + beta c in the plane, equidistant from the points.
  double c[3];
  sub(p3, p1, c);
  const double aa = dot(a, a), cc = dot(c, c), ac = dot(a, c);
  const double det = 2.0 * (aa * cc - ac * ac);
  const double alpha = (aa * cc - cc * ac) / det, beta = (cc * aa - aa * ac) / det;
  double centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = p1[i] + alpha * a[i] + beta * c[i];
  const double radius = dist(centre, p1);
  double x[3], y[3], v3[3];
  sub(p1, centre, x);
  unit(x, x);
  cross(n, x, y);
  sub(p3, centre, v3);
  store_frame(x, y, n, centre, frame);
  store_arc(centre, radius, x, y, angle_in_plane(v3, x, y), false, arc);
  *status = 0;
}

}  // extern "C"
