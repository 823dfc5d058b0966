// Projection of points and curves onto a plane along its normal.

#include "curves/cproj.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"

namespace {

// Moves points and curves perpendicularly onto a plane given as six doubles, origin first and then
// normal, and puts the entities it makes into the caller's set. Lines are tried as lines and arcs
// as arcs; when that gives nothing, the curve goes to a sampled B-curve fit. The curve route works
// out the unit normal once and hands it to the helpers, which depend on its length being one. In
// both create calls the status starts at 0 and becomes 1 only after an entity has been inserted.
constexpr int kLatestVersion = 30;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Answers false when the normal is too short to give a direction. The negated comparison also
// refuses a NaN length, which a plain l <= 1e-12 would let through.
bool UnitNormal(const double plane[6], double n[3]) {
  const double l = std::sqrt(Dot(plane + 3, plane + 3));
  if (!(l > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) n[i] = plane[3 + i] / l;
  return true;
}

// The point moved along the unit normal onto the plane.
void Foot(const double plane[6], const double n[3], const double p[3], double out[3]) {
  const double d[3] = {p[0] - plane[0], p[1] - plane[1], p[2] - plane[2]};
  // With the plane through (0, 0, 5), n = (0, 0, 1) and p = (1, 2, 8), h is 3 and the foot is (1,
  // 2, 5). The height is taken before out is written, so p and out may be the same array, as the
  // line case has them.
  const double h = Dot(d, n);
  for (int i = 0; i < 3; ++i) out[i] = p[i] - h * n[i];
}

tag_t LineOf(tag_t part, const double a[3], const double b[3]) {
  double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  tag_t t = 0;
  return ES_create_line_in_part(part, ends, &t) == 0 ? t : 0;
}

// The projected arc when its plane is parallel to the target plane.
tag_t ArcOf(tag_t part, const OZ_CURVE_struct_s* c, const double plane[6], const double n[3]) {
  EVC_arc_data_s a;
  if (EVC_ask_arc_data(c, &a) != 0) return 0;
  double z[3] = {a.x_axis[1] * a.y_axis[2] - a.x_axis[2] * a.y_axis[1],
                 a.x_axis[2] * a.y_axis[0] - a.x_axis[0] * a.y_axis[2],
                 a.x_axis[0] * a.y_axis[1] - a.x_axis[1] * a.y_axis[0]};
  // The absolute value accepts an arc axis pointing either way along the normal. The margin of
  // 1e-9 on the cosine allows a tilt of about 4.5e-5 radians; a steeper arc would project to an
  // ellipse, so 0 leaves it to the fit.
  if (std::fabs(std::fabs(Dot(z, n)) - 1.0) > 1e-9) return 0;
  double centre[3];
  Foot(plane, n, a.centre, centre);
  // Entity convention: the axes as matrix columns.
  double m[9];
  for (int i = 0; i < 3; ++i) m[3 * i] = a.x_axis[i], m[3 * i + 1] = a.y_axis[i], m[3 * i + 2] = z[i];
  tag_t matrix = 0;
  if (ES_create_matrix_in_part(part, m, &matrix) != 0) return 0;
  double start = a.start_angle, end = a.end_angle;
  if (a.full_circle) end = start + 2.0 * M_PI;
  // The centre goes in as its components along the arc's own axes, which is why it is dotted with
  // each of them. Angles and radius carry over because a projection along the arc's axis keeps its
  // shape.
  const double values[6] = {start, end, Dot(a.x_axis, centre), Dot(a.y_axis, centre), Dot(z, centre), a.radius};
  tag_t arc = 0;
  ES_create_arc_in_part(part, values, matrix, &arc);
  OM_delete_object(TAG_ask_pointer_of_tag(matrix));
  return arc;
}

// A B-curve through feet of points along the curve, refined until the
// chord midpoints lie within the tolerance.
tag_t FittedOf(const OZ_CURVE_struct_s* c, const double plane[6], const double n[3], double tolerance) {
  double lim[2];
  if (evcrvp(c, lim) != 0) return 0;
  // The first round uses 17 points for 16 intervals, and each miss doubles the intervals. After
  // the seventh round, with 1024, the answer is 0.
  for (int count = 16; count <= 1024; count *= 2) {
    std::vector<double> pts;
    for (int i = 0; i <= count; ++i) {
      double p[3];
      if (evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / count, p) != 0) return 0;
      double f[3];
      Foot(plane, n, p, f);
      for (double v : f) pts.push_back(v);
    }
    const int sizes[4] = {3, 0, count + 1, 0};
    const int options[2] = {0, 0};
    tag_t t = 0;
    int fail = 1;
    BCRVFIT_thru_pts(sizes, options, pts.data(), nullptr, &t, &fail);
    if (fail || !t) continue;
    bool good = true;
    tag_t made = 0;
    if (OZ_CURVE_struct_s* fit = evcrvu(t)) {
      for (int i = 0; i < count && good; ++i) {
        double p[3], f[3], q[3], u = 0.0;
        // Half a step between two samples is where the fit is not tied to a given point, so that
        // is where its deviation is measured.
        evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * (i + 0.5) / count, p);
        Foot(plane, n, p, f);
        EVC_ask_closest_point(fit, f, 1, &u, q);
        const double d[3] = {q[0] - f[0], q[1] - f[1], q[2] - f[2]};
        good = Dot(d, d) <= tolerance * tolerance;
      }
      // The fit is a free kernel curve: the result is a spline entity of it.
      if (good) made = CURVE__create_from_record(CONTEXT_ask_work_part(), fit);
      evcrvf(fit);
    }
    EVM_free_wb_curve(&t);
    if (good) return made;
  }
  return 0;
}

}  // namespace

extern "C" {

int CPROJ_latest_version(void) { return kLatestVersion; }

void CPROJ_init_data(CPROJ_data_s* data) {
  if (!data) return;
  std::memset(data, 0, sizeof *data);
  data->version = CPROJ_latest_version();
  data->distance_tolerance = TOLER_ask_distance_tol();
  data->angle_tolerance = TOLER_ask_angular_tol();
  std::snprintf(data->value_text, sizeof data->value_text, "%s", EXP_format_value(0.0));
  data->fit_method = 1;
  data->minimum_degree = data->maximum_degree = 3;
  data->segments = 999;
}

void CPROJ_point_vec_plane(const double point[3], const double plane[6], const double direction[3], int mode,
                           double out[3], int* status) {
  // Answer 3 gives back the point itself. Answer 2 gives the computed point, and unless mode is 2
  // the status is 1 only if that point does not lie against the direction. With other answers out
  // stays untouched and the status is 0.
  int answer = 0;
  double result[3];
  h635(point, direction, plane, plane + 3, &answer, result);
  int s = 0;
  if (answer == 3) {
    if (out != point) std::memcpy(out, point, 3 * sizeof(double));
    s = 1;
  } else if (answer == 2) {
    const double d[3] = {result[0] - point[0], result[1] - point[1], result[2] - point[2]};
    s = mode == 2 || Dot(d, direction) >= 0.0 ? 1 : 0;
    std::memcpy(out, result, sizeof result);
  }
  if (status) *status = s;
}

void CPROJ_create_points_plane(tag_t point, const double plane[6], const CPROJ_data_s*, Vorn::OM::Set* set,
                               int* status) {
  if (status) *status = 0;
  double p[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return;
  int s = 0;
  CPROJ_point_vec_plane(p, plane, plane + 3, 2, p, &s);
  if (!s) return;
  tag_t t = 0;
  if (ES_create_point(p, &t) != 0) return;
  OM_insert_into_tag_set(set, t);
  if (status) *status = 1;
}

void CPROJ_create_curves_plane(const tag_t* curve, const double plane[6], const double tolerances[2],
                               const CPROJ_data_s* data, Vorn::OM::Set* set, int* status) {
  if (status) *status = 0;
  double n[3];
  if (!curve || !UnitNormal(plane, n)) return;
  OZ_CURVE_struct_s* c = evcrvu(*curve);
  if (!c) return;
  const tag_t part = CONTEXT_ask_work_part();
  tag_t made = 0;
  const int type = EVC_ask_curve_type(c);
  if (type == EVC_TYPE_LINE) {
    double a[3], b[3], d[3];
    if (EVC_ask_line_data(c, a, b, d) == 0) {
      Foot(plane, n, a, a);
      Foot(plane, n, b, b);
      made = LineOf(part, a, b);
    }
  } else if (type == EVC_TYPE_ARC) {
    made = ArcOf(part, c, plane, n);
  }
  if (!made && type != EVC_TYPE_POINT) {
    // The caller's tolerance wins if positive, then that of data, then the global one.
    double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : (data ? data->distance_tolerance : 0.0);
    if (!(tol > 0.0)) tol = TOLER_ask_distance_tol();
    made = FittedOf(c, plane, n, tol);
  }
  evcrvf(c);
  if (!made) return;
  OM_insert_into_tag_set(set, made);
  if (status) *status = 1;
}

}  // extern "C"
