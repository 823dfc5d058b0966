// Projection of points and curves onto planes: along the plane's normal or
// a vector, toward a point, toward a line and at an angle to a vector.
// Along a direction the projection is affine and exact on the control
// points (splines of later versions pole by pole, split where spans
// collapse; other curves by the part utilities' projection). Toward a point,
// toward a line and at an angle the curve is swept into a temporary sheet
// holding every ray (ruled to the point, lofted from the line, ruled between
// two copies swept at the angle) and the sheet is cut by the plane.

#include "curves/projected/cproj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "curves/projected/cproj_plane.h"
#include "ledger/ki.h"
#include "vxengine/vx_owners.h"
#include "reckon/map_on_surface.h"
#include "docutil/ruled_sheet.h"
#include "docutil/plane_projection.h"
#include "curves/projected/cproj_swept.h"
#include "curves/projected/cproj_kernel_lists.h"
#include "curves/derived/section/intsec.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featureapp/optimize_curve_data.h"
#include "foundry/error_kit.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "vxengine/vx.h"

namespace cproj_plane {

namespace vm = Vorn::Math;

bool UnitNormal(const double plane[6], double n[3]) { return vm::unit(plane + 3, 1e-12, n); }

// The point moved along the direction onto the plane (both ways); false
// when the line runs parallel to the plane off it.
bool AlongOnto(const double plane[6], const double direction[3], const double p[3], double out[3]) {
  int answer = 0;
  double result[3];
  h635(p, direction, plane, plane + 3, &answer, result);
  if (answer == 3) {
    vm::copy(p, out);
    return true;
  }
  if (answer != 2) return false;
  vm::copy(result, out);
  return true;
}

tag_t LineOf(tag_t part, const double a[3], const double b[3]) {
  double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  tag_t t = 0;
  return ES_create_line_in_part(part, ends, &t) == 0 ? t : 0;
}

// The projected arc when its plane is parallel to the target plane and the
// direction is the plane's normal.
tag_t ArcOf(tag_t part, const OZ_CURVE_struct_s* c, const double plane[6], const double n[3]) {
  EVC_arc_data_s a;
  if (EVC_ask_arc_data(c, &a) != 0) return 0;
  vm::Orientation axes;
  vm::copy(a.x_axis, axes.x());
  vm::copy(a.y_axis, axes.y());
  vm::cross(a.x_axis, a.y_axis, axes.z());
  if (std::fabs(std::fabs(vm::dot(axes.z(), n)) - 1.0) > 1e-9) return 0;
  double centre[3];
  if (!AlongOnto(plane, n, a.centre, centre)) return 0;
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

double ToleranceOf(const double* tolerance, const CPROJ_data_s* data) {
  double tol = tolerance && *tolerance > 0.0 ? *tolerance : (data ? data->distance_tolerance : 0.0);
  if (!(tol > 0.0)) tol = TOLER_ask_distance_tol();
  return tol;
}

// The new curve into the set, to the curve optimiser when one runs.
void Keep(tag_t curve, Vorn::OM::Set* set, int* count) {
  if (!curve) return;
  if (OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::GetInstance())
    holder->GetOptimizeCurveData()->InsertCurve(curve, 0);
  OM_insert_into_tag_set(set, curve);
  ++*count;
}

// The ends of a line; false for any other curve.
bool LineEnds(const OZ_CURVE_struct_s* c, double a[3], double b[3]) {
  double d[3];
  return EVC_ask_curve_type(c) == EVC_TYPE_LINE && EVC_ask_line_data(c, a, b, d) == 0;
}

// The plane cut of every face of a temporary sheet, in face order: each
// cut curve a new curve entity of the set, counted.
void CutSheetByPlane(int sheet, const double plane[6], double tolerance, Vorn::OM::Set* set, int* count) {
  int n_faces = 0;
  Vorn::KernelArray<int> faces;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n_faces, faces.out()); }) != 0) return;
  for (int f = 0; f < n_faces; ++f) {
    int n_points = 0, points = 0, n_curves = 0, curves = 0, other = 0;
    const int code = INTSEC_face_and_plane(static_cast<tag_t>(faces[f]), plane, 0, nullptr, nullptr, &n_points,
                                           &points, &n_curves, &curves, &other);
    CprojKernelLists lists;
    for (int l : {points, curves, other})
      if (l) lists.lists.push_back(l);
    if (code != 0 || n_curves < 1) continue;
    int made = 0;
    const double zero[3] = {0, 0, 0};
    INTSEC_output_curves(n_curves, curves, tolerance, 0, zero, zero, zero, set, &made);
    *count += made;
    std::vector<int> cut(static_cast<size_t>(n_curves));
    if (KI_gttgli(curves, 1, n_curves, cut.data()) == 0)
      for (int k : cut) Vorn::Error::KernelCode([&] { return KI_delent(k); });
  }
}

// The pieces of the poles' spans that did not collapse: ranges of
// consecutive spans of positive length each of whose order poles are not
// all one point. Empty when nothing collapsed.
std::vector<std::pair<double, double>> LiveRanges(const BCURVE_DATA* d, const std::vector<double>& points,
                                                  bool* collapsed) {
  const int n = d->num_poles, k = d->order;
  auto same = [&](int i, int j) {
    return vm::distance2(&points[3 * static_cast<size_t>(i)], &points[3 * static_cast<size_t>(j)]) <= 1e-20;
  };
  *collapsed = false;
  for (int i = 1; i < n; ++i) *collapsed = *collapsed || same(i, i - 1);
  std::vector<std::pair<double, double>> ranges;
  if (!*collapsed) return ranges;
  bool open = false;
  for (int j = k - 1; j < n; ++j) {
    const double t0 = d->knots[j], t1 = d->knots[j + 1];
    if (!(t1 > t0)) continue;
    bool dead = true;
    for (int i = j - k + 2; i <= j && dead; ++i) dead = same(i, i - 1);
    if (dead) {
      open = false;
      continue;
    }
    if (open)
      ranges.back().second = t1;
    else
      ranges.emplace_back(t0, t1);
    open = true;
  }
  return ranges;
}

// Extreme points of the curve along the unit direction: its ends and
// samples between.
void ExtremesAlong(const BCURVE_DATA* d, const double u[3], double lo[3], double hi[3]) {
  const double t0 = d->knots[d->order - 1], t1 = d->knots[d->num_poles];
  const Vorn::CurveRecord c(EVC_create_bcurve(BCEV_copy(d)));
  double best_lo = 1e300, best_hi = -1e300;
  for (int i = 0; i <= 512 && c; ++i) {
    double p[3];
    if (evcrve(c.get(), 0, t0 + (t1 - t0) * i / 512, p) != 0) continue;
    const double s = vm::dot(p, u);
    if (s < best_lo) {
      best_lo = s;
      vm::copy(p, lo);
    }
    if (s > best_hi) {
      best_hi = s;
      vm::copy(p, hi);
    }
  }
}

// Poles all on one line: its unit direction.
bool CollinearPoles(const std::vector<double>& points, int n, double u[3]) {
  int far = -1;
  double best = 0.0;
  for (int i = 1; i < n; ++i) {
    const double d2 = vm::distance2(&points[0], &points[3 * static_cast<size_t>(i)]);
    if (d2 > best) {
      best = d2;
      far = i;
    }
  }
  if (far < 0) return false;
  double d[3];
  vm::difference(&points[3 * static_cast<size_t>(far)], &points[0], d);
  if (!vm::unit(d, 1e-12, u)) return false;
  const double tol = EQ_ask_length_tolerance();
  for (int i = 1; i < n; ++i) {
    double q[3], c[3];
    vm::difference(&points[3 * static_cast<size_t>(i)], &points[0], q);
    vm::cross(q, u, c);
    if (vm::length(c) > tol) return false;
  }
  return true;
}

}  // namespace cproj_plane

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

void CPROJ_point_to_pt_plane(const double point[3], const double plane[6], tag_t toward, double out[3], int* flag) {
  *flag = 0;
  double t[3], d[3];
  if (ES_ask_coordinates_of_point(toward, t) != 0) return;
  Vorn::Math::difference(t, point, d);
  CPROJ_point_vec_plane(point, plane, d, 2, out, flag);
}

void CPROJ_point_to_line_plane(const double point[3], const double plane[6], tag_t line, double out[3], int* flag) {
  namespace vm = Vorn::Math;
  *flag = 0;
  double a[3], b[3], d[3], q[3], dq[3], dir[3], u[3];
  if (em20(line, a, b) != 0) return;
  vm::difference(b, a, d);
  vm::difference(point, a, q);
  vm::cross(d, q, dq);
  vm::cross(dq, d, dir);
  if (!vm::unit(dir, 1e-10, u)) return;
  CPROJ_point_vec_plane(point, plane, u, 2, out, flag);
}

void CPROJ_create_points_plane(tag_t point, const double plane[6], CPROJ_data_s* data, Vorn::OM::Set* set,
                               int* count) {
  if (count) *count = 0;
  double p[3], out[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return;
  const int type = data ? data->projection_type : CPROJ_along_face_normals;
  int s = 0;
  switch (type) {
    case CPROJ_along_face_normals:
    case CPROJ_hidden_normal:
      CPROJ_point_vec_plane(p, plane, plane + 3, 2, out, &s);
      break;
    case CPROJ_toward_point:
      CPROJ_point_to_pt_plane(p, plane, data->proj_entity, out, &s);
      break;
    case CPROJ_along_vector:
      CPROJ_point_vec_plane(p, plane, data->proj_vec, data->multiplicity, out, &s);
      break;
    case CPROJ_toward_line:
      CPROJ_point_to_line_plane(p, plane, data->proj_entity, out, &s);
      break;
    default:
      return;
  }
  if (!s) return;
  tag_t t = 0;
  if (ES_create_point(out, &t) != 0) return;
  OM_insert_into_tag_set(set, t);
  if (count) *count = 1;
}

void CPROJ_vector_plane(tag_t curve, int algorithm_version, const double plane[6], const double direction[3],
                        const double* tolerance, Vorn::OM::Set* set, int* count) {
  using namespace cproj_plane;
  *count = 0;
  double n[3], u[3];
  if (!UnitNormal(plane, n) || !vm::unit(direction, 1e-12, u)) return;
  if (RM_ask_entity_type(curve) == RM_type_spline && algorithm_version > 2) {
    CPROJ_spline_vector_plane(curve, plane, direction, tolerance, set, count);
    return;
  }
  // Lines stay lines (nothing when one runs along the direction); an arc in
  // a plane parallel to the target, along the normal, stays an arc.
  if (const Vorn::CurveRecord record{evcrvu(curve)}) {
    double a[3], b[3], pa[3], pb[3];
    if (EVC_ask_curve_type(record.get()) == EVC_TYPE_POINT) return;
    if (LineEnds(record.get(), a, b)) {
      const double lt = EQ_ask_length_tolerance();
      if (AlongOnto(plane, u, a, pa) && AlongOnto(plane, u, b, pb) && vm::distance2(pa, pb) > lt * lt)
        Keep(LineOf(CONTEXT_ask_work_part(), pa, pb), set, count);
      return;
    }
    if (std::fabs(std::fabs(vm::dot(u, n)) - 1.0) < 1e-12 && EVC_ask_curve_type(record.get()) == EVC_TYPE_ARC) {
      if (const tag_t arc = ArcOf(CONTEXT_ask_work_part(), record.get(), plane, n)) {
        Keep(arc, set, count);
        return;
      }
    }
  }
  // Any other curve by the part utilities' projection of its poles.
  // The projection is a free kernel curve: the result is a curve entity of it.
  tag_t projected = 0;
  if (cp204(algorithm_version, curve, u, plane, n, &projected) != 0 || !projected) return;
  const Vorn::ScratchEntity kernel_curve(static_cast<int>(projected));
  const Vorn::CurveRecord record(evcrvu(projected));
  const tag_t made = record ? CURVE__create_from_record(CONTEXT_ask_work_part(), record.get()) : 0;
  if (!made) return;
  es0131(made);
  Keep(made, set, count);
}

void CPROJ_spline_vector_plane(tag_t curve, const double plane[6], const double direction[3], const double* tolerance,
                               Vorn::OM::Set* set, int* count) {
  using namespace cproj_plane;
  *count = 0;
  const Vorn::BCurveData data(bc_jnt_1(curve));
  if (!data) return;
  const int n = data->num_poles;
  const Vorn::BCurveData projected(BCEV_copy(data.get()));
  if (!projected) return;
  std::vector<double> points(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double* pole = projected->poles + 4 * i;
    const double w = pole[3];
    double p[3] = {pole[0] / w, pole[1] / w, pole[2] / w}, q[3];
    int answer = 0;
    h635(p, direction, plane, plane + 3, &answer, q);
    if (answer != 2) return;
    for (int k = 0; k < 3; ++k) {
      pole[k] = q[k] * w;
      points[3 * static_cast<size_t>(i) + k] = q[k];
    }
  }
  const tag_t part = CONTEXT_ask_work_part();
  // A curve in a plane along the direction projects onto a segment.
  double u[3];
  if (CollinearPoles(points, n, u)) {
    double lo[3], hi[3];
    ExtremesAlong(projected.get(), u, lo, hi);
    const double lt = EQ_ask_length_tolerance();
    if (vm::distance2(lo, hi) > lt * lt) Keep(LineOf(part, lo, hi), set, count);
    return;
  }
  bool collapsed = false;
  const std::vector<std::pair<double, double>> ranges = LiveRanges(projected.get(), points, &collapsed);
  (void)tolerance;
  if (!collapsed) {
    Keep(k0990c(projected.get()), set, count);
    return;
  }
  for (const auto& [t0, t1] : ranges) {
    const Vorn::BCurveData piece(em0941(projected.get(), t0, t1));
    if (piece) Keep(k0990c(piece.get()), set, count);
  }
}

void CPROJ_to_point_plane(tag_t curve, const double plane[6], tag_t point, double tolerance, Vorn::OM::Set* set,
                          int* count) {
  using namespace cproj_plane;
  *count = 0;
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    int failure = 1;
    const Vorn::ScratchEntity sheet(k2143b(curve, point, 1, &failure));
    if (failure != 0 || !sheet) return;
    CutSheetByPlane(sheet.get(), plane, tolerance, set, count);
  });
}

void CPROJ_to_line_plane(tag_t curve, const double plane[6], tag_t line, double tolerance, Vorn::OM::Set* set,
                         int* count) {
  using namespace cproj_plane;
  *count = 0;
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    int failure = 1, made = 0;
    CPROJ_build_surf_to_line(curve, line, tolerance, &made, &failure);
    const Vorn::ScratchEntity sheet(made);
    if (failure != 0 || !made) return;
    CutSheetByPlane(sheet.get(), plane, tolerance, set, count);
  });
}

void CPROJ_angle_plane(tag_t curve, const double plane[6], const double vector[3], const double* angle,
                       const double ref_point[3], double tolerance, Vorn::OM::Set* set, int* count) {
  using namespace cproj_plane;
  *count = 0;
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    double v[3];
    if (!vector || !ref_point || !vm::unit(vector, 1e-10, v)) return;
    double a = angle ? *angle : 0.0;
    const Vorn::CurveRecord record(evcrvu(curve));
    if (!record) return;
    double s[3], e[3], d[3];
    if (std::fabs(a) <= 1e-10 && EVC_ask_curve_type(record.get()) == EVC_TYPE_LINE &&
        EVC_ask_line_data(record.get(), s, e, d) == 0) {
      double c[3], ud[3];
      if (!vm::unit(d, 1e-10, ud)) return;
      vm::cross(ud, v, c);
      if (vm::length(c) <= 1e-10) return;
    }
    // The tilt leans toward the reference point's side of the start.
    double lim[2], start[6];
    if (evcrvp(record.get(), lim) != 0 || evcrve(record.get(), 1, lim[0], start) != 0) return;
    double rel[3], vt[3];
    vm::difference(start, ref_point, rel);
    vm::cross(v, start + 3, vt);
    if (vm::dot(rel, vt) < 0.0) a = -a;
    // The sweep at the angle from before the plane to beyond it: the extents
    // of the box's tilted rays, a tenth more on each side.
    double range[2] = {0.0, 0.0};
    int ok = 0;
    cproj_angvec_params_pln(curve, v, a, ref_point, plane, plane + 3, range, &ok);
    if (ok != 1) return;
    const double c = std::cos(a);
    const double margin = 0.1 * std::max(range[1] - range[0], 1.0);
    const double d1 = std::max((range[0] - margin) / c, 0.0);
    const double d2 = (range[1] + margin) / c;
    const double tolerances[2] = {tolerance, 0.0};
    int flag = 1;
    const Vorn::BCurveData near_copy(bc_angvec(record.get(), v, a, d1, tolerances, &flag));
    if (!near_copy || flag != 0) return;
    const Vorn::BCurveData far_copy(bc_angvec(record.get(), v, a, d2, tolerances, &flag));
    if (!far_copy || flag != 0) return;
    int failure = 1;
    const Vorn::ScratchEntity sheet(k2143b_data(near_copy.get(), far_copy.get(), nullptr, &failure));
    if (failure != 0 || !sheet) return;
    CutSheetByPlane(sheet.get(), plane, tolerance, set, count);
  });
}

void CPROJ_create_curves_plane(const tag_t* curve, const double plane[6], const double* tolerance,
                               CPROJ_data_s* data, Vorn::OM::Set* set, int* count) {
  using namespace cproj_plane;
  if (count) *count = 0;
  double n[3];
  if (!curve || !UnitNormal(plane, n)) return;
  int made = 0;
  const double tol = ToleranceOf(tolerance, data);
  const int type = data ? data->projection_type : CPROJ_along_face_normals;
  const int version = data ? data->algorithm_version : CPROJ_latest_version();
  switch (type) {
    case CPROJ_toward_point:
      CPROJ_to_point_plane(*curve, plane, data->proj_entity, tol, set, &made);
      break;
    case CPROJ_toward_line:
      CPROJ_to_line_plane(*curve, plane, data->proj_entity, tol, set, &made);
      break;
    case CPROJ_angle_to_vector:
      CPROJ_angle_plane(*curve, plane, data->proj_vec, &data->angle, data->ref_point, tol, set, &made);
      break;
    default: {
      const double* direction = type == CPROJ_along_vector ? data->proj_vec : n;
      CPROJ_vector_plane(*curve, version, plane, direction, &tol, set, &made);
      if (made == 0) {
        // The swept construction at angle 0 stands in.
        double zero = 0.0;
        double* angle = data ? &data->angle : &zero;
        *angle = 0.0;
        const double origin[3] = {0, 0, 0};
        CPROJ_angle_plane(*curve, plane, direction, angle, data ? data->ref_point : origin, tol, set, &made);
      }
      break;
    }
  }
  if (count) *count = made;
}

}  // extern "C"
