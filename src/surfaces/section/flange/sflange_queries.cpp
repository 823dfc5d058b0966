// The flange's small services: points against lists of faces, the side
// and gap checks, the decoding of its failure codes, the angle limit and
// tangent point of a cross-section, and its law helpers.

#include "surfaces/section/flange/sflange_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/foot_search.h"
#include "reckon/law_extension.h"
#include "reckon/spine_limits.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/flange/sflange_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

// Returns 0 with the kept face's index, foot point and unit normal, or 1 with index -1. Points go
// in and come out in part units, while the search itself runs in kernel units. A face whose query
// fails is skipped, so one bad face does not spoil the others.
extern "C" int SFLANGE_find_closest_point(const double point[3], int n, const int* faces, double tolerance,
                                          int* index, double closest[3], double normal[3]) {
  *index = -1;
  if (n < 1 || !faces) return 1;
  const double s = pxsfac[0];
  const double kernel_point[3] = {point[0] * s, point[1] * s, point[2] * s};
  // Squared, because the loop compares squared distances. The first face within this distance ends
  // the search, so when several faces qualify their order in the list decides.
  const double stop = (tolerance * s) * (tolerance * s);
  // The limit is a squared distance as well: a foot 1e6 kernel units away or farther is not kept.
  double best = 1e12, best_uv[2] = {0.0, 0.0};
  int kept = -1;
  for (int i = 0; i < n; ++i) {
    double foot[3], d = 0.0, uv[2] = {0.0, 0.0};
    {
      secsrf::TagList nearest, params, tokens;
      if (KernelCode([&] {
            return KI_clpten(faces[i], kernel_point, 0, nullptr, nullptr, foot, &d, &nearest.list, &params.list,
                             &tokens.list);
          }) != 0)
        continue;
      if (params.list && KernelCode([&] { return KI_gtrlli(params.list, 1, 2, uv); }) != 0) continue;
    }
    // The search compares squared distances.
    const double value = d * d;
    if (value < best) {
      best = value;
      kept = i;
      best_uv[0] = uv[0];
      best_uv[1] = uv[1];
    }
    if (value <= stop) break;
  }
  if (kept < 0) return 1;
  int surf = 0;
  logical same = 1;
  VX_VECTOR_s p{}, nv{};
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(faces[kept], &surf, &same); }) != 0) return 1;
  if (KernelCode([&] {
        return VX_SURF_eval_with_normal(surf, VX_UV_s{best_uv[0], best_uv[1]}, 0, 0, 0, &p, &nv);
      }) != 0)
    return 1;
  const double to_part = pxsfac[1];
  closest[0] = p.x * to_part;
  closest[1] = p.y * to_part;
  closest[2] = p.z * to_part;
  // The surface normal is turned where the face runs against its surface, so the caller gets the
  // face's own normal.
  const double sense = same ? 1.0 : -1.0;
  const double raw[3] = {nv.x * sense, nv.y * sense, nv.z * sense};
  if (VEC3_unitize(raw, 1e-10, nullptr, normal) != 0) return 1;
  *index = kept;
  return 0;
}

namespace {

namespace M = Vorn::Math;

constexpr double kModuleTolerance = 1e-10;

// Point (and unit tangent, when asked) of the record at t.
bool CurvePoint(const OZ_CURVE_struct_s* curve, double t, double point[3], double tangent[3] = nullptr) {
  // The derivative is evaluated only when a tangent is asked for; a tangent too short to normalise
  // makes the call fail although the point is already filled.
  double e[6];
  if (!curve || evcrve(curve, tangent ? 1 : 0, t, e) != 0) return false;
  M::copy(e, point);
  return !tangent || M::unit(e + 3, kModuleTolerance, tangent);
}

// Parameter and point of the curve nearest to the point.
bool Nearest(const OZ_CURVE_struct_s* curve, const double point[3], double* t, double foot[3],
             double tangent[3] = nullptr) {
  // Laid out as the parameter, then the foot point, then the derivative, which callers normalise
  // themselves.
  double r[7];
  if (em015c(curve, point, r) != 0) return false;
  *t = r[0];
  M::copy(r + 1, foot);
  if (tangent) M::copy(r + 4, tangent);
  return true;
}

// Classification of the point against the base sheet's faces: 1 or 2 on or
// over them.
bool OverFaces(const double point[3], const std::vector<int>& faces, double tolerance) {
  const int c = SFLANGE_project_pt_on_faces(point, static_cast<int>(faces.size()), faces.data(), tolerance, 1e-5);
  return c == 1 || c == 2;
}

}  // namespace

extern "C" {

// Returns 1 for a point on the faces, 2 for one off them along the normal at its foot, 3 for the
// rest, failed searches included. A point 5 above a flat face's interior gives 2; one beyond the
// edge has a slanted offset and gives 3.
int SFLANGE_project_pt_on_faces(const double point[3], int n, const int* faces, double tolerance, double parallel) {
  int index = -1;
  double q[3], normal[3];
  if (SFLANGE_find_closest_point(point, n, faces, tolerance, &index, q, normal) != 0) return 3;
  if (M::distance2(point, q) < tolerance * tolerance) return 1;
  double offset[3], unit[3];
  M::difference(point, q, offset);
  if (!M::unit(offset, kModuleTolerance, unit)) return 1;
  // The offset is turned to the normal's side first, so points above and below the face are
  // classed alike.
  if (M::dot(unit, normal) < 0.0) M::scale(unit, -1.0, unit);
  return VEC3_is_parallel(unit, normal, parallel) ? 2 : 3;
}

// Compares the side on which the start curve lies, seen from the first curve towards the second,
// with flip_side. With the middles at a = (0,0,0), b = (10,0,0) and s = (2,0,0), x is 20, which is
// an error only when flip_side is set. Missing data, failed evaluation and x = 0 all pass.
int SFLANGE_check_gap_tube(const SFLANGE_data_t* d) {
  if (!d || d->flange_type == 0 || !d->start_curve) return 0;
  double a[3], b[3], s[12];
  if (!CurvePoint(d->curves[0], 0.5, a) || !CurvePoint(d->curves[1], 0.5, b) ||
      BCEV_evaluate(d->start_curve, 0, 0.5, s) != 0)
    return 0;
  double sa[3], ba[3];
  M::difference(s, a, sa);
  M::difference(b, a, ba);
  const double x = M::dot(sa, ba);
  return (x > 0.0 && d->flip_side) || (x < 0.0 && !d->flip_side) ? SFLANGE_ERR_gap : 0;
}

// Steps off the first curve's middle to either side and asks whether the sheet is still there.
// Returns 1 for the side along tangent x normal and -1 otherwise, with both set when the sheet
// lies on both sides. Failures also return 1, with both left at 0.
int SFLANGE_side_of_curve(const SFLANGE_data_t* d, int* both) {
  *both = 0;
  if (d->flange_type != 0 || !d->base_sheet) return 1;
  int n = 0;
  Vorn::KernelArray<int> listed;
  if (KernelCode([&] { return VX_BODY_ask_faces(d->base_sheet, &n, listed.out()); }) != 0 || n < 1) return 1;
  const std::vector<int> faces(listed.get(), listed.get() + n);
  double limits[2] = {0.0, 1.0}, p[3], t[3];
  if (!d->curves[0] || evcrvp(d->curves[0], limits) != 0 ||
      !CurvePoint(d->curves[0], 0.5 * (limits[0] + limits[1]), p, t))
    return 1;
  int index = -1;
  double q[3], normal[3];
  if (SFLANGE_find_closest_point(p, n, faces.data(), d->distance_tol, &index, q, normal) != 0) return 1;
  // If the direction cannot be read, the face normal found above stays in use.
  if (d->ref_dir != 0) {
    double v[3];
    if (DIRR_ask_direction(d->smart_dir, v) == 0) M::copy(v, normal);
  }
  // Twice the tolerance, so that a point stepped off the sheet's edge is not still classed as on
  // it: with a tolerance of 0.01 the step is 0.02. The floor of 1e-5 applies in kernel units
  // before the way back to part units.
  const double e = 2.0 * std::max(d->distance_tol * pxsfac[0], 1e-5) * pxsfac[1];
  double across[3], x[3];
  M::cross(t, normal, across);
  M::add_scaled(q, e, across, x);
  const int side = OverFaces(x, faces, d->distance_tol) ? 1 : -1;
  if (side == 1) {
    M::add_scaled(q, -e, across, x);
    *both = OverFaces(x, faces, d->distance_tol) ? 1 : 0;
  }
  return side;
}

int SFLANGE_error_decode(const SFLANGE_data_t* d, bool tube, int code) {
  switch (code) {
    case 0: return 0;
    case 21: return 672146;
    case 22: return 672147;
    case 23: {
      if (d->flange_type != 0) return 672151;
      int both = 0;
      const int side = SFLANGE_side_of_curve(d, &both);
      // Code 23 splits by geometry: a sheet on both sides, or on the side flip_side asks for,
      // gives the first message, and a sheet on the other side gives the same message as code 30.
      return both || side == (d->flip_side ? -1 : 1) ? 672145 : 672150;
    }
    case 24: return 672137;
    case 25: return 672138;
    case 26: return 672153;
    case 27: return 672148;
    case 28: return 672144;
    case 29: return 672156;
    case 30: return 672150;
    default: return tube ? 674081 : 674082;
  }
}

// The three outputs stay 0 for flange type 0 or when the curve cannot be evaluated at 0.5.
void SFLANGE_side_test(const SFLANGE_data_t* d, const OZ_CURVE_struct_s* curve, int* flip, int* section_side,
                       int* offset_side) {
  *flip = *section_side = *offset_side = 0;
  if (d->flange_type == 0) return;
  double p[3], normal[3] = {0, 0, 1};
  if (!CurvePoint(curve, 0.5, p)) return;
  std::vector<tag_t> faces(d->base_faces, d->base_faces + d->base_face_count);
  BSRF__get_near_nor(p, static_cast<int>(faces.size()), faces.data(), 0, nullptr, normal, nullptr, nullptr, nullptr);
  const double* w = d->ref_dir != 0 ? d->ref_vector : normal;
  const double along = d->ref_dir != 0 ? M::dot(d->ref_vector, normal) : 1.0;
  // A zero product sets flip whichever way flip_dir stands. With ref_dir and flip_dir 0 and e =
  // 0.8, flip and offset_side are 0, and a parent section side of 0 gives a section side of 1.
  const double e = M::dot(w, d->parent_flange_direction);
  *flip = (e <= 0.0 && !d->flip_dir) || (e >= 0.0 && d->flip_dir) ? 1 : 0;
  *offset_side = (*flip == 1 && along >= 0.0) || (*flip == 0 && along < 0.0) ? 1 : 0;
  *section_side = d->flip_dir ? d->parent_section_side : (d->parent_section_side == 0 ? 1 : 0);
}

// Reports an error at the first station where the section's last piece between C0 breaks is as
// long as the length law asks, measured as a chord. Stations that cannot be evaluated are passed
// over, so a return of 0 also covers sections that were not measured.
int SFLANGE_check_flange_length(const SFLANGE_data_t* d, const BSURF_DATA* surface) {
  if (!d || !surface || (d->flange_cont != 2 && d->flange_cont != 3) || d->flange_scale == 0) return 0;
  // Stations across the sweep from 0 to 1.
  for (int k = 0; k <= 10; ++k) {
    const double b = 0.1 * k;
    double length[2] = {0.0, 0.0};
    MODL_law_ev_e(d->length_law_id, 0, b, length);
    // Lengths below the tolerance are left out, as a vanishing last piece would match them.
    if (length[0] < d->distance_tol) continue;
    Vorn::BCurveData section(em0918(surface, 1, b));
    if (!section) continue;
    // One slot per knot of the section.
    std::vector<double> breaks(static_cast<size_t>(section->num_poles + section->order));
    const int n = find_c0_breaks(section.get(), breaks.data());
    if (n < 2) continue;
    double p[12], q[12];
    if (BCEV_evaluate(section.get(), 0, breaks[static_cast<size_t>(n - 2)], p) != 0 ||
        BCEV_evaluate(section.get(), 0, breaks[static_cast<size_t>(n - 1)], q) != 0)
      continue;
    if (std::fabs(M::distance(p, q) - length[0]) < d->distance_tol) return SFLANGE_ERR_flange_length;
  }
  return 0;
}

// Tests the law's value bounds, so it holds for the law as a whole; a law whose bounds cannot be
// found counts as not zero. Bounds of 2 and 2.005 at tolerance 0.01 fail here but pass the
// constant test below.
bool SFLANGE_law_is_zero(int law, double tolerance) {
  double box[2] = {0.0, 0.0};
  int error = 0;
  MODL_law_f_val_box(law, box, &error);
  return error == 0 && std::fabs(box[0]) < tolerance && std::fabs(box[1]) < tolerance;
}

bool SFLANGE_law_is_constant(int law, double tolerance) {
  double box[2] = {0.0, 0.0};
  int error = 0;
  MODL_law_f_val_box(law, box, &error);
  return error == 0 && std::fabs(box[1] - box[0]) <= tolerance;
}

int SFLANGE_register_constant_law(int type, const double* values, int* error) {
  *error = 0;
  MODL_law_r_data* data = MODL_law_mk_smp_rd(type, nullptr, values, error);
  if (!data || *error) {
    MODL_law_rd_free(data);
    // Callers test the error, so a null record without a code still has to leave one.
    if (!*error) *error = 1;
    return 0;
  }
  const int id = MODL_law_rd_ini(data, error);
  // The record is freed whether or not the registration worked; only the id goes back.
  MODL_law_rd_free(data);
  return *error ? 0 : id;
}

// Evaluates the law at the place on the second curve that faces parameter t of the first. With one
// curve missing, or both the same, the law is evaluated at t itself and range is not used.
void SFLANGE_eval_law_on_curve(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, int law,
                               const double range[2], int derivative, double t, double* out) {
  if (first == second || !first || !second) {
    MODL_law_ev_e(law, derivative, t, out);
    return;
  }
  double p[3], tangent[3];
  double u = t;
  if (CurvePoint(first, t, p, tangent)) {
    const double plane[4] = {tangent[0], tangent[1], tangent[2], M::dot(tangent, p)};
    double hit[4];
    double limits[2] = {0.0, 1.0};
    evcrvp(second, limits);
    // The plane through the first curve's point, normal to its tangent, cuts the second curve;
    // when it misses, u keeps the value t.
    if (em7011(second, plane, t, hit) == 0) u = std::clamp(hit[0], limits[0], limits[1]);
  }
  // u is mapped linearly onto range: u = 0.25 over [2, 6] evaluates the law at 3.
  MODL_law_ev_e(law, derivative, (1.0 - u) * range[0] + u * range[1], out);
}

// Limits a negative angle to half a degree less than the turn from the second point to the third
// about the first. For a turn of 90 degrees, -120 becomes -89.5 while -60 stays. Angles of zero or
// more are left alone.
void SFLANGE_limit_angle(double* angle, const double points[9], const double axis[3], int orientation,
                         int* failed) {
  *failed = 0;
  if (!(*angle < 0.0)) return;
  double u[3], w[3];
  M::difference(points + 3, points, u);
  M::difference(points + 6, points, w);
  const double lu = M::length(u), lw = M::length(w);
  if (lu < 1e-10 || lw < 1e-10) {
    *failed = 1;
    return;
  }
  const double c = M::dot(u, w) / (lu * lw);
  const double pi = 3.14159265358979323846;
  // Rounding can push the cosine past 1 or -1, where acos has no value.
  double theta = c >= 1.0 ? 0.0 : c <= -1.0 ? pi : std::acos(c);
  double uw[3];
  M::cross(u, w, uw);
  // For opposite directions the cross product is only rounding noise, so its sign must not choose
  // the turn.
  const double g = c <= -1.0 ? 0.0 : -M::dot(uw, axis);
  if ((g > 0.0 && !orientation) || (g < 0.0 && orientation)) theta = 2.0 * pi - theta;
  const double h = theta * 180.0 / pi - 0.5;
  if (std::fabs(*angle) >= h) *angle = -h;
}

// Moves the third point onto the circle about the first that passes through the second, using the
// curve's nearest point to the second. The points change only when 0 is returned.
int SFLANGE_tangent_point(const OZ_CURVE_struct_s* curve, double points[9]) {
  double t = 0.0, x[3];
  if (!Nearest(curve, points + 3, &t, x)) return 1;
  double a[3], b[3];
  M::difference(points + 3, points, a);
  M::difference(x, points, b);
  const double r = M::length(a), lb = M::length(b);
  if (r <= 1e-10 || lb <= 1e-10) return 1;
  double u[3], bu[3];
  M::scale(a, 1.0 / r, u);
  M::scale(b, 1.0 / lb, bu);
  const double c = M::dot(u, bu);
  // The foot must lie within about 41 degrees of the line through the first two points, on either
  // side of the centre.
  if (std::fabs(c) <= 0.75) return 1;
  double w[3], p2[3];
  M::add_scaled(bu, -c, u, w);
  M::difference(points + 6, points, p2);
  const double m = M::dot(p2, w);
  double l = M::length(w);
  if ((m > 0.0 && c > 0.0) || (m < 0.0 && c < 0.0)) l = -l;
  double n[3];
  M::add_scaled(p2, l, u, n);
  const double ln = M::length(n);
  if (ln <= 1e-10) return 1;
  M::add_scaled(points, r / ln, n, points + 6);
  return 0;
}

// Searches the curve for a place where the centre's offset, measured along the tangent, equals the
// radius, then sets the third point one radius from the centre along that tangent. Gives up with 1
// after 15 steps, leaving the points as they were.
int SFLANGE_tangent_point_iterative(const OZ_CURVE_struct_s* curve, double radius, double tolerance,
                                    double points[9]) {
  double t0 = 0.0, t1 = 0.0, foot[3], x[3], d1[3];
  if (!Nearest(curve, points, &t0, foot) || !Nearest(curve, points + 6, &t1, x, d1)) return 1;
  for (int step = 0; step < 15; ++step) {
    if (std::fabs(d1[0]) >= 1e19 || std::fabs(d1[1]) >= 1e19 || std::fabs(d1[2]) >= 1e19) return 1;
    double t[3], to_centre[3];
    if (!M::unit(d1, kModuleTolerance, t)) return 1;
    M::difference(points, x, to_centre);
    const double q = std::fabs(M::dot(t, to_centre));
    if (std::fabs(q - radius) < 0.001 * tolerance) {
      double p2[3];
      M::difference(points + 6, points, p2);
      // The tangent may run either way; the old third point decides on which side of the centre
      // the new one goes.
      if (M::dot(p2, t) <= 0.0) M::scale(t, -1.0, t);
      M::add_scaled(points, radius, t, points + 6);
      return 0;
    }
    // With both parameters together the step below would be zero and the search could not move.
    if (std::fabs(t1 - t0) < 1e-10 || q < 1e-10) return 1;
    // The step is the relative miss times the distance from the centre's foot: radius 5, q = 4, t0
    // = 0.2 and t1 = 0.6 move t1 by 0.08 to 0.68.
    t1 += (radius - q) / radius * (t1 - t0);
    double e[6];
    if (evcrve(curve, 1, t1, e) != 0) return 1;
    M::copy(e, x);
    M::copy(e + 3, d1);
  }
  return 1;
}

}  // extern "C"
