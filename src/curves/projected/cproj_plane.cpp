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
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "vxengine/vx.h"

namespace {

bool UnitNormal(const double plane[6], double n[3]) { return Vorn::Math::unit(plane + 3, 1e-12, n); }

// The point moved along the unit normal onto the plane.
void Foot(const double plane[6], const double n[3], const double p[3], double out[3]) {
  double d[3];
  Vorn::Math::difference(p, plane, d);
  Vorn::Math::add_scaled(p, -Vorn::Math::dot(d, n), n, out);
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
  Vorn::Math::Orientation axes;
  Vorn::Math::copy(a.x_axis, axes.x());
  Vorn::Math::copy(a.y_axis, axes.y());
  Vorn::Math::cross(a.x_axis, a.y_axis, axes.z());
  if (std::fabs(std::fabs(Vorn::Math::dot(axes.z(), n)) - 1.0) > 1e-9) return 0;
  double centre[3];
  Foot(plane, n, a.centre, centre);
  // Entity convention: the axes as matrix columns.
  double m[9];
  axes.transposed().store(m);
  tag_t matrix = 0;
  if (ES_create_matrix_in_part(part, m, &matrix) != 0) return 0;
  double start = a.start_angle, end = a.end_angle;
  if (a.full_circle) end = start + 2.0 * M_PI;
  double local[3];
  axes.apply(centre, local);
  const double values[6] = {start, end, local[0], local[1], local[2], a.radius};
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
    if (const Vorn::CurveRecord fit{evcrvu(t)}) {
      for (int i = 0; i < count && good; ++i) {
        double p[3], f[3], q[3], u = 0.0;
        evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * (i + 0.5) / count, p);
        Foot(plane, n, p, f);
        EVC_ask_closest_point(fit.get(), f, 1, &u, q);
        good = Vorn::Math::distance2(q, f) <= tolerance * tolerance;
      }
      // The fit is a free kernel curve: the result is a spline entity of it.
      if (good) made = CURVE__create_from_record(CONTEXT_ask_work_part(), fit.get());
    }
    const int kernel = t < (1u << 30) ? static_cast<int>(t) : 0;
    EVM_free_wb_curve(&t);
    // A fit the kernel would not delete stays behind: the projection fails
    // so that its caller rolls the part back.
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) {
      VX_ERROR_s error{};
      VX_ERROR_ask_last(&error);
      if (made) UPDATE_log_entity_to_delete(made);
      ERROR_raise("cproj_plane", __LINE__, error.code ? error.code : 1, "%s", "a fitted curve could not be deleted");
    }
    if (good) return made;
  }
  return 0;
}

}  // namespace

extern "C" {

void CPROJ_point_vec_plane(const double point[3], const double plane[6], const double direction[3], int mode,
                           double out[3], int* status) {
  int answer = 0;
  double result[3];
  h635(point, direction, plane, plane + 3, &answer, result);
  int s = 0;
  if (answer == 3) {
    if (out != point) std::memcpy(out, point, 3 * sizeof(double));
    s = 1;
  } else if (answer == 2) {
    double d[3];
    Vorn::Math::difference(result, point, d);
    s = mode == 2 || Vorn::Math::dot(d, direction) >= 0.0 ? 1 : 0;
    std::memcpy(out, result, sizeof result);
  }
  if (status) *status = s;
}

void CPROJ_create_points_plane(tag_t point, const double plane[6], CPROJ_data_s*, Vorn::OM::Set* set,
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

void CPROJ_create_curves_plane(const tag_t* curve, const double plane[6], const double* tolerance,
                               CPROJ_data_s* data, Vorn::OM::Set* set, int* status) {
  if (status) *status = 0;
  double n[3];
  if (!curve || !UnitNormal(plane, n)) return;
  const Vorn::CurveRecord record(evcrvu(*curve));
  OZ_CURVE_struct_s* c = record.get();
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
    double tol = tolerance && *tolerance > 0.0 ? *tolerance : (data ? data->distance_tolerance : 0.0);
    if (!(tol > 0.0)) tol = TOLER_ask_distance_tol();
    made = FittedOf(c, plane, n, tol);
  }
  if (!made) return;
  OM_insert_into_tag_set(set, made);
  if (status) *status = 1;
}

}  // extern "C"
