// The Dupin indicatrix of a face at a point: the curvature conic of the
// surface there, scaled for display, and its local frame.

#include <cmath>
#include <cstring>
#include <utility>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_internal.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "ode_tracing/ode_internal.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "reckon/surface_analysis.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Builds the curve or curves that show how a surface bends at a face point, together with a local
// frame there. The entry point resets its outputs, has the surface analysed, turns the normal to
// the face's side and passes the principal directions and curvatures to the curve maker. That
// chooses a line, circle, ellipse or pair of hyperbola branches by the kind of point. Errors are
// raised inside guarded blocks and become return codes, and holders keep the new curves until the
// work has succeeded.
void dupin_identity(MTX4_s* m) {
  std::memset(m, 0, sizeof(*m));
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0;
}

// The branch of a hyperbola with unit axes and sizes s1, s2 ends where its
// tangent comes within 2.4 degrees of the asymptote.
double dupin_branch_limit(double s1, double s2) {
  // On a branch (s1 cosh t, s2 sinh t) the tangent has slope (s2 / s1) coth t, which falls towards
  // the asymptote's s2 / s1 as t grows. Setting that slope to tan(stop) and solving gives t. For
  // s1 = s2 the stop is 47.4 degrees, coth is about 1.087 and the limit about 1.59.
  const double beta = std::atan2(s2, s1), stop = beta + 2.4 * kDegree;
  // The tangent is vertical at the vertex, so a stop angle of 90 degrees or more leaves no stretch
  // to draw; the caller raises on the 0.
  if (stop >= 0.5 * kPi) return 0.0;
  const double coth = (s1 / s2) * std::tan(stop);
  return coth > 1.0 ? std::atanh(1.0 / coth) : 0.0;
}

}  // namespace

// The other branch: the same record with its first axis negated.
static OZ_CURVE_struct_s* optcrv_copy_conic_with_negated_axis(const OZ_CURVE_struct_s* c) {
  if (!c) return nullptr;
  const auto* k = static_cast<const EVC_conic_s*>(c->data);
  double axis1[3];
  scale(k->axis1, -1.0, axis1);
  // range holds a start and an extent, not two ends: a branch from -g to g has {-g, 2g}, and the
  // sum restores g.
  return EVC_create_conic(EVC_CONIC_HYPERBOLA, k->centre, axis1, k->axis2, k->size1, k->size2, c->range[0],
                          c->range[0] + c->range[1]);
}

namespace {

// The first hyperbola branch again as the conic through its ends and middle
// with its end tangents, in the xy plane; replaces the record in place.
void dupin_refit_hyperbola(optcrv::Curve& branch, double g, const double* tols) {
  // a and b take a point followed by the first derivative there, so the tangents start at index 3.
  // Parameter 0 is the middle only because the branch was made from -g to g.
  double a[6], b[6], m[3], ta[3], tb[3];
  evcrve(branch.get(), 1, -g, a);
  evcrve(branch.get(), 1, g, b);
  evcrve(branch.get(), 0, 0.0, m);
  VEC3_unitize(a + 3, 1e-10, nullptr, ta);
  VEC3_unitize(b + 3, 1e-10, nullptr, tb);
  const Vorn::Math::Point2 P0{a[0], a[1]}, P2{b[0], b[1]}, P{m[0], m[1]};
  const Vorn::Math::Vector2 T0{ta[0], ta[1]}, T2{tb[0], tb[1]};
  optcrv::Curve conic;
  optcrv::BCurveData bcurve;
  MTX3_s csys;
  int status = 0;
  const int rc = OPTCRV_create_conic_from_3_pts_and_2_tans_2d(&P0, &T0, &P2, &T2, &P, tols, conic.out(), bcurve.out(),
                                                              &csys, &status);
  if (rc >= 1 || !conic) OPTCRV_RAISE("The call to OPTCRV_create_conic_from_3_pts_and_2_tans_2d failed.");
  // Assigned only once the fit has succeeded; a raise above leaves the old branch in its holder.
  branch = std::move(conic);
}

}  // namespace

// Returns 0 when done, 1 on failure and -1 when k1 is within the threshold tols[2], in which case
// nothing is written. tols[3] scales the drawing.
static int optcrv_cre_dupin_indicatrix_curves(const double P[3], const double N[3], double W[3], int type,
                                              const double D1[3], const double D2[3], double k1, double k2,
                                              const double* tols, MTX4_s* frame, MTX4_s* inverse,
                                              OZ_CURVE_struct_s** first, OZ_CURVE_struct_s** second) {
  const double thr = tols[2], s = tols[3];
  if (std::fabs(k1) <= thr) return -1;
  optcrv::Curve one, two;
  const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    const double r1 = 1.0 / std::sqrt(std::fabs(k1));
    // The huge value stands for an infinite radius and avoids dividing by zero; the line case
    // below does not use it.
    const double r2 = std::fabs(k2) <= thr ? 1e19 : 1.0 / std::sqrt(std::fabs(k2));
    const double* axis = nullptr;
    double y_axis[3];
    if (std::fabs(k2) <= thr || type == EVM_POINT_PARABOLIC) {
      double a[3], b[3];
      for (int i = 0; i < 3; ++i) {
        // The line runs along D2 at a distance s * r1 from P. With k1 = 0.25 and s = 1, r1 is 2,
        // so it lies 2 away and reaches 4 to either side.
        a[i] = P[i] + s * r1 * D1[i] - 2.0 * s * r1 * D2[i];
        b[i] = P[i] + s * r1 * D1[i] + 2.0 * s * r1 * D2[i];
      }
      one.reset(EVC_create_line(a, b));
      axis = D1;
    } else if (type == EVM_POINT_UMBILIC) {
      double x[3];
      // A circle has no preferred axis: W is used if it is set, otherwise any direction
      // perpendicular to the normal, and the choice is written back to W.
      if (dot(W, W) > 1e-20) {
        VEC3_unitize(W, 1e-10, nullptr, x);
      } else {
        VEC3_ask_perpendicular(N, x);
        VEC3_unitize(x, 1e-10, nullptr, x);
      }
      copy(x, W);
      cross(N, x, y_axis);
      VEC3_unitize(y_axis, 1e-10, nullptr, y_axis);
      one.reset(EVC_create_arc(P, x, y_axis, s * r2, 0.0, 2.0 * kPi));
      axis = y_axis;
    } else if (type == EVM_POINT_ELLIPTIC) {
      // Each size must stay with its own direction: s * r2 with D2 and s * r1 with D1.
      one.reset(EVC_create_conic(EVC_CONIC_ELLIPSE, P, D2, D1, s * r2, s * r1, 0.0, 2.0 * kPi));
      axis = D1;
    } else if (type == EVM_POINT_HYPERBOLIC) {
      const double g = dupin_branch_limit(s * r1, s * r2);
      if (!(g > 0.0)) OPTCRV_RAISE("The hyperbola has no branch to draw.");
      one.reset(EVC_create_conic(EVC_CONIC_HYPERBOLA, P, D1, D2, s * r1, s * r2, -g, g));
      // The copy reads the conic data of the first branch, so it has to be made before the refit
      // can replace that record.
      two.reset(optcrv_copy_conic_with_negated_axis(one.get()));
      if (EVM_hide_logical_req(false)) dupin_refit_hyperbola(one, g, tols);
      axis = D1;
    } else {
      // Any other kind ends without a curve and still counts as success, with the frames as the
      // caller set them.
      return;
    }
    if (!one) OPTCRV_RAISE("The indicatrix curve could not be made.");
    arcspl::local_csys_from_x(P, axis, N, frame, inverse);
  }, {.reports = Vorn::Error::reports_none});
  if (code != 0) return 1;
  *first = one.release();
  *second = two.release();
  return 0;
}

extern "C" {

int OPTCRV_create_dupin(const double* tols, const Point3* point, tag_t face, int* kind, MTX4_s* frame,
                        MTX4_s* frame_inverse, OPTCRV_dupin_output_s* output, OZ_CURVE_struct_s** first,
                        OZ_CURVE_struct_s** second) {
  // The outputs are set before anything can fail, so an early failure leaves identity frames and
  // null curves.
  dupin_identity(frame);
  dupin_identity(frame_inverse);
  *first = *second = nullptr;
  *kind = 0;
  if (output) std::memset(output, 0, sizeof(*output));
  const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    int kernel_face = 0, status = 0;
    EVM_surf_eval_data_s e{};
    double k[2], d[6], duv[4];
    EVM_analyze_surf_locally(0, 0, static_cast<int>(face), xyz(*point), tols, &kernel_face, &e, kind, k, d, duv,
                             &status);
    if (status > 0) OPTCRV_RAISE("The call to EVM_analyze_surf_locally failed.");
    // A flat point is a success without curves; kind tells the caller why.
    if (*kind == EVM_POINT_FLAT) return;
    int surf = 0;
    logical along = true;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_oriented_surf(kernel_face, &surf, &along); }) != 0)
      OPTCRV_RAISE("The call to VX_FACE_ask_oriented_surf failed.");
    double n[3];
    copy(e.normal, n);
    // The evaluated normal belongs to the surface, so it is reversed where the face runs against
    // it.
    if (!along) scale(n, -1.0, n);
    if (output) {
      copy(d, output->principal_dir_1);
      copy(d + 3, output->principal_dir_2);
      output->principal_curv_1 = k[0];
      output->principal_curv_2 = k[1];
      copy(n, output->surface_normal);
    }
    double w[3] = {0.0, 0.0, 0.0};
    // Only a positive code is an error. A -1 passes as success with null curves and identity
    // frames.
    if (optcrv_cre_dupin_indicatrix_curves(e.point, n, w, *kind, d, d + 3, k[0], k[1], tols, frame, frame_inverse,
                                           first, second) > 0)
      OPTCRV_RAISE("The call to optcrv_cre_dupin_indicatrix_curves failed.");
  }, {.reports = Vorn::Error::reports_none});
  return code != 0 ? 1 : 0;
}

}  // extern "C"
