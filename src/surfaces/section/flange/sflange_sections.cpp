// The flange's cross-sections at one spine parameter: the section record,
// the section of the faces by the plane normal to the spine, the tube
// normal near a point, and the fits of section curves through their points.

#include "surfaces/section/flange/sflange_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/foot_search.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/section_curves.h"
#include "reckon/spine_limits.h"
#include "reckon/surface.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace M = Vorn::Math;
using Vorn::Math::Orientation;

namespace {

// Computes the flange's cross-section at a fraction x of its length and fits curves through such
// points. SFLANGE_section_points fills one record with the points P0 to P3 and the radius, angle
// and length. SFLANGE_eval_fit_point picks or constructs one point according to fit_mode,
// SFLANGE_fit_points_cb repeats that for a fitter, and SFLANGE_fit_section_curve sets up the
// ranges and curve slots and runs the fit. They share the SFLANGE_data_t record: fit_mode,
// used_range and the slots must be set before the callback runs, and surface_pass decides whether
// a section is worked out from faces and parent curves or read from curves built earlier.
constexpr double kDegree = Vorn::Math::kRadiansPerDegree;

// Serves the radius, length and angle laws alike. The buffer starts at zero, so the result is
// defined even if the evaluator writes nothing.
double RadiusLawAt(int law, double t) {
  double out[4] = {0.0, 0.0, 0.0, 0.0};
  MODL_law_ev_e(law, 0, t, out);
  return out[0];
}

// The curve's point and derivative at the fraction x of its range.
bool AtFraction(const OZ_CURVE_struct_s* curve, double x, double point[3], double tangent[3]) {
  double limits[2], e[6];
  // The fraction maps linearly onto the curve's range: x = 0.25 on [2, 6] evaluates at 3. With one
  // derivative e holds the point and then the derivative by the curve's parameter, which is not of
  // unit length.
  if (!curve || evcrvp(curve, limits) != 0 || evcrve(curve, 1, limits[0] + x * (limits[1] - limits[0]), e) != 0)
    return false;
  M::copy(e, point);
  if (tangent) M::copy(e + 3, tangent);
  return true;
}

// Where the curve crosses the plane through point normal to the unit
// normal: from start, else from the curve's start.
bool PlaneCut(const OZ_CURVE_struct_s* curve, const double normal[3], const double point[3], double start,
              double out[3]) {
  if (!curve) return false;
  // The plane is passed as its normal and its distance from the origin along that normal: normal
  // (0, 0, 1) through (3, 4, 5) gives {0, 0, 1, 5}. With a normal that is not unit the fourth
  // value would not be a distance.
  const double plane[4] = {normal[0], normal[1], normal[2], M::dot(normal, point)};
  double hit[4], limits[2];
  if (em7011(curve, plane, start, hit) != 0 &&
      (evcrvp(curve, limits) != 0 || em7011(curve, plane, limits[0], hit) != 0))
    return false;
  // One value comes ahead of the point in hit, so the coordinates begin at hit + 1.
  M::copy(hit + 1, out);
  return true;
}

// Gives 0 for a null curve. Callers use it as an argument of PlaneCut, so it runs before PlaneCut
// has had the chance to refuse the null.
double CurveStart(const OZ_CURVE_struct_s* curve) {
  double limits[2] = {0.0, 1.0};
  if (curve) evcrvp(curve, limits);
  return limits[0];
}

// The parent's offset beside it: its radius (law at x or value) and the gap.
double ParentOffset(const SFLANGE_data_t* d, double x) {
  // The parent's law is read at the fraction x itself, whereas SFLANGE_section_points reads the
  // flange's own laws at the mapped spine parameter. A parent radius of 3 with a gap of 0.5 gives
  // 3.5.
  return (d->parent_radius_law_id ? RadiusLawAt(d->parent_radius_law_id, x) : d->parent_radius) + d->gap;
}

// Frame completed from a first and a third row: false when degenerate.
bool FrameOf(const double first[3], const double third[3], Orientation& frame) {
  // The middle row goes in as zeros for BSRF_get_a_mtx to fill. The frame is written on success
  // alone, so a caller must not read it after false.
  double rows[9] = {first[0], first[1], first[2], 0, 0, 0, third[0], third[1], third[2]};
  if (BSRF_get_a_mtx(rows) != 0) return false;
  frame = Orientation::of(rows);
  return true;
}

// Owns what RadiusOnFaces makes, so that its many early returns free everything. A curve that is
// to outlive the call has to be taken out by setting its member to null.
struct Pieces {
  OZ_CURVE_struct_s* face_section = nullptr;
  OZ_CURVE_struct_s* guide = nullptr;
  BCURVE_DATA* arc = nullptr;
  ~Pieces() {
    evcrvf(face_section);
    evcrvf(guide);
    ev0952(arc);
  }
};

// The radius pass of a flange on its faces (types 0 and 2): the fillet arc
// between the faces' section and the guide line. Writes P0, P1, P2.
int RadiusOnFaces(SFLANGE_data_t* d, double l, const double T[3], const double S[3], const double* Q, int count,
                  double h, double c, double tolerance, double points[9], int* orientation,
                  OZ_CURVE_struct_s** face_section) {
  *orientation = 1;
  // N starts as the reference vector and is replaced by the face normal near Q for ref_dir 0, 2
  // and 3. With neither profile data nor base faces it stays the reference vector.
  double N[3];
  M::copy(d->ref_vector, N);
  if (d->ref_dir == 0 || d->ref_dir == 2 || d->ref_dir == 3) {
    double foot[3];
    if (d->seg_profile_data)
      BSRF_get_near_nor_w_seg_data(d->seg_profile_data, Q, l, 4, 0, foot, N);
    else if (d->base_face_count > 0 && d->base_faces) {
      std::vector<tag_t> faces(d->base_faces, d->base_faces + d->base_face_count);
      BSRF__get_near_nor(Q, int(faces.size()), faces.data(), 0, foot, N, nullptr, nullptr, nullptr);
    }
  }
  // Type 2 measures from the third input point, Q + 6, so fewer than three points cannot give a
  // section.
  if (d->flange_type == 2 && count < 3) return 1;
  const double* u = d->flange_type == 2 ? Q + 6 : Q;
  Pieces made;
  int code = 0;
  made.face_section = SFLANGE_face_section_curve(d, T, u, h, c, N, 0, &tolerance, &code);
  if (!made.face_section) return 1;
  // The face normal keeps its line but is turned to the side the reference vector points to.
  if (d->ref_dir == 2 && M::dot(N, d->ref_vector) < 0.0) M::scale(N, -1.0, N);
  if (d->ref_dir == 3) {
    double v[3];
    // Here the reference vector gives the line and the face normal gives the sense: its part along
    // T is removed, so that it lies in the section plane, and the result is turned to agree with
    // N.
    M::add_scaled(d->ref_vector, -M::dot(d->ref_vector, T), T, v);
    if (M::dot(v, N) < 0.0) M::scale(v, -1.0, v);
    M::copy(v, N);
  }
  // The layout used below is a leading value, the nearest point at near + 1 and the curve's
  // tangent at near + 4.
  double near[7];
  if (em015c(made.face_section, u, near) != 0) return 1;
  double tangent[3];
  if (!M::unit(N, 1e-10, N) || !M::unit(near + 4, 1e-10, tangent)) return 1;
  const OZ_CURVE_struct_s* spine = d->spine_curve ? d->spine_curve : d->curves[0];
  double on_spine[7];
  // Going back from the section to the spine has to land near S, where the plane was placed, or
  // the section was found at another stretch of the spine. With a distance tolerance of 0.01 the
  // allowed gap is 1.
  if (!spine || em015c(spine, near + 1, on_spine) != 0 ||
      M::distance(on_spine + 1, S) > 100.0 * d->distance_tol)
    return 1;
  Orientation frame;
  if (!FrameOf(tangent, T, frame)) return 1;
  // The normal must stand well away from both the spine and the section tangent. A cosine of 0.9
  // is about 26 degrees, and below that angle the side test on the next lines would rest on a
  // small, unreliable component.
  if (std::fabs(M::dot(T, N)) > 0.9 || std::fabs(M::dot(tangent, N)) > 0.9) return 1;
  const double p = M::dot(frame.y(), N);
  // Chooses the side of the face section on which the arc lies. For p = 0.3 this gives 1 with
  // flip_dir and -1 without; p = 0 gives -1 either way.
  const double s = d->flip_dir ? (p > 0.0 ? 1.0 : -1.0) : (p >= 0.0 ? -1.0 : 1.0);
  *orientation = d->section_side = d->flip_side != d->flip_dir ? 1 : 0;
  // section_side has just been stored in the record as well, because the later surface pass reads
  // it from there instead of working it out again.
  double sides[3] = {s, 1.0, 1.0}, guess[3];
  int guide_error = 0;
  made.guide = SFLANGE_guide_line(made.face_section, 0, d->flip_side, d->flip_dir, T, N, u, h, c, sides, guess,
                                  &guide_error);
  // Written as a negated comparison so that a radius that is not a number is refused along with
  // one inside the tolerance.
  if (!made.guide || !(h > d->distance_tol)) return 1;
  const OZ_CURVE_struct_s* pair[2] = {made.face_section, made.guide};
  const double radii[2] = {h, h};
  const int status = BSRF_cre_blend_bcurv(guess, T, 2, pair, radii, sides, 0.5, 1, d->distance_tol, -1, points,
                                          &made.arc);
  // A positive status without an arc becomes the flange's own error; with an arc the status goes
  // back unchanged and still counts as failure.
  if (status > 0 && !made.arc) return SFLANGE_ERR_no_arc;
  if (status != 0) return status;
  if (face_section) {
    *face_section = made.face_section;
    // Ownership has passed to the caller, so the member is cleared to keep the destructor from
    // freeing the curve.
    made.face_section = nullptr;
  }
  return 0;
}

}  // namespace

extern "C" {

// Three ways lead to P0, P1 and P2: the surface pass copies them from curves already built, a type
// 1 flange constructs them from the parent's curves, and the rest go through RadiusOnFaces. P3 is
// then found from P2 and the angle. The record is written on success alone, and a face section
// handed out belongs to the caller.
void SFLANGE_section_points(SFLANGE_data_t* d, double x, const double T[3], const double S[3], const double* Q,
                            int count, double tolerance, double record[SFLANGE_SEC_size], int* orientation,
                            OZ_CURVE_struct_s** face_section, int* error) {
  *error = 0;
  *orientation = 0;
  // Cleared before the first return, so a caller can test the pointer whatever the outcome.
  if (face_section) *face_section = nullptr;
  if (!Q || count < 1) {
    *error = 1;
    return;
  }
  // The flange's laws run on the spine parameter: x = 0.25 over a spine range [2, 10] reads them
  // at 4.
  const double l = (1.0 - x) * d->spine_range[0] + x * d->spine_range[1];
  double h = d->radius_law_id ? RadiusLawAt(d->radius_law_id, l) : d->radius;
  double a = 0.0, g = 0.0;
  if (d->surface_pass) {
    g = d->length_law_id ? RadiusLawAt(d->length_law_id, l) : d->length;
    a = d->angle_law_id ? RadiusLawAt(d->angle_law_id, l) : d->angle;
  }
  // This is 0 for type 0. SFLANGE_eval_fit_point relies on that when it passes a type 2 flange
  // through as type 0.
  const double c = d->flange_type != 0 ? ParentOffset(d, x) : 0.0;
  double points[12] = {};
  double* P0 = points;
  double* P1 = points + 3;
  double* P2 = points + 6;
  double* P3 = points + 9;
  int code = 0;
  if (d->surface_pass) {
    if (count < 3) {
      *error = 1;
      return;
    }
    M::copy(Q, P0);
    M::copy(Q + 3, P1);
    M::copy(Q + 6, P2);
    *orientation = d->section_side;
    // The radius is measured from the curves as built and replaces the law's value in h further
    // down, so the record agrees with the curves even where they differ slightly from the law.
    const double reach = M::distance(P1, P0);
    double b[3];
    M::difference(P2, P0, b);
    if (d->ref_dir == 1) {
      double v[3];
      if (M::unit(d->ref_vector, 1e-10, v)) M::add_scaled(b, -M::dot(b, v), v, b);
      const double lb = M::length(b);
      // P2 is put at the measured radius along the direction normal to the reference vector. With
      // P0 at the origin, reach 2, b = (3, 4, 6) and the vector along z, b becomes (3, 4, 0) and
      // P2 (1.2, 1.6, 0). A vanishing b leaves P2 as the curve gave it.
      if (lb > 1e-10) M::add_scaled(P0, reach / lb, b, P2);
    } else if (d->algorithm_version < 50 && d->ref_dir == 0 && d->ref_face_count == 0) {
      double u[3];
      M::difference(P1, P0, u);
      if (M::length(u) > 1e-10) M::unit(u, 1e-10, u);
      // Removing the part along P0 to P1 sets P2 a quarter turn from the touch point. Records of
      // version 50 and later keep the curve's P2 here.
      M::add_scaled(b, -M::dot(b, u), u, b);
      const double lb = M::length(b);
      if (lb > 1e-10) M::add_scaled(P0, reach / lb, b, P2);
    }
    h = reach;
  } else if (d->flange_type == 1) {
    // The parent's centre and base curves come as the third and fourth
    // points: without them there is no section.
    if (count < 4) {
      *error = 1;
      return;
    }
    M::copy(Q + 6, P0);
    M::copy(Q + 9, P1);
    double dv[3];
    M::difference(P0, P1, dv);
    const double ld = M::length(dv);
    // With ref_dir 1 the radius is kept and the centre moves; otherwise the centre is kept and the
    // radius is measured. For a distance of 5 and h = 4, the first puts P0 at 4 from P1 and the
    // second sets h to 5.
    if (ld > 1e-10) {
      if (d->ref_dir == 1)
        M::add_scaled(P1, h / ld, dv, P0);
      else
        h = ld;
    }
    double n[3], w[3];
    if (d->ref_dir == 1)
      M::copy(d->ref_vector, n);
    else
      M::scale(dv, 1.0 / h, n);
    M::difference(Q, P0, w);
    // Leaves the direction from the centre towards the first point that is normal to n. If nothing
    // remains, the first point lies along n from the centre and P2 has no direction.
    M::add_scaled(w, -M::dot(w, n), n, w);
    const double lw = M::length(w);
    if (lw < 1e-10) {
      *error = 1;
      return;
    }
    M::add_scaled(P0, (d->flip_side ? -h : h) / lw, w, P2);
    *orientation = d->section_side;
  } else {
    code = RadiusOnFaces(d, l, T, S, Q, count, h, c, tolerance, points, orientation, face_section);
  }
  if (code == 0) {
    if ((d->ref_dir != 0 && d->ref_dir != 1) || std::fabs(a) <= 1e-10) {
      // P3 must take P2 before the silhouette point overwrites it; in the other order both would
      // become the silhouette point.
      M::copy(P2, P3);
      // The silhouette curve's point, when the section has one.
      if (d->surface_pass && d->ref_dir > 1 && count >= 4) M::copy(Q + 9, P2);
    } else {
      // A negative angle is limited by the section's points. If no limit can be found the flange
      // continues at angle 0 instead of failing.
      if (a < 0.0) {
        int failed = 0;
        SFLANGE_limit_angle(&a, points, T, *orientation, &failed);
        if (failed) a = 0.0;
      }
      double e[3], third[3];
      M::difference(P2, P0, e);
      // Reversing the third axis by orientation reverses the sense in which a positive angle
      // turns, so one formula serves both sides of the section.
      M::scale(T, *orientation ? -1.0 : 1.0, third);
      Orientation frame;
      if (!FrameOf(e, third, frame)) {
        code = 1;
      } else {
        const double r = a * kDegree;
        double dir[3];
        // P3 is the point at distance h from P0, turned from P2 by the angle. For 30 degrees and h
        // = 2 it lies 1.732 along the frame's x and 1 along its y.
        M::scale(frame.x(), std::cos(r), dir);
        M::add_scaled(dir, std::sin(r), frame.y(), dir);
        M::add_scaled(P0, h, dir, P3);
      }
    }
  }
  if (code != 0) {
    if (face_section && *face_section) {
      // RadiusOnFaces may already have handed the curve out before the later steps failed, so it
      // is freed here and the caller receives null with the error.
      evcrvf(*face_section);
      *face_section = nullptr;
    }
    *error = code;
    return;
  }
  std::copy(points, points + 12, record);
  record[SFLANGE_SEC_radius] = h;
  // This is the angle in degrees after any limiting, which can differ from the law's value.
  record[SFLANGE_SEC_angle] = a;
  record[SFLANGE_SEC_length] = g;
}

// Returns the first curve in which the plane through P normal to n cuts the base faces, or the
// reference faces when on_ref is set. The caller owns it. Error 1 means there are no faces to cut,
// 2 that no curve came out.
OZ_CURVE_struct_s* SFLANGE_face_section_curve(SFLANGE_data_t* d, const double n[3], const double P[3], double h,
                                              double c, const double dir[3], int on_ref, double* tolerance,
                                              int* error) {
  *error = 0;
  // The section's extent grows with the radius and parent offset, so that the curve reaches past
  // the arc: h = 2 and c = 0.5 give 11. The added 1 keeps it positive for a zero radius.
  double e = 4.0 * (h + c) + 1.0;
  if (!d->base_faces || d->base_face_count < 1 || (on_ref && (!d->ref_faces || d->ref_face_count < 1))) {
    *error = 1;
    return nullptr;
  }
  const int* list = on_ref ? d->ref_faces : d->base_faces;
  const int count = on_ref ? d->ref_face_count : d->base_face_count;
  if (d->algorithm_version >= 77 && on_ref) {
    std::vector<int> surfaces;
    for (int i = 0; i < count; ++i) {
      int surf = 0;
      // A face whose surface cannot be had is left out of the distance query and still takes part
      // in the section.
      if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(list[i], &surf); }) == 0 && surf) surfaces.push_back(surf);
    }
    VX_range_o_s options = VX_range_o_m;
    options.o_t_version = 2;
    options.end = VX_range_end_c;
    // The kernel works in its own units: pxsfac[0] scales lengths on the way in and pxsfac[1]
    // scales the distance found on the way back. If the query fails, the extent stays as computed
    // from the radius.
    const VX_VECTOR_s at{P[0] * pxsfac[0], P[1] * pxsfac[0], P[2] * pxsfac[0]};
    int result = 0;
    VX_range_1_r_s range{};
    if (!surfaces.empty() &&
        Vorn::Error::KernelCode([&] {
          return VX_GEOM_range_array_vector(int(surfaces.size()), surfaces.data(), &at, &options, &result, &range);
        }) == 0 &&
        result == VX_range_result_found_c)
      e += range.distance * pxsfac[1];
  }
  Vorn::CurveFitVersionGuard version;
  version.RaiseTo(8);
  const int mode = d->flange_type == 1 ? 2 : 0;
  double rows[9] = {};
  Orientation frame{};
  double start[3];
  M::copy(P, start);
  if (FrameOf(dir, n, frame)) {
    frame.store(rows);
    // For type 1 the start point moves off P by the radius, to the side given by flip_side.
    // Without a valid frame it stays at P and the rows stay zero.
    if (mode == 2) M::add_scaled(P, d->flip_side ? h : -h, frame.y(), start);
  }
  std::vector<tag_t> faces(list, list + count);
  int made = 0;
  OZ_CURVE_struct_s** curves = nullptr;
  const int status = BSRF_cre_half_int_crv(n, P, mode, start, rows, e, count, faces.data(), 1, 0, tolerance, &made,
                                           &curves);
  OZ_CURVE_struct_s* first = made > 0 && curves ? curves[0] : nullptr;
  // One curve is kept. The others and the array holding them are freed here, and the first too if
  // the status reports failure.
  for (int i = 1; i < made; ++i) evcrvf(curves[i]);
  SM_free(curves);
  if (status != 0 || !first) {
    evcrvf(first);
    *error = 2;
    return nullptr;
  }
  return first;
}

// Finds the foot of point on the tube and returns the unit cross product of the two surface
// derivatives there. The sign follows the tube's parametrisation and is not turned towards the
// point. Returns 0 on success.
int SFLANGE_tube_normal_near(SFLANGE_data_t* d, const double point[3], double x, double normal[3]) {
  const BSURF_DATA* tube = d->tube_surface;
  if (!tube) return 1;
  // A record of a copy of the tube (the record takes its data over).
  BSURF_DATA* swapped = bs_rev_dir(tube, 3);
  // Reversing a second time undoes the first reversal, which leaves a separate surface that runs
  // like the tube while d->tube_surface stays untouched.
  BSURF_DATA* copy = swapped ? bs_rev_dir(swapped, 3) : nullptr;
  ev4350(swapped);
  SURF* surf = copy ? SURF_create_bsurf(copy) : nullptr;
  if (!surf) {
    // Without a surface record nobody has taken the copy over, so it is freed here; otherwise
    // evsrff frees it along with the record.
    ev4350(copy);
    return 1;
  }
  // The valid span of a B-spline direction runs from knot order - 1 to knot num_poles: order 4
  // with 6 poles gives knots 3 and 6.
  const double u0 = tube->knots_u[tube->order_u - 1], u1 = tube->knots_u[tube->num_poles_u];
  double best = 1e300, uv[2] = {u0, x};
  for (int i = 0; i < 20; ++i) {
    // Twenty samples, both ends included, seed the search in u, so that it does not settle on the
    // far side of the round tube. The second parameter starts at x unscaled, as
    // SFLANGE_create_tube keeps the tube over [0, 1].
    const double u = u0 + (u1 - u0) * i / 19.0;
    double p[3];
    if (ev4300(tube, u, x, 0, p) != 0) continue;
    const double dist = M::distance(p, point);
    if (dist < best) {
      best = dist;
      uv[0] = u;
    }
  }
  double foot[3], su[3], sv[3], n[3];
  int status = -1;
  const int rc = em0158(surf, point, uv, foot, su, sv, &status);
  evsrff(surf);
  if (rc != 0 || status != 1) return 1;
  M::cross(su, sv, n);
  return M::unit(n, 1e-12, normal) ? 0 : 1;
}

int SFLANGE_eval_fit_point(SFLANGE_data_t* d, double x, double point[3], double tangent[3]) {
  double R = d->radius;
  if (d->radius_law_id) {
    if (d->flange_type != 0) {
      // Beside a parent or on its own spine the law is evaluated relative to a curve; type 0 maps
      // x onto the used range directly. R matters for the arc-centre and flange-start modes, since
      // the section modes find their own radius.
      const OZ_CURVE_struct_s* along = d->spine_curve ? d->spine_curve : d->parent_curve;
      const double range[2] = {0.0, 1.0};
      double out[4] = {0.0, 0.0, 0.0, 0.0};
      SFLANGE_eval_law_on_curve(d->curves[0], along ? along : d->curves[0], d->radius_law_id, range, 0, x, out);
      R = out[0];
    } else {
      R = RadiusLawAt(d->radius_law_id, (1.0 - x) * d->used_range[0] + x * d->used_range[1]);
    }
  }
  switch (d->fit_mode) {
    case SFLANGE_FIT_parent_offset: {
      double P0[3], P1[3], t[3], u[3];
      if (!AtFraction(d->curves[0], x, P0, t)) return 1;
      if (d->algorithm_version >= 40) {
        // From version 40 the second point is found in the plane normal to the first curve, so the
        // two curves need not run at the same rate; earlier records compare equal fractions.
        if (!M::unit(t, 1e-10, u) || !PlaneCut(d->curves[1], u, P0, CurveStart(d->curves[1]), P1)) return 1;
      } else if (!AtFraction(d->curves[1], x, P1, nullptr)) {
        return 1;
      }
      const double dist = M::distance(P1, P0);
      if (dist < 1e-10) {
        M::copy(P0, point);
      } else {
        double v[3];
        M::difference(P1, P0, v);
        const double o = ParentOffset(d, x);
        // Moves from the first curve towards the second by the parent's offset, or away from it
        // with flip_side. An offset of 3.5 over a distance of 7 stops half way.
        M::add_scaled(P0, (d->flip_side ? -o : o) / dist, v, point);
      }
      M::copy(t, tangent);
      return 0;
    }
    case SFLANGE_FIT_arc_centre: {
      double P0[3], P1[3], P2[3], t[3];
      if (!AtFraction(d->curves[0], x, P0, t) || !AtFraction(d->curves[1], x, P1, nullptr) ||
          !AtFraction(d->curves[2], x, P2, nullptr))
        return 1;
      M::copy(P0, point);
      M::copy(t, tangent);
      const double m = M::distance(P2, P0);
      // A chord of no length or one longer than the diameter fits no circle of radius R, so the
      // point stays on the first curve and the fit goes on.
      if (m < 1e-10 || m > 2.0 * R + 1e-10) return 0;
      double mid[3], chord[3], w[3];
      M::sum(P0, P2, mid);
      M::scale(mid, 0.5, mid);
      M::difference(P2, P0, chord);
      M::scale(chord, 1.0 / m, chord);
      M::difference(mid, P1, w);
      // P1 lies on the arc's side of the chord, so the part of w normal to the chord points to the
      // opposite side, where the centre is.
      M::add_scaled(w, -M::dot(w, chord), chord, w);
      // This is the squared distance from chord to centre: R = 5 and a chord of 6 give 25 - 9 =
      // 16, so the centre lies 4 from the chord's middle.
      const double lw = M::length(w), rest = R * R - 0.25 * m * m;
      if (lw >= 1e-10 && rest > 1e-10) M::add_scaled(mid, std::sqrt(rest) / lw, w, point);
      return 0;
    }
    case SFLANGE_FIT_flange_start: {
      const double c = d->flange_type != 0 ? ParentOffset(d, x) : 0.0;
      double pts[9], t[3], u[3], dir[3];
      if (!AtFraction(d->curves[0], x, pts, t) || !M::unit(t, 1e-10, u) ||
          !PlaneCut(d->curves[1], u, pts, CurveStart(d->curves[1]), pts + 3) ||
          !PlaneCut(d->curves[2], u, pts, CurveStart(d->curves[2]), pts + 6))
        return 1;
      double q1[3];
      M::difference(pts + 3, pts, q1);
      if (!M::unit(q1, 1e-10, dir)) return 1;
      int code = 0;
      // The section function takes the tolerance by pointer, so it gets a copy and the record's
      // own value cannot change.
      double tol = d->distance_tol;
      Vorn::CurveRecord section(SFLANGE_face_section_curve(d, u, pts, R, c, dir, 1, &tol, &code));
      if (!section) return 1;
      const int rc = d->flange_type == 0 || d->algorithm_version < 77
                         ? SFLANGE_tangent_point_iterative(section.get(), R, d->distance_tol, pts)
                         : SFLANGE_tangent_point(section.get(), pts);
      if (rc != 0) return 1;
      // The tangent point takes the place of the third point, so the cut with the third curve
      // serves as input alone.
      M::copy(pts + 6, point);
      M::copy(t, tangent);
      return 0;
    }
    case SFLANGE_FIT_centre:
    case SFLANGE_FIT_touch:
    case SFLANGE_FIT_side: {
      const int type = d->flange_type;
      const OZ_CURVE_struct_s* spine = d->spine_curve ? d->spine_curve : d->curves[type == 2 ? 2 : 0];
      double limits[2], e[6];
      if (!spine || evcrvp(spine, limits) != 0 ||
          evcrve(spine, 1, (1.0 - x) * d->used_range[0] + x * d->used_range[1], e) != 0)
        return 1;
      double T[3];
      if (!M::unit(e + 3, 1e-10, T)) return 1;
      // The section input points: the chosen slot's cut by the spine's
      // normal plane (every slot's beside a parent, whose sections read
      // the centre and base curves too), or the spine point itself.
      double Q[12];
      int count = 1;
      M::copy(e, Q);
      if (d->spine_curve) {
        if (type == 1) {
          // Q has room for four points, hence the cap.
          count = std::min(d->curve_count, 4);
          for (int i = 0; i < count; ++i)
            if (!PlaneCut(d->curves[i], T, e, CurveStart(d->curves[i]), Q + 3 * i)) return 1;
        } else {
          const OZ_CURVE_struct_s* slot = d->curves[type == 2 ? 2 : 0];
          if (!PlaneCut(slot, T, e, CurveStart(slot), Q)) return 1;
        }
      }
      double record[SFLANGE_SEC_size];
      int orientation = 0, code = 0;
      // A flange on a spine of its own takes its sections as one on its faces.
      if (type == 2) d->flange_type = 0;
      // As type 0 the section reads its single point from Q with no parent offset; as type 2
      // RadiusOnFaces would ask for three points and refuse.
      SFLANGE_section_points(d, x, T, e, Q, count, d->distance_tol, record, &orientation, nullptr, &code);
      // The type is put back before the code is tested, so a failed section does not leave the
      // record changed.
      d->flange_type = type;
      if (code != 0) return code;
      const int at = d->fit_mode == SFLANGE_FIT_centre ? 0 : d->fit_mode == SFLANGE_FIT_touch ? 3 : 6;
      M::copy(record + at, point);
      M::copy(e + 3, tangent);
      return 0;
    }
    default:
      return -1;
  }
}

// With derivatives 0 no slopes are written, with 1 those at the two ends, and with other values
// one per point. The return value and status carry the same code, and a user abort gives -1.
int SFLANGE_fit_points_cb(void* data, const double range[2], int number, int derivatives, double* points,
                          double* derivs, int* status) {
  auto* d = static_cast<SFLANGE_data_t*>(data);
  const double step = number < 2 ? 0.0 : (range[1] - range[0]) / (number - 1);
  for (int i = 0; i < number; ++i) {
    if (ABORT_ask_flag_status()) {
      ABORT_clear_abort();
      *status = -1;
      return -1;
    }
    // The last parameter is taken from the range itself, because adding up rounded steps could
    // miss it slightly.
    const double t = i == number - 1 && number > 1 ? range[1] : range[0] + step * i;
    double tangent[3];
    if (const int rc = SFLANGE_eval_fit_point(d, t, points + 3 * i, tangent)) {
      *status = rc;
      return rc;
    }
    const bool end = i == 0 || i == number - 1;
    if (!derivs || derivatives == 0 || (derivatives == 1 && !end)) continue;
    // Near the end the step goes backwards so that the evaluation stays within the curves: t = 1
    // is compared with 0.999999.
    const double dt = t >= 0.999 ? -1e-6 : 1e-6;
    double q[3];
    if (const int rc = SFLANGE_eval_fit_point(d, t + dt, q, tangent)) {
      *status = rc;
      return rc;
    }
    // In the ends-only case derivs has two slots, so the last point writes to offset 3 and not to
    // 3 * i.
    double* out = derivatives == 1 ? derivs + (i == 0 ? 0 : 3) : derivs + 3 * i;
    // The slope is a difference of fitted points, because the tangent returned by the evaluation
    // belongs to the guiding curve and has another length.
    for (int k = 0; k < 3; ++k) out[k] = (q[k] - points[3 * i + k]) / dt;
  }
  *status = 0;
  return 0;
}

// Returns a curve the caller owns, or null with a code. It overwrites fit_mode and spine_range,
// and used_range too unless curves_valid is set, so callers that need their fit_mode save it
// first.
BCURVE_DATA* SFLANGE_fit_section_curve(SFLANGE_data_t* d, int mode, int* error) {
  *error = 0;
  if (d->curve_count < 1) {
    *error = 6;
    return nullptr;
  }
  if (d->distance_tol < 1e-10) {
    *error = 7;
    return nullptr;
  }
  // Modes -3 and -2 fit through the radius curves in place of slots 0 to 2.
  OZ_CURVE_struct_s* saved[3] = {d->curves[0], d->curves[1], d->curves[2]};
  const bool replaced = mode == SFLANGE_FIT_flange_start || mode == SFLANGE_FIT_arc_centre;
  if (replaced) {
    BCURVE_DATA* order[3] = {d->start_curve, d->apex_curve, d->end_curve};
    // The arc-centre evaluation takes its chord from slots 0 and 2 and the side from slot 1, so
    // the apex curve has to come first and the start curve second.
    if (mode == SFLANGE_FIT_arc_centre) std::swap(order[0], order[1]);
    for (int i = 0; i < 3; ++i) d->curves[i] = order[i] ? ev09p1(order[i]) : nullptr;
  }
  auto put_back = [&] {
    if (!replaced) return;
    for (int i = 0; i < 3; ++i) {
      // Only the record is freed, since its B-curve still belongs to the start, apex or end curve.
      ev0951(d->curves[i]);
      d->curves[i] = saved[i];
    }
  };
  if (mode == SFLANGE_FIT_parent_offset || !d->spine_curve) {
    if (!d->curves[0] || evcrvp(d->curves[0], d->spine_range) != 0) {
      put_back();
      *error = 8;
      return nullptr;
    }
    if (!d->curves_valid) std::copy(d->spine_range, d->spine_range + 2, d->used_range);
  } else {
    evcrvp(d->spine_curve, d->spine_range);
    if (!d->curves_valid) {
      // The part of the spine covered by the first curve becomes the used range, so the fit does
      // not run past the curve's ends.
      const OZ_CURVE_struct_s* chain[1] = {d->curves[0]};
      double range[2];
      if (!chain[0] || spine_limits_1(1, chain, d->spine_curve, 2, range) != 0) {
        put_back();
        *error = 7;
        return nullptr;
      }
      std::copy(range, range + 2, d->used_range);
    }
  }
  d->fit_mode = mode;
  const double range[2] = {0.0, 1.0};
  const double tolerances[2] = {d->distance_tol, d->angle_tol};
  const bool tangents = mode == SFLANGE_FIT_flange_start || (mode == SFLANGE_FIT_parent_offset && d->algorithm_version >= 40);
  BCURVE_DATA* fitted = nullptr;
  int status = 0;
  Vorn::Error::CatchPolicy policy;
  policy.passes = Vorn::Error::passes_severe;
  // Errors caught here come back as a number, so the borrowed slots are put back before the result
  // is judged.
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    fitted = tangents ? BSRF_crvfit_t(d, SFLANGE_fit_points_cb, range, tolerances, 1, 800, &status)
                      : BSRF_crvfit_p(d, SFLANGE_fit_points_cb, range, tolerances, 1, 800, &status);
  }, policy);
  put_back();
  if (status != 0 || raised != 0 || !fitted) {
    ev0952(fitted);
    *error = 8;
    return nullptr;
  }
  return fitted;
}

}  // extern "C"
