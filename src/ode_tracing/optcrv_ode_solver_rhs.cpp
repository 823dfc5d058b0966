// Right-hand sides of the trajectory types and their orientation.

#include <cmath>
#include <cstring>

#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/projection.h"
#include "reckon/surface_analysis.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

constexpr double kRhsFlipCos = -0.866025403;  // a turn of more than 150 degrees

// These are the caller's output pointers, bundled so the evaluators can pass them on; nothing here
// is owned. OPTCRV_odeva presets inside, end_flag and status, and the evaluators write them only
// to report something.
struct RhsOut {
  double* dy;
  evalsurf_s* surface;
  evalcurv_s* curve;
  OPTCRV_ode_domain_point_s* point;
  int* inside;
  int* end_flag;
  int* status;
};

// A circular arc whose axes are its radius long and square, as
// EVC_create_arc stores them, evaluated to the second derivative in closed
// form, term for term as evcrve does; false for any other curve.
bool rhs_radius_arc(const OZ_CURVE_struct_s* curve, double t, double e[9]) {
  if (!curve || curve->type != OZ_CURVE_ARC || !curve->data) return false;
  const EVC_arc_s a = *static_cast<const EVC_arc_s*>(curve->data);
  // The tolerance scales with the squared radius, so large and small arcs are judged alike. A
  // radius of 2 allows the squared axis lengths to differ from 4 by 4e-14.
  const double r2 = a.radius * a.radius, tol = 1e-14 * r2;
  if (!(a.radius > 0.0 && std::fabs(dot(a.x_axis, a.x_axis) - r2) <= tol &&
        std::fabs(dot(a.y_axis, a.y_axis) - r2) <= tol && std::fabs(dot(a.x_axis, a.y_axis)) <= tol))
    return false;
  const double c = std::cos(t), s = std::sin(t);
  // The result is built in a local array and copied at the end, so e is written only on success.
  double out[9];
  for (int i = 0; i < 3; ++i) {
    out[i] = a.centre[i] + c * a.x_axis[i] + s * a.y_axis[i];
    out[3 + i] = -s * a.x_axis[i] + c * a.y_axis[i];
    out[6 + i] = -c * a.x_axis[i] + -s * a.y_axis[i];
  }
  std::memcpy(e, out, sizeof out);
  return true;
}

// The order of the five entries matters, because the surface analysis receives them as one bare
// array.
void rhs_tols(const OPTCRV_ode_defining_data_s* r, double tols[5]) {
  tols[0] = r->dist_tol;
  tols[1] = r->angle_tol;
  tols[2] = r->sing_tol;
  tols[3] = r->abs_tol;
  tols[4] = r->rel_tol;
}

// Evaluates the face's surface at (u, v) with the complementary data (all
// of it, or the fundamental forms only); false after a failure.
bool rhs_eval_surface(const OPTCRV_ode_defining_data_s* r, double u, double v, bool all, evalsurf_s* s) {
  if (!eval_surface(static_cast<int>(r->surface), u, v, s)) return false;
  return EVM_eval_surf_complementary(all ? 1 : 0, 1, all ? 1 : 0, 0, as_eval(s)) == 0;
}

double cf(const evalsurf_s* s, int entry) { return comp_of(s)[entry]; }

// (du, dv) of a direction (a, -b) made of unit 3D speed.
void rhs_unit_speed(const evalsurf_s* s, double a, double b, double d[2]) {
  // The squared 3D length of a su - b sv is E a² - 2F ab + G b². With E = 4, F = 0, G = 1 and (a,
  // b) = (1, 0) the length is 2, so d becomes (0.5, 0) and the 3D speed is 1. The caller must make
  // sure that a and b are not both zero, as l is a divisor.
  const double E = cf(s, EVM_SC_E), F = cf(s, EVM_SC_F), G = cf(s, EVM_SC_G);
  const double l = std::sqrt(std::fabs(E * a * a - 2.0 * F * a * b + G * b * b));
  d[0] = a / l;
  d[1] = -b / l;
}

// The null direction of d(q) = a du + b dv... in the family's fallbacks:
// (first, -second) normalised when both are not negligible, a parameter
// line otherwise.
void rhs_null_direction(const evalsurf_s* s, double first, double second, double first_tol, double second_tol,
                        double d[2]) {
  // A vanishing first gives the v line and a vanishing second gives the u line. If both vanish,
  // the u line is taken as well, so d always gets a direction and rhs_unit_speed is not called
  // with a zero pair.
  const bool f = std::fabs(first) > first_tol, g = std::fabs(second) > second_tol;
  if (f && g) {
    rhs_unit_speed(s, first, second, d);
  } else if (g) {  // only the first vanishes
    d[0] = 0.0;
    d[1] = 1.0 / cf(s, EVM_SC_SPEED_V);
  } else {
    d[0] = 1.0 / cf(s, EVM_SC_SPEED_U);
    d[1] = 0.0;
  }
}

void rhs_fill_face_point(const evalsurf_s* s, const double d[2], double t, int domain, evalcurv_s* c,
                         OPTCRV_ode_domain_point_s* p) {
  // The 3D tangent follows from the chain rule, du su + dv sv. d2 and deriv2 are not touched here;
  // the geodesic fills them in itself afterwards.
  c->t = t;
  copy(s->point, c->point);
  for (int i = 0; i < 3; ++i) c->d1[i] = d[0] * s->su[i] + d[1] * s->sv[i];
  p->domain = domain;
  p->t = t;
  p->param[0] = s->u;
  p->param[1] = s->v;
  p->deriv[0] = d[0];
  p->deriv[1] = d[1];
}

// The derivative vector, the 3D tangent and the parameter direction have to turn together, or
// later comparisons with the reference direction would contradict the integrated state. The
// position and parameters stay as they are.
void rhs_negate(int n, double* dy, evalcurv_s* c, OPTCRV_ode_domain_point_s* p, bool second) {
  for (int i = 0; i < n; ++i) dy[i] = -dy[i];
  for (int i = 0; i < 3; ++i) c->d1[i] = -c->d1[i];
  if (second)
    for (int i = 0; i < 3; ++i) c->d2[i] = -c->d2[i];
  p->deriv[0] = -p->deriv[0];
  p->deriv[1] = -p->deriv[1];
  if (second) {
    p->deriv2[0] = -p->deriv2[0];
    p->deriv2[1] = -p->deriv2[1];
  }
}

void rhs_set_reference(OPTCRV_direction_info_s* dir, const evalcurv_s* c, const OPTCRV_ode_domain_point_s* p) {
  copy(c->point, dir->ref_pt);
  dir->ref_dir[0] = p->deriv[0];
  dir->ref_dir[1] = p->deriv[1];
}

// Orientation of a face trajectory after its direction (dy[0], dy[1]) and
// tangent were computed. second: the geodesic's second derivatives follow.
void rhs_orient_face(const OPTCRV_ode_defining_data_s* r, const OPTCRV_ode_start_position_s* start,
                     OPTCRV_direction_info_s* dir, int n, const RhsOut& o, bool second) {
  // Orientation 0 means undecided, 10 and -10 are requests for the first evaluation, and 1 and -1
  // are settled. The first evaluation turns the unsettled codes into 1 or -1 and stores the
  // reference; later ones only apply the sign and check for a flip.
  const int orientation = dir->orientation;
  bool just_set = false;
  if (orientation == 0) {
    // The side stays 1 unless the domain edge test changes it. An answer of -1 means that the
    // computed direction has to be reversed, and the same value becomes the settled orientation.
    int side = 1;
    OPTCRV__ask_side_of_domain_edge(start, r->n_domain_pts, r->domain_pts, o.dy, &side);
    if (side == -1) rhs_negate(n, o.dy, o.curve, o.point, second);
    dir->orientation = side;
    rhs_set_reference(dir, o.curve, o.point);
    just_set = true;
  } else if (orientation == -1) {
    rhs_negate(n, o.dy, o.curve, o.point, second);
  } else if (orientation == 10 || orientation == -10) {
    // Dividing by 10 settles the code, so 10 becomes 1 and -10 becomes -1, and the next evaluation
    // takes the ordinary path.
    dir->orientation = orientation / 10;
    if (orientation == -10) rhs_negate(n, o.dy, o.curve, o.point, false);
    rhs_set_reference(dir, o.curve, o.point);
    just_set = true;
  }
  // A reference stored a moment ago equals the current direction, so comparing the two would tell
  // nothing.
  if (just_set || (dir->orientation != 1 && dir->orientation != -1)) return;
  // The direction of a curvature or asymptotic line has no natural sign, and the evaluator may
  // return the opposite one at a neighbouring point. With the reference (1, 0), a direction of
  // (-0.9, 0.1) has a cosine of about -0.99 and is reversed, while (-0.5, 1) has about -0.45 and
  // is kept. Directions of almost zero length are not compared.
  const double lr = norm2(dir->ref_dir), ln = norm2(o.point->deriv);
  if (lr > 1e-10 && ln > 1e-10 &&
      (dir->ref_dir[0] * o.point->deriv[0] + dir->ref_dir[1] * o.point->deriv[1]) / (lr * ln) < kRhsFlipCos)
    rhs_negate(n, o.dy, o.curve, o.point, second);
}

// Inside again near a side of the face box that the point crosses while
// the parameter lines are principal lines.
bool rhs_box_side_inside(const OPTCRV_ode_defining_data_s* r, const evalsurf_s* s, const double d[2]) {
  if (r->domain_pts) return false;
  const double su = cf(s, EVM_SC_SPEED_U), sv = cf(s, EVM_SC_SPEED_V);
  // Both parameter lines need a usable speed, since the speeds are divisors below. F and M near
  // zero mean that the parameter lines are orthogonal and are lines of curvature.
  if (!(su > 1e-10 && sv > 1e-10) || std::fabs(cf(s, EVM_SC_F)) > 1e-10 || std::fabs(cf(s, EVM_SC_M)) > 1e-10)
    return false;
  VX_UVBOX_s b{};
  // A kernel failure here simply means that the exception does not apply, and the point stays
  // outside.
  if (!kernel_ok([&] { return VX_FACE_find_uvbox(static_cast<int>(r->face), &b); })) return false;
  const double* x = b.param;
  const double u = s->u, v = s->v;
  // The movement is mainly along v, so the sides of low and high v are the ones being crossed. A
  // near tie goes to this case.
  if (std::fabs(d[1]) >= std::fabs(d[0]) - 1e-10) {
    // Dividing by the speed turns the 3D tolerance into a parameter tolerance: 1e-5 at a speed of
    // 10 allows 1e-6 in v.
    const double tol = r->dist_tol / sv;
    return u >= x[0] && u <= x[2] && (std::fabs(v - x[1]) <= tol || std::fabs(v - x[3]) <= tol);
  }
  const double tol = r->dist_tol / su;
  return v >= x[1] && v <= x[3] && (std::fabs(u - x[0]) <= tol || std::fabs(u - x[2]) <= tol);
}

void rhs_domain_test(const OPTCRV_ode_defining_data_s* r, const evalsurf_s* s, const double d[2], bool box_rule,
                     const RhsOut& o) {
  // A failed classification ends the trajectory just as an outside one does, but only a real
  // outside answer can be overruled by the box side rule. Boundary points count as inside.
  const int position = position_of(r->face, s->u, s->v);
  if (position != OPTCRV_POS_OUTSIDE && position != OPTCRV_POS_FAILED) return;
  if (box_rule && position == OPTCRV_POS_OUTSIDE && rhs_box_side_inside(r, s, d)) return;
  *o.inside = 0;
  *o.end_flag = 1;
}

// A kernel failure inside an evaluator, ended without a report, is status 99.
template <class Body>
void rhs_guarded(const RhsOut& o, Body&& body) {
  // A return inside the body leaves only the body, so every caller has to test the status before
  // using its results. A status set before the failure is kept; 99 fills in only where none was
  // set.
  if (Vorn::Error::report_and_continue(__FILE__, __LINE__, std::forward<Body>(body),
                                       {.reports = Vorn::Error::reports_none}) != 0 &&
      *o.status == 0)
    *o.status = 99;
}

void rhs_lines_of_curvature(OPTCRV_ode_defining_data_s* r, int type, const OPTCRV_ode_start_position_s* start,
                            const double* y, OPTCRV_direction_info_s* dir, double t, const RhsOut& o) {
  evalsurf_s& s = *o.surface;
  double d[2] = {0, 0};
  rhs_guarded(o, [&] {
    if (!rhs_eval_surface(r, y[0], y[1], true, &s)) {
      *o.status = 99;
      return;
    }
    double tols[5], k[2], d3[6], duv[4];
    rhs_tols(r, tols);
    int kind = 0, failure = 0;
    EVM_analyze_surf_locally_2(as_eval(&s), 12, tols, &kind, k, d3, duv, &failure);
    if (failure > 0) {
      *o.status = 99;
      return;
    }
    // Principal directions are not determined at flat points, so the evaluation stops with -2. The
    // comparison covers every kind from EVM_POINT_FLAT upwards and thus depends on the order of
    // those constants.
    if (kind >= EVM_POINT_FLAT) {
      *o.status = -2;
      return;
    }
    if (type != OPTCRV_TRAJ_MIN_CURVATURE && type != OPTCRV_TRAJ_MAX_CURVATURE) {
      *o.status = 2;
      return;
    }
    // duv holds two parameter directions one after the other, the maximum curvature direction in
    // entries 0 and 1 and the minimum one in entries 2 and 3.
    const int i = type == OPTCRV_TRAJ_MIN_CURVATURE ? 1 : 0;
    d[0] = duv[2 * i];
    d[1] = duv[2 * i + 1];
  });
  // After a failure or a singular point the derivatives stay at the zeros that OPTCRV_odeva wrote,
  // and the orientation is not settled.
  if (*o.status != 0) return;
  o.dy[0] = d[0];
  o.dy[1] = d[1];
  rhs_fill_face_point(&s, d, t, r->domain, o.curve, o.point);
  rhs_orient_face(r, start, dir, 2, o, false);
  rhs_domain_test(r, &s, o.point->deriv, true, o);
}

void rhs_asymptotic_lines(OPTCRV_ode_defining_data_s* r, int type, const OPTCRV_ode_start_position_s* start,
                          const double* y, OPTCRV_direction_info_s* dir, double t, const RhsOut& o) {
  evalsurf_s& s = *o.surface;
  double d[2] = {0, 0};
  rhs_guarded(o, [&] {
    if (!rhs_eval_surface(r, y[0], y[1], true, &s)) {
      *o.status = 99;
      return;
    }
    double tols[5], k[2], d3[6], duv[4], a[3], b[3], auv[2], buv[2];
    rhs_tols(r, tols);
    int kind = 0, failure = 0;
    EVM_analyze_surf_locally_2(as_eval(&s), 0, tols, &kind, k, d3, duv, &failure);
    if (failure > 0) {
      *o.status = 99;
      return;
    }
    // Real asymptotic directions exist only where the Gaussian curvature is zero or negative.
    // Elsewhere the line cannot go on, so end_flag is raised together with the status.
    if (kind != EVM_POINT_PARABOLIC && kind != EVM_POINT_HYPERBOLIC) {
      *o.status = -2;
      *o.end_flag = 1;
      return;
    }
    if (EVM_eval_surface_asymptotes(as_eval(&s), tols, kind, a, b, auv, buv) != 0) {
      *o.status = 99;
      return;
    }
    // The two asymptotic families are told apart only by which of the two solutions is taken here,
    // so the orientation step must not switch between them; it changes just the sign.
    const double* chosen = type == OPTCRV_TRAJ_ASYMPTOTIC_1 ? auv : buv;
    d[0] = chosen[0];
    d[1] = chosen[1];
  });
  if (*o.status != 0) return;
  o.dy[0] = d[0];
  o.dy[1] = d[1];
  rhs_fill_face_point(&s, d, t, r->domain, o.curve, o.point);
  rhs_orient_face(r, start, dir, 2, o, false);
  rhs_domain_test(r, &s, o.point->deriv, true, o);
}

void rhs_highlight_lines(OPTCRV_ode_defining_data_s* r, int type, const OPTCRV_ode_start_position_s* start,
                         const double* y, OPTCRV_direction_info_s* dir, double t, const RhsOut& o) {
  evalsurf_s& s = *o.surface;
  double d[2] = {0, 0};
  rhs_guarded(o, [&] {
    if (!rhs_eval_surface(r, y[0], y[1], true, &s)) {
      *o.status = 99;
      return;
    }
    const double* w = r->direction;
    if (type == OPTCRV_TRAJ_HIGHLIGHT_V || type == OPTCRV_TRAJ_HIGHLIGHT_U) {
      const bool v_variant = type == OPTCRV_TRAJ_HIGHLIGHT_V;
      // For the V variant, h and g are the v and u derivatives of dot(w, sv); for the U variant,
      // those of dot(w, su). The direction (h, -g) therefore keeps that product constant to first
      // order, because g h - h g = 0.
      double h = dot(w, v_variant ? s.svv : s.suv), g = dot(w, v_variant ? s.suv : s.suu);
      // The mixed derivative suv gets the wider tolerance of 1e-4 in both variants, and the pure
      // second derivative gets 1e-10. This is why the two tolerances swap places.
      const double h_tol = v_variant ? 1e-10 : 1e-4, g_tol = v_variant ? 1e-4 : 1e-10;
      if (std::fabs(h) < h_tol) h = 0.0;
      if (std::fabs(g) < g_tol) g = 0.0;
      // Setting small values to exactly zero above makes these comparisons with 0.0 valid. When
      // both are zero, the last branch follows the u line.
      if (h != 0.0 && g != 0.0) {
        rhs_unit_speed(&s, h, g, d);
      } else if (g != 0.0) {
        d[0] = 0.0;
        d[1] = 1.0 / cf(&s, EVM_SC_SPEED_V);
      } else {
        d[0] = 1.0 / cf(&s, EVM_SC_SPEED_U);
        d[1] = 0.0;
      }
      return;
    }
    const double c = std::cos(r->angle_tol * kDegree);
    // A and B pair w with the v and u derivatives of the normal, so the direction (A, -B) keeps
    // dot(w, normal) constant to first order.
    double A = dot(w, comp_of(&s) + EVM_SC_NV), B = dot(w, comp_of(&s) + EVM_SC_NU);
    // Where the normal is within angle_tol degrees of w or of its opposite, the direction from A
    // and B is discarded in favour of the local analysis below. At 0.5 degrees the limit c is
    // about 0.99996.
    if (std::fabs(dot(w, normal_of(&s))) > c) A = B = 0.0;
    if (std::fabs(A) > 1e-10 || std::fabs(B) > 1e-10) {
      rhs_null_direction(&s, A, B, 1e-10, 1e-10, d);
      return;
    }
    double tols[5], k[2], d3[6], duv[4];
    rhs_tols(r, tols);
    int kind = 0, failure = 0;
    EVM_analyze_surf_locally_2(as_eval(&s), 12, tols, &kind, k, d3, duv, &failure);
    if (failure > 0) {
      *o.status = 99;
      return;
    }
    // The fallback needs one principal curvature to be negligible. If k[1] exceeds sing_tol there
    // is no such flat direction, and the trajectory ends here.
    if (std::fabs(k[1]) > r->sing_tol) {
      *o.status = -2;
      *o.end_flag = 1;
      return;
    }
    // The direction (M, -L) satisfies L du + M dv = 0. With one principal curvature near zero,
    // this is the direction in which the surface does not bend.
    rhs_null_direction(&s, cf(&s, EVM_SC_M), cf(&s, EVM_SC_L), 1e-10, 1e-10, d);
  });
  if (*o.status != 0) return;
  o.dy[0] = d[0];
  o.dy[1] = d[1];
  rhs_fill_face_point(&s, d, t, r->domain, o.curve, o.point);
  rhs_orient_face(r, start, dir, 2, o, false);
  rhs_domain_test(r, &s, o.point->deriv, false, o);
}

// Initial (u', v') of a geodesic: the initial 3D direction projected onto
// the tangent plane.
void rhs_geodesic_setup(OPTCRV_ode_defining_data_s* r, const OPTCRV_init_data_s* init, double* y, const RhsOut& o) {
  evalsurf_s& s = *o.surface;
  rhs_guarded(o, [&] {
    if (!rhs_eval_surface(r, y[0], y[1], false, &s)) {
      *o.status = 99;
      return;
    }
    const double* w = init->init_values;
    const double E = cf(&s, EVM_SC_E), F = cf(&s, EVM_SC_F), G = cf(&s, EVM_SC_G), W = cf(&s, EVM_SC_AREA);
    const double ws = dot(w, s.su), wt = dot(w, s.sv);
    // This solves the two equations of the tangent plane for u' and v', taking the squared area
    // entry as E G - F². With E = 4, F = 0, G = 1, an area of 2, ws = 2 and wt = 0, it gives u' =
    // 0.5 and v' = 0. The speed is not normalised, and the result goes into the caller's state
    // vector.
    y[2] = (ws * G - F * wt) / (W * W);
    y[3] = (wt * E - F * ws) / (W * W);
  });
}

void rhs_geodesic(OPTCRV_ode_defining_data_s* r, const OPTCRV_ode_start_position_s* start, const double* y,
                  OPTCRV_direction_info_s* dir, double t, const RhsOut& o) {
  evalsurf_s& s = *o.surface;
  const int code = VORN_REPORT_AND_CONTINUE({
    if (!rhs_eval_surface(r, y[0], y[1], true, &s)) {
      *o.status = 99;
      OPTCRV_RAISE("The call to VX_SURF_eval_with_normal failed.");
    }
  }) != 0;
  // A failed surface evaluation has already set 99 and keeps it. Anything else that raised is
  // reported as 1.
  if (code != 0) {
    if (*o.status != 99) *o.status = 1;
    return;
  }
  const double p = y[2], q = y[3];
  const double* g = comp_of(&s) + EVM_SC_GAMMA;  // u of uu, uv, vv; v of uu, uv, vv
  // This is the geodesic equation with the Christoffel symbols, written as a first-order system:
  // the derivatives of u and v are p and q, and those of p and q are upp and vpp. Where all
  // symbols are zero, u and v change at constant rates.
  const double upp = -(g[0] * p * p + 2.0 * g[1] * p * q + g[2] * q * q);
  const double vpp = -(g[3] * p * p + 2.0 * g[4] * p * q + g[5] * q * q);
  o.dy[0] = p;
  o.dy[1] = q;
  o.dy[2] = upp;
  o.dy[3] = vpp;
  const double d[2] = {p, q};
  rhs_fill_face_point(&s, d, t, r->domain, o.curve, o.point);
  // The second derivative in space needs the accelerations upp and vpp as well as the second-order
  // surface terms.
  for (int i = 0; i < 3; ++i)
    o.curve->d2[i] = p * p * s.suu[i] + 2.0 * p * q * s.suv[i] + q * q * s.svv[i] + upp * s.su[i] + vpp * s.sv[i];
  o.point->deriv2[0] = upp;
  o.point->deriv2[1] = vpp;
  rhs_orient_face(r, start, dir, 4, o, true);
  rhs_domain_test(r, &s, o.point->deriv, false, o);
}

void rhs_on_curve(OPTCRV_ode_defining_data_s* r, int type, double t, double* y, OPTCRV_direction_info_s* dir,
                  const RhsOut& o) {
  // Reaching an end within 1e-10 while travelling towards it sets only end_flag, 1 for the start
  // and 2 for the end; going past it also clears inside. With t_end = 1 and orientation 1, t = 1
  // gives end_flag 2 with inside still 1, while t = 1.1 clears inside. An orientation that is not
  // settled skips these tests.
  const int code = VORN_REPORT_AND_CONTINUE({
    const int orientation = dir->orientation;
    if (orientation == -1 && std::fabs(t - r->t_start) <= 1e-10) *o.end_flag = 1;
    else if (orientation == 1 && std::fabs(t - r->t_end) <= 1e-10) *o.end_flag = 2;
    else if (orientation == -1 && t < r->t_start) *o.inside = 0, *o.end_flag = 1;
    else if (orientation == 1 && t > r->t_end) *o.inside = 0, *o.end_flag = 2;
    double e[9];
    if (!rhs_radius_arc(r->curve, t, e) && evcrve(r->curve, 2, t, e) != 0)
      OPTCRV_RAISE("The call to evcrve failed.");
    if (std::fabs(t - r->t_start) <= 1e-10 && r->discrete_curve) {
      int slot = -1, at = 0;
      OPTCRV_curvsamp_locate_parm(r->discrete_curve, t, nullptr, 1e-10, &slot, &at);
      // The derivatives on the two sides of a corner differ, and the curve is entered on the side
      // of increasing t. They are therefore taken 1e-8 further on.
      if (at == 1 && slot >= 0 && r->discrete_curve->breaks[slot] == OPTCRV_BREAK_CORNER) {
        double right[9];
        if (evcrve(r->curve, 2, t + 1e-8, right) != 0) OPTCRV_RAISE("The call to evcrve failed.");
        // The position still comes from the sampled corner, so the trajectory starts exactly there
        // and not at the shifted parameter.
        copy(xyz(r->discrete_curve->points[slot]), e);
        std::memcpy(e + 3, right + 3, 6 * sizeof(double));
      }
    }
    evalcurv_s& c = *o.curve;
    c.t = t;
    copy(e, c.point);
    copy(e + 3, c.d1);
    copy(e + 6, c.d2);
    OPTCRV_ode_domain_point_s& p = *o.point;
    p.domain = r->domain;
    p.t = t;
    p.param[0] = t;
    p.param[1] = 0.0;
    p.deriv[0] = 1.0;
    p.deriv[1] = 0.0;
    // The inline unit() answers as VEC3_unitize does, bit for bit, without
    // the call; its length is the one VEC3_unitize reports.
    double T[3];
    const double dd = dot(c.d1, c.d1), speed = is_unit_square(dd) ? 1.0 : std::sqrt(dd);
    if (unit(c.d1, 1e-10, T) && speed >= 1e-10) {
      // T is unit already: the part of y across it, unitised.
      double proj[3];
      // The part of y along the tangent is removed at every evaluation and y itself is rewritten.
      // This keeps the transported vector perpendicular to the curve despite integration error,
      // and means the caller's state may change here.
      const double along = dot(y, T);
      for (int i = 0; i < 3; ++i) proj[i] = y[i] - along * T[i];
      if (type == OPTCRV_TRAJ_TRANSPORT_UNIT) {
        double l = 0.0, u[3];
        // If almost nothing is left across the tangent, the unit type still needs a unit vector
        // and takes some perpendicular to T. The other types go to zero in that case.
        if (VEC3_unitize(proj, 1e-10, &l, u) == 0 && l >= 1e-10) copy(u, y);
        else VEC3_ask_perpendicular(T, y);
      } else if (!unit(proj, 1e-10, y)) {
        y[0] = y[1] = y[2] = 0.0;
      }
      // A vector transported without twist changes only along T, at the rate -dot(d2, y) / speed.
      // On a circle of radius 2 with y pointing to the centre, dot(d2, y) and the speed are both
      // 2, so dy = -T.
      const double f = -dot(c.d2, y) / speed;
      scale(T, f, o.dy);
    }
    bool just_set = false;
    if (orientation == 0) {
      copy(c.point, dir->ref_pt);
      // The start point is tested first, so a closed curve whose ends coincide is followed
      // forwards. A point near neither end also goes forwards.
      if (distance(c.point, r->start_pt) <= r->dist_tol) {
        dir->orientation = 1;
        p.param[0] = r->t_start;
      } else if (distance(c.point, r->end_pt) <= r->dist_tol) {
        dir->orientation = -1;
        p.param[0] = r->t_end;
      } else {
        dir->orientation = 1;
      }
      just_set = true;
    } else if (orientation == 10 || orientation == -10) {
      dir->orientation = orientation / 10;
      copy(c.point, dir->ref_pt);
      just_set = true;
    }
    if (dir->orientation == -1) {
      // The sense is applied after orientation has been settled above, so a first evaluation that
      // chose the end point is reversed at once.
      for (int i = 0; i < 3; ++i) o.dy[i] = -o.dy[i], c.d1[i] = -c.d1[i];
      p.deriv[0] = -p.deriv[0];
    }
    if (just_set) {
      // The reference is stored after the sign change, so it holds the direction actually
      // travelled.
      dir->ref_dir[0] = p.deriv[0];
      dir->ref_dir[1] = 0.0;
      dir->ref_param[0] = t;
      dir->ref_param[1] = 0.0;
    }
  }) != 0;
  // An exception that set no status becomes 1, and a status set earlier is kept.
  if (code != 0 && *o.status == 0) *o.status = 1;
}

}  // namespace

extern "C" {

// The type selects the evaluator: 0 to 2 run on a curve, the rest on a face. Besides filling dy
// and the point records, a call can change y and dir, so the first evaluation of a trajectory is
// not interchangeable with later ones. surface may be null; the other pointers tested at the top
// may not.
void OPTCRV_odeva(OPTCRV_ode_defining_data_s* r, int type, const OPTCRV_init_data_s* init,
                  const OPTCRV_ode_start_position_s* start, double t, int n, double* y, OPTCRV_direction_info_s* dir,
                  double* dy, evalsurf_s* surface, evalcurv_s* curve, OPTCRV_ode_domain_point_s* point, int* inside,
                  int* end_flag, int* status) {
  if (!r || !y || !dir || !dy || !curve || !point) OPTCRV_RAISE("Unexpected input.");
  // The zeros stand as the result whenever an evaluator stops early.
  for (int i = 0; i < n; ++i) dy[i] = 0.0;
  *inside = 1;
  *end_flag = 0;
  *status = 0;
  if (type < 0 || (type > 2 && type < OPTCRV_TRAJ_GEODESIC) || type > OPTCRV_TRAJ_ASYMPTOTIC_2)
    OPTCRV_RAISE("The trajectory type is not recognizable.");
  const RhsOut o{dy, surface, curve, point, inside, end_flag, status};
  if (type <= 2) {
    rhs_on_curve(r, type, t, y, dir, o);
    return;
  }
  if (r->face == 0) {
    *status = 1;
    return;
  }
  // Parameters that have run away to this size are reported as 100 before the surface is evaluated
  // there.
  if (std::fabs(y[0]) > 1e19 || std::fabs(y[1]) > 1e19) {
    *status = 100;
    return;
  }
  evalsurf_s local{};
  RhsOut face_out = o;
  // The face evaluators write to the surface record without testing it, so a caller that passes
  // null gets a local one that is dropped on return.
  if (!face_out.surface) face_out.surface = &local;
  switch (type) {
    case OPTCRV_TRAJ_GEODESIC:
      // An unsettled orientation marks the first evaluation. Only then are u' and v' derived from
      // the initial direction; the evaluation that follows settles the orientation, so later calls
      // keep the integrated values.
      if (dir->orientation != 1 && dir->orientation != -1) rhs_geodesic_setup(r, init, y, face_out);
      if (*status == 0) rhs_geodesic(r, start, y, dir, t, face_out);
      break;
    case OPTCRV_TRAJ_MIN_CURVATURE:
    case OPTCRV_TRAJ_MAX_CURVATURE:
      rhs_lines_of_curvature(r, type, start, y, dir, t, face_out);
      break;
    case OPTCRV_TRAJ_ASYMPTOTIC_1:
    case OPTCRV_TRAJ_ASYMPTOTIC_2:
      rhs_asymptotic_lines(r, type, start, y, dir, t, face_out);
      break;
    default:
      rhs_highlight_lines(r, type, start, y, dir, t, face_out);
      break;
  }
  const int s = *status;
  // Positive codes other than 99 and 100, and 999 for a geodesic, are merged into 3, so the 2 or 1
  // of a face evaluator arrives as 3. Zero and negative codes such as -2 pass through, and the
  // returns further up skip this step.
  if (s > 0 && s != 99 && s != 100 && !(type == OPTCRV_TRAJ_GEODESIC && s == 999)) *status = 3;
}

}  // extern "C"
