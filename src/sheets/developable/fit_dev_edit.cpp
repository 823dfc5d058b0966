// Editing simple developables: the plane normal to the axis at a point of
// the domain, new end radii keeping a ruling, reversed convexity keeping the
// middle ruling and its tangent plane, moved domain bounds, and the
// placement of a composite body by a coordinate system. Kernel form.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "numerics/arcmove.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/mtx4.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;
using Geom = LSFIT_simple_developable_geom_s;

namespace {

constexpr double kTwoPi = 2.0 * fit_dev::kPi;

void evaluate(const Geom& g, double u, double v, double p[3], double dv[3] = nullptr, double n[3] = nullptr) {
  LSFIT_evaluate_simple_developable(&g, u, v, p, nullptr, dv, n);
}

// Puts the handle at the middle of the uv box, so it has to run after the last change to uv_box.
// For u in [0, 1] and v in [-8, 0] the point is evaluated at (0.5, -4).
void setHandle(Geom& g) {
  evaluate(g, 0.5 * (g.uv_box[0] + g.uv_box[2]), 0.5 * (g.uv_box[1] + g.uv_box[3]), g.handle);
}

// R v for a rotation held row by row.
void rotate(const MTX3_s& r, const double v[3], double out[3]) {
  // The product goes through w because callers pass the same array as v and out; writing straight
  // into out would overwrite components still to be read.
  double w[3];
  Orientation::of(r.m).apply(v, w);
  copy(w, out);
}

// Writes the debug body of a record when the evaluator's switch 0 is on.
void debugSheet(const Geom& g, const char* suffix) {
  // A failed or empty sheet ends the helper quietly, since no caller waits for a result; a sheet
  // that was made is deleted once exported.
  if (!EVM_hide_logical_req(false)) return;
  tag_t sheet = 0;
  if (FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet) != 0 || sheet == 0) return;
  FIT_DEV__export_debug_body(suffix, 0, sheet);
  Vorn::DeleteScratchEntity(static_cast<int>(sheet));
}

struct NormalPlane {
  double uv[2] = {0, 0};
  double radius = 0;
  double foot[3] = {0, 0, 0};
  PLN3_s plane{};
  MTX4_s frame{}, inverse{};
};

// uf and vf are fractions of the uv box, not parameters, and the result is usable when *status is
// 0.
NormalPlane normalPlaneAt(const Geom& g, double tol, double uf, double vf, int* status) {
  NormalPlane np;
  *status = FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(tol, &g, uf, vf, np.uv, &np.radius, np.foot, &np.plane,
                                                              &np.frame, &np.inverse);
  return np;
}

}  // namespace

extern "C" {

void FIT_DEV__rotate_pt_half_turn_about_line(const double point[3], const double line_point[3],
                                             const double direction[3], double tolerance, double* distance,
                                             double image[3]) {
  double foot[3], t = 0;
  *distance = LSFIT_ask_dist_pt_to_line_3d(point, line_point, direction, foot, &t);
  (void)tolerance;
  // The foot is the midpoint between the point and its image. For (3, 0, 0) and a line through (1,
  // 0, 0) along z, the foot is (1, 0, 0), the distance 2 and the image (-1, 0, 0).
  for (int i = 0; i < 3; ++i) image[i] = 2.0 * foot[i] - point[i];
}

// The normal must have unit length, because the dot product is taken directly as the signed
// distance. A point 3 above the plane moves by -6 along the normal and ends 3 below it.
void FIT_DEV__mirror_pt_in_plane(const double point[3], const double plane_point[3], const double normal[3],
                                 double* distance, double image[3]) {
  double w[3];
  difference(point, plane_point, w);
  *distance = dot(w, normal);
  add_scaled(point, -2.0 * *distance, normal, image);
}

// Works in the units of the record it is given. Returns 1 for a null record, 2 for a type other
// than 3 or 4 and 3 where the radius does not exceed the tolerance. The outputs are reset first,
// so an early return leaves no stale values; with status 3 the frame and its inverse are still in
// their initial state.
int FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(double tolerance, const Geom* geom, double uf, double vf,
                                                     double uv[2], double* radius, double foot[3], PLN3_s* plane,
                                                     MTX4_s* frame, MTX4_s* inverse) {
  uv[0] = uv[1] = 0.0;
  *radius = 0.0;
  foot[0] = foot[1] = foot[2] = 0.0;
  *plane = PLN3_s{};
  MTX4_init(frame->m);
  MTX4_init(inverse->m);
  if (!geom) return 1;
  if (geom->type != 3 && geom->type != 4) return 2;
  // The fractions are not clamped: 0.5 in a u range of [1, 3] gives 2, and a value outside 0 to 1
  // gives a parameter outside the box.
  uv[0] = geom->uv_box[0] + uf * (geom->uv_box[2] - geom->uv_box[0]);
  uv[1] = geom->uv_box[1] + vf * (geom->uv_box[3] - geom->uv_box[1]);
  double p[3];
  evaluate(*geom, uv[0], uv[1], p);
  copy(p, plane->origin);
  copy(geom->axis, plane->normal);
  double t = 0;
  *radius = ARC_SPLINE_ask_dist_pt_to_line_3d(p, geom->location, geom->axis, 1e-10, foot, &t);
  // At a cone's apex the point and its foot meet, so there is no outward direction to build a
  // frame from. The negated comparison also rejects a radius that is not a number.
  if (!(*radius > tolerance)) return 3;
  double out[3], y[3] = {0, 0, 0};
  difference(p, foot, out);
  unit(out, 0.0, y);
  ARC_SPLINE_cre_local_csys(Point3{p[0], p[1], p[2]}, Vector3{y[0], y[1], y[2]},
                            Vector3{geom->axis[0], geom->axis[1], geom->axis[2]}, frame, inverse);
  return 0;
}

// With units 'u' a copy of the record is converted to 'p', the kernel form does the work, and the
// results are scaled back, with the angle in degrees. The caller's record is not changed, and the
// results are converted on success alone.
int FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone(char units, double tolerance, const Geom* geom, double uf,
                                                    double vf, double uv[2], double* radius, double foot[3],
                                                    PLN3_s* plane, MTX4_s* frame, MTX4_s* inverse) {
  if (units != 'u' || !geom)
    return FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(tolerance, geom, uf, vf, uv, radius, foot, plane, frame,
                                                            inverse);
  Geom k = *geom;
  if (k.type != 3 && k.type != 4)
    return FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(tolerance, &k, uf, vf, uv, radius, foot, plane, frame,
                                                            inverse);
  FIT_DEV_convert_units_of_simple_developable_geom('p', &k);
  const int status = FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone(tolerance * pxsfac[0], &k, uf, vf, uv, radius,
                                                                      foot, plane, frame, inverse);
  if (status != 0) return status;
  const double l = pxsfac[1];
  // u is an angle and v a length, so they need different factors on the way back.
  uv[0] *= fit_dev::kRadToDeg;
  uv[1] *= l;
  *radius *= l;
  for (int i = 0; i < 3; ++i) {
    foot[i] *= l;
    plane->origin[i] *= l;
    frame->m[12 + i] *= l;
  }
  // Lengths scale while directions do not, so the loop touches just the translation in elements 12
  // to 14. The inverse has a translation that depends on the scaled one and is therefore computed
  // again.
  MTX4_invert(frame->m, inverse->m);
  return 0;
}

// s is the fraction of the u range that picks the ruling to keep; r1 belongs to its end at the
// lower v bound and r2 to the end at the upper. A plane returns 0 without writing *out.
int FIT_DEV_edit_radii_of_cone_keep_ruling(const double* tolerances, double s, double r1, double r2, const Geom* in,
                                           Geom* out) {
  if (!in) return 1;
  if (in->type == 2) return 0;
  // The ruling's end points p0 and p1 stay put and a new axis is laid beside them. Moving r1 and
  // r2 from them along one direction e gives two axis points, and e must be normal to the new
  // axis, which fixes its tilt at asin(|r2 - r1| / L). With L = 10, r1 = 2 and r2 = 8 the sine is
  // 0.6 and the new axial length 10 * 0.8 = 8. The location goes to the end with the larger
  // radius, so v runs from -8 to 0.
  const int failed = FIT_DEV_GUARDED({
    const double dtol = tolerances[0], atol = tolerances[1];
    int status = 0;
    const NormalPlane a = normalPlaneAt(*in, dtol, s, 0.0, &status);
    if (status != 0) FIT_DEV_RAISE("The 1st call to FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone failed.");
    const NormalPlane b = normalPlaneAt(*in, dtol, s, 1.0, &status);
    if (status != 0) FIT_DEV_RAISE("The 2nd call to FIT_DEV__ask_normal_plane_to_axis_of_cyl_or_cone failed.");
    double p0[3], p1[3], f0[3], f1[3], d[3];
    copy(a.plane.origin, p0), copy(b.plane.origin, p1), copy(a.foot, f0), copy(b.foot, f1);
    difference(p1, p0, d);
    const double length = Vorn::Math::length(d);
    if (in->uv_box[3] - in->uv_box[1] < dtol || length < dtol)
      FIT_DEV_RAISE("The v domain range is not positive as expected.");
    scale(d, 1.0 / length, d);
    double delta = r2 - r1;
    // Either sign of the difference must leave a semi-angle: |r2 - r1| < L.
    if (std::fabs(delta) >= length - dtol) FIT_DEV_RAISE("The input radii values are not acceptable.");
    const int sigma = ARC_SPLINE_ask_sign_of_var(delta, dtol);
    if (sigma == 0) {
      // Radii equal within dtol are averaged so that the result is an exact cylinder: with dtol
      // 0.001, 5 and 5.0004 both become 5.0002.
      r1 = r2 = 0.5 * (r1 + r2);
      delta = 0.0;
      // A cylinder has no wider end to orient its axis by, so the ends are put in the order of the
      // input axis. The radii need no swap, being equal here.
      if (dot(d, in->axis) < 0.0) {
        std::swap(p0, p1);
        std::swap(f0, f1);
        scale(d, -1.0, d);
      }
    }
    const double alpha = std::asin(std::fabs(delta) / length);
    double m[3], mid[3], across[3], n[3];
    for (int i = 0; i < 3; ++i) mid[i] = 0.75 * p0[i] + 0.25 * p1[i] - 0.5 * (f0[i] + f1[i]);
    copy(mid, m);
    cross(m, in->axis, across);
    if (!unit(across, 1e-10, n)) FIT_DEV_RAISE("The invariant ruling and the axis unexpectedly coincide.");
    double e[3], q0[3], q1[3], w[3];
    // Towards the axis, tilted by the semi-angle against the ruling where the
    // radius grows along it and with it where it shrinks.
    ARC_SPLINE_rotate_vector_around_axis(d, n, (sigma == -1 ? -alpha : alpha) * fit_dev::kRadToDeg + 90.0, 1, e);
    add_scaled(p0, r1, e, q0);
    add_scaled(p1, r2, e, q1);
    difference(q1, q0, w);
    const double newLength = Vorn::Math::length(w);
    if (newLength < dtol) FIT_DEV_RAISE("The new v domain range is not positive as expected.");
    scale(w, 1.0 / newLength, w);
    double dd[3];
    copy(d, dd);
    if (sigma == -1) {
      // The axis has to point towards growing radius. When the radius shrinks from p0 to p1 it is
      // turned round, and dd turns with it so that the rotation built next carries the reference
      // direction along.
      scale(w, -1.0, w);
      scale(d, -1.0, dd);
    }
    MTX3_s r{};
    if (ARC_SPLINE_cre_mtx3_from_2_vecs_to_2_vecs(d, n, dd, n, &r) != 0)
      FIT_DEV_RAISE("The invariant ruling and the axis unexpectedly coincide.");
    Geom g = *in;
    g.type = sigma == 0 ? 3 : 4;
    copy(sigma == -1 ? q0 : q1, g.location);
    g.radius = sigma == -1 ? r1 : r2;
    copy(w, g.axis);
    g.semi_angle = sigma == 0 ? 0.0 : alpha;
    rotate(r, in->ref_direction, g.ref_direction);
    ARC_SPLINE_adjust_vec_on_pln(1, w, g.ref_direction);
    g.uv_box[1] = -newLength;
    g.uv_box[3] = 0.0;
    double angles[2];
    for (int k = 0; k < 2; ++k) {
      // Finds the angle of each old u bound about the new axis: the point at v = 0 minus the
      // location is a radial vector, which is rotated and then made normal to the new axis.
      double x[3], v[3];
      evaluate(*in, in->uv_box[2 * k], 0.0, x);
      difference(x, in->location, v);
      rotate(r, v, v);
      ARC_SPLINE_adjust_vec_on_pln(1, w, v);
      // Brings the angle into 0 to 2 pi; a value within atol of a full turn counts as 0, so
      // rounding at the start of the range does not turn into a full revolution.
      double a = std::fmod(VEC3_angle_between(g.ref_direction, v, w), kTwoPi);
      if (a < 0.0) a += kTwoPi;
      if (std::fabs(a - kTwoPi) <= atol) a = 0.0;
      angles[k] = a;
    }
    if (std::fabs(angles[1] - angles[0]) < dtol) FIT_DEV_RAISE("The new u domain range is zero.");
    g.uv_box[0] = std::fmin(angles[0], angles[1]);
    g.uv_box[2] = std::fmax(angles[0], angles[1]);
    setHandle(g);
    *out = g;
    debugSheet(g, "cone_keep_ruling");
  });
  // Every raised error becomes status 2. *out is assigned after the last check, so a rejected edit
  // leaves it as it was.
  return failed != 0 ? 2 : 0;
}

// Turning the axis half round about the middle ruling carries it to the other side of the tangent
// plane: with radius 5 a cylinder's axis moves from 5 on one side to 5 on the other. The v bounds
// are kept. Returns 1 for a null record and 4 for a raised error; a plane is copied unchanged.
int FIT_DEV_reverse_convexity_of_simple_developable_geom(bool make_sheet, const Geom* in, Geom* out, tag_t* sheet) {
  // *out is reset before *in is read, so the two must be different records.
  LSFIT_init_simple_developable_geom(out);
  *sheet = 0;
  if (!in) return 1;
  if (in->type == 2) {
    LSFIT_copy_simple_developable_geom(in, out);
    return 0;
  }
  const int failed = FIT_DEV_GUARDED({
    if (in->uv_box[3] - in->uv_box[1] < 1e-10) FIT_DEV_RAISE("The v domain range is not positive as expected.");
    const double tol = OPTCRV_convert_mm_to_part_units(0.0254) * pxsfac[0];
    double s[3], t[3], n[3];
    evaluate(*in, 0.5 * (in->uv_box[0] + in->uv_box[2]), 0.0, s, t, n);
    Geom g = *in;
    double distance = 0;
    FIT_DEV__rotate_pt_half_turn_about_line(in->location, s, t, tol, &distance, g.location);
    if (in->type == 4) {
      // A cone's axis is tilted to the ruling and changes direction in the half turn, so a second
      // axis point is needed. It is taken at a v bound away from 0, since at v = 0 it would
      // coincide with the location; for [-8, 0] that is -8.
      const double v = std::fabs(in->uv_box[1]) <= tol ? in->uv_box[3] : in->uv_box[1];
      double onAxis[3], image[3], axis[3];
      add_scaled(in->location, v, in->axis, onAxis);
      FIT_DEV__rotate_pt_half_turn_about_line(onAxis, s, t, tol, &distance, image);
      difference(g.location, image, axis);
      if (!unit(axis, 1e-10, axis)) FIT_DEV_RAISE("The v domain range is not positive as expected.");
      // The difference runs along the axis for a negative v and against it for a positive one;
      // this picks the sense nearer to the input axis.
      if (dot(axis, in->axis) < 0.0) scale(axis, -1.0, axis);
      copy(axis, g.axis);
    }
    double dirs[2][3];
    for (int k = 0; k < 2; ++k) {
      // The side bounds are mirrored in the tangent plane, which reverses the sense of rotation.
      // The old upper bound therefore becomes the new reference direction at u = 0 and the old
      // lower bound the end: u in [0.2, 1.2] becomes [0, 1].
      double x[3], image[3], v[3], signedDistance = 0;
      evaluate(*in, in->uv_box[2 * k], 0.0, x);
      FIT_DEV__mirror_pt_in_plane(x, s, n, &signedDistance, image);
      difference(image, g.location, v);
      ARC_SPLINE_adjust_vec_on_pln(1, g.axis, v);
      copy(v, dirs[k]);
    }
    copy(dirs[1], g.ref_direction);
    double a = std::fmod(VEC3_angle_between(g.ref_direction, dirs[0], g.axis), kTwoPi);
    if (a < 0.0) a += kTwoPi;
    g.uv_box[0] = 0.0;
    g.uv_box[2] = a;
    setHandle(g);
    *out = g;
    if (make_sheet) {
      if (FIT_DEV_cre_sheet_from_simple_developable_geom(&g, sheet) != 0 || *sheet == 0)
        FIT_DEV_RAISE("The call to FIT_DEV_cre_sheet_from_simple_developable_geom failed.");
      // This sheet belongs to the caller, so it is exported but not deleted, unlike the one in
      // debugSheet.
      if (EVM_hide_logical_req(false)) FIT_DEV__export_debug_body("simple_developable_with_reverse_convexity", 0, *sheet);
    }
  });
  return failed != 0 ? 4 : 0;
}

// what_bound is the index into uv_box: 0 and 2 are the lower and upper u, 1 and 3 the lower and
// upper v. delta is a length on the surface, and a positive one widens the domain. The edit is
// made in *out, starting from a copy of *in.
int FIT_DEV_edit_domain_of_simple_developable(bool make_sheet, const double* tolerances, int what_bound, double delta,
                                              const Geom* in, Geom* out, double handle[3], double direction[3],
                                              tag_t* sheet) {
  *sheet = 0;
  LSFIT_copy_simple_developable_geom(in, out);
  const double dtol = tolerances[0], atol = tolerances[1];
  double* b = out->uv_box;
  const double r = out->radius;
  const bool plane = out->type == 2;
  const double alpha = out->semi_angle;
  const bool slanted = !plane && out->type == 4 && std::fabs(alpha) >= atol;
  // The radius at v is r + v tan(alpha), which reaches 0 at the apex: r = 6 and a tangent of 0.75
  // give v = -8.
  const double apex = slanted ? -r / std::tan(alpha) : 0.0;
  switch (what_bound) {
    case 0:
      if (plane) {
        b[0] = std::fmin(b[0] - delta, b[2] - dtol);
      } else {
        // An arc length divided by the radius is an angle: 2.5 at radius 5 moves the bound by 0.5
        // rad. The bound then stops at 0 and stays at least atol below the upper one.
        b[0] -= delta / r;
        if (b[0] < atol) b[0] = 0.0;
        b[0] = std::fmin(b[0], b[2] - atol);
      }
      break;
    case 1:
      if (!slanted) {
        b[1] -= delta;
      } else {
        // v is measured along the axis but delta along the slanted ruling, hence the cosine: a
        // delta of 5 at cosine 0.8 moves v by 4. The bound stops at the apex, beyond which the
        // radius would change sign.
        b[1] -= std::cos(alpha) * delta;
        if (b[1] < apex)
          b[1] = apex;
        else
          b[1] = std::fmin(b[1], b[3] - dtol);
      }
      break;
    case 2:
      if (plane) {
        b[2] = std::fmax(b[2] + delta, b[0] + dtol);
      } else {
        // The upper counterpart of case 0: a bound within atol of a full turn, or past it, becomes
        // exactly 2 pi.
        b[2] += delta / r;
        if (b[2] > kTwoPi - atol) b[2] = kTwoPi;
        b[2] = std::fmax(b[2], b[0] + atol);
      }
      break;
    case 3:
      if (!slanted) {
        b[3] += delta;
      } else {
        const double v = b[3] + std::cos(alpha) * delta;
        b[3] = v >= apex ? std::fmax(v, b[1] + dtol) : apex;
      }
      break;
    default:
      // This is raised outside FIT_DEV_GUARDED, so it leaves the function as an error and not as a
      // status.
      FIT_DEV_RAISE("Unrecognizabe value of what_bound.");
  }
  FIT_DEV_ask_edit_handle_of_simple_developable(what_bound, out, handle, direction);
  if (!make_sheet) return 0;
  const int status = FIT_DEV_cre_sheet_from_simple_developable_geom(out, sheet);
  if (status != 0) return status;
  // A successful call that gave no sheet is still reported as 1.
  return *sheet == 0 ? 1 : 0;
}

int FIT_DEV_transform_cd_body_with_csys(const CSYS_s* csys, const MTX4_s* matrix, tag_t body) {
  // The axes fill the first three rows and the origin the last, so the translation lies in
  // elements 12 to 14. Those alone are scaled to kernel units below; the rotation part has no
  // unit.
  double m[16] = {csys->matrix[0], csys->matrix[1], csys->matrix[2], 0, csys->matrix[3], csys->matrix[4],
                  csys->matrix[5], 0, csys->matrix[6], csys->matrix[7], csys->matrix[8], 0,
                  csys->origin[0], csys->origin[1], csys->origin[2], 1};
  double product[16];
  MTX4_multiply(m, matrix->m, product);
  for (int i = 12; i < 15; ++i) product[i] *= pxsfac[0];
  const double tol = OPTCRV_convert_mm_to_part_units(0.0254) * pxsfac[0];
  return OPTCRV_transform_body(tol, product, static_cast<int>(body));
}

}  // extern "C"
