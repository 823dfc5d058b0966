// Shape parameters of a section from its two ends, the Hermite end
// magnitudes, and surface sections along a direction.

#include "surfaces/styled/blend/stybld_end_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundry/errors.h"
#include "foundry/types.h"
#include "numerics/bcdf.h"
#include "numerics/dgeom_curve.h"
#include "numerics/dgeom_section.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bridge_makers.h"
#include "vxengine/vx.h"

namespace stybld_end {

using namespace Vorn::Math;

// Serves both as the shortest usable length and as the smallest usable determinant in
// STYBLD_normal_curvature.
constexpr double kDegenerate = 1e-10;

// Tangent magnitude per chord length of a depth, and its inverse.
double F(double depth) { return depth >= 0.5 ? (depth - 0.5) * 4.0 + 1.0 : 2.0 * depth; }
// The two branches meet at magnitude 1, depth 0.5. A magnitude of 3 gives 2 * 0.25 + 0.5 = 1.0; a
// magnitude of 0.5 first gives 0.375, which is below 0.5, so the result is 0.5 / 2 = 0.25.
double G(double rho) {
  const double g = (rho - 1.0) * 0.25 + 0.5;
  return g >= 0.5 ? g : rho / 2.0;
}

// Depth and skew of tangent ends (lengths t0, t1 over the chord a).
void TangentShape(double t0, double t1, double a, double out[2]) {
  // First supposes that the start carries the plain depth and the end the skew. With t0 = a and t1
  // = 2a, the depth is 0.5 and the skew 1.0.
  double depth = G(t0 / a), skew = 0.5 * t1 / (F(depth) * a);
  const double m = F(depth) * a;
  double m0 = m, m1 = m;
  if (skew < 0.5) m0 = m * (1.0 + 2.0 * (0.5 - skew));
  if (skew > 0.5) m1 = m * (1.0 + 2.0 * (skew - 0.5));
  // Rebuilds both lengths from the guess and keeps it only if they match. With t0 = 2a and t1 = a,
  // the guess is depth 0.75 and skew 0.25, which rebuilds t0 as 3a. The roles are then swapped,
  // giving depth 0.5 and skew 0.
  if (!(std::fabs(m0 - t0) < 1e-5 && std::fabs(m1 - t1) < 1e-5)) {
    depth = G(t1 / a);
    skew = 0.5 - (t0 / (F(depth) * a) - 1.0) * 0.5;
  }
  out[0] = depth;
  out[1] = skew;
}

// Depth and skew of curvature ends; 0, 1 (no real skew) or the soft
// magnitudes' status.
int CurvatureShape(const double* p0, const double* p1, double t0, double t1, double out[2]) {
  double m0 = 0.0, m1 = 0.0;
  int status = 0;
  bc_soft_magnitude(p0, p1, 3, 1, 1, &m0, &m1, &status);
  if (status != 0) return status;
  const double k0 = 4.0 * m0 / t0, k1 = 4.0 * m1 / t1;
  // These are the coefficients of k1 * (r + 0.5)^2 = k0 * (1.5 - r)^2, solved for the skew r.
  // Equal k0 and k1 make A zero and r = 0.5.
  const double A = k1 - k0, B = 3.0 * k0 + k1, C = 0.25 * k1 - 2.25 * k0;
  double r = 0.0;
  // A nearly zero A would make the division by 2A blow up, so the equation is then solved as a
  // linear one.
  if (std::fabs(A) >= 1e-9) {
    const double D = B * B - 4.0 * A * C;
    if (D < 0.0) return 1;
    r = (std::sqrt(D) - B) / (2.0 * A);
    if (r < 0.0) r = (-B - std::sqrt(D)) / (2.0 * A);
  } else if (std::fabs(B) >= 1e-9) {
    r = -C / B;
  } else {
    return 1;
  }
  // The bracket equals (r + 0.5)^2, so with k0 = k1 = 4 and r = 0.5 the depth is sqrt(1 / 4) =
  // 0.5.
  out[0] = std::sqrt((r * r + r + 0.25) / k0);
  out[1] = r;
  return 0;
}

}  // namespace stybld_end

extern "C" {

// Each end record holds the point, then the first derivative, then the second, three doubles
// apiece; the second is read only with curvature on. The outputs are written only on success.
int STYCORNER_get_hermite_end_magnitudes(const double* start, const double* end, int curvature, double* m0,
                                         double* m1) {
  using namespace stybld_end;
  if (!start || !end || !m0 || !m1) return -2;
  const double points[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  BCDF_s* df = BCDF_create_df_from_pts(points, 2, 3, curvature ? 6 : 4, nullptr);
  if (!df) return -2;
  // The data fit runs over [0, 1] by chord length: its natural end slopes
  // are as long as the chord, along the records' tangents.
  const double chord = distance(start, end);
  // Failures inside the loop are kept in result instead of returned, so that the fit structure is
  // still freed below.
  int result = 0;
  for (int e = 0; e < 2 && result == 0; ++e) {
    const double* record = e == 0 ? start : end;
    double slope[3];
    // Only the direction of the given tangent counts; its own length is replaced by the chord.
    if (!unit(record + 3, kDegenerate, slope)) {
      result = -2;
      break;
    }
    scale(slope, chord, slope);
    BCDF_change_slope(df, e, slope);
    if (curvature) {
      double kv[3], k = 0.0;
      // An end whose curvature cannot be computed is treated as straight, and the fit goes on.
      if (DGEOM_crv_curvature(record + 3, record + 6, kv, &k) != 0) std::fill(kv, kv + 3, 0.0);
      BCDF_change_curvature(df, e, kv);
    }
  }
  double s0[3] = {0, 0, 0}, s1[3] = {0, 0, 0};
  // The calls run left to right and stop at the first failure: the data is checked, the slopes are
  // updated, and only then are they read back.
  if (result == 0 && (BCDF_check_defining_data(df) != 0 || BCDF_update_slopes(df) != 0 ||
                      BCDF_copy_single_3d_slope(df, 0, s0) != 0 || BCDF_copy_single_3d_slope(df, 1, s1) != 0))
    result = -2;
  BCDF_free_structure(df);
  if (result != 0) return result;
  *m0 = length(s0);
  *m1 = length(s1);
  return 0;
}

// Either output may be null and is then skipped. Results are gathered in locals and copied at the
// end, so a failure in one part leaves both outputs untouched. A nonzero code from the curvature
// case is passed on as it is.
int STYBLD_end_point_shape_params_ext(double* p0, double* p1, int order, double* shape, double* magnitudes) {
  using namespace stybld_end;
  // The limits below are written as negated comparisons so that a NaN length is turned away too.
  const double a = distance(p0, p1), t0 = length(p0 + 3), t1 = length(p1 + 3);
  // Coincident ends or a vanishing tangent leave nothing to measure by.
  if (!(a >= kDegenerate) || !(t0 >= kDegenerate) || !(t1 >= kDegenerate)) return -2;
  double s[2] = {0.0, 0.0}, m[2] = {0.0, 0.0};
  if (shape) {
    if (order <= 1) {
      TangentShape(t0, t1, a, s);
    } else if (const int code = CurvatureShape(p0, p1, t0, t1, s)) {
      return code;
    }
  }
  if (magnitudes) {
    double b0 = 0.0, b1 = 0.0;
    // From order 2 upwards the curvature takes part; order 1 and below use tangents only.
    const int k = std::min(order - 1, 2);
    if (STYCORNER_get_hermite_end_magnitudes(p0, p1, k > 0, &b0, &b1) != 0) return -2;
    // A magnitude is the ratio of the actual tangent length to the natural one: 30 against a
    // natural 20 gives 1.5. A vanishing natural length gives 0 instead of a division by it.
    m[0] = std::fabs(b0) > kDegenerate ? t0 / b0 : 0.0;
    m[1] = std::fabs(b1) > kDegenerate ? t1 / b1 : 0.0;
  }
  if (shape) std::copy(s, s + 2, shape);
  if (magnitudes) std::copy(m, m + 2, magnitudes);
  return 0;
}

int STYBLD_edge_end_shape_params(uint32_t edge, int reverse, int order, double* shape, double* magnitudes) {
  using namespace stybld_end;
  using Vorn::Error::KernelCode;
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{0.0, 0.0};
  logical sense = 1;
  if (KernelCode([&] {
        return VX_EDGE_ask_geometry(static_cast<int>(edge), 1, &curve, &curve_class, ends, &interval, &sense);
      }) != 0 || curve == 0)
    return -2;
  // At least the first derivative is needed for a tangent, and p has room for no more than three.
  // The clamp affects only this evaluation; the order is handed on unchanged.
  const int n = std::clamp(order, 1, 3);
  double records[2][12] = {};
  for (int e = 0; e < 2; ++e) {
    VX_VECTOR_s p[4];
    const double t = e == 0 ? interval.low : interval.high;
    if (KernelCode([&] { return VX_CURVE_eval(curve, t, n, p); }) != 0) return -2;
    for (int d = 0; d <= n; ++d) {
      // Point and derivatives take the same factor, so the ratio of tangent length to chord does
      // not depend on it.
      records[e][3 * d] = p[d].x * pxsfac[1];
      records[e][3 * d + 1] = p[d].y * pxsfac[1];
      records[e][3 * d + 2] = p[d].z * pxsfac[1];
    }
  }
  // A reversed request on an edge whose sense is also reversed cancels out and keeps the curve's
  // order.
  const bool reversed = (reverse != 0) != (sense == 0);
  if (shape) {
    double a[12], b[12];
    // Depth and skew depend on which end comes first, so the records are exchanged before
    // measuring. The magnitudes below are one per end and are simply swapped afterwards.
    std::copy(records[reversed ? 1 : 0], records[reversed ? 1 : 0] + 12, a);
    std::copy(records[reversed ? 0 : 1], records[reversed ? 0 : 1] + 12, b);
    if (STYBLD_end_point_shape_params_ext(a, b, order, shape, nullptr) != 0) return -2;
  }
  if (magnitudes) {
    double m[2];
    if (STYBLD_end_point_shape_params_ext(records[0], records[1], order, nullptr, m) != 0) return -2;
    if (reversed) std::swap(m[0], m[1]);
    std::copy(m, m + 2, magnitudes);
  }
  return 0;
}

int STYBLD_surf_direction_derivs(double* const surface_data, double* const direction, double* const normal, int order,
                                 double* const out) {
  using namespace stybld_end;
  // The output needs room for 3 * (k + 1) doubles: order 2 fills 9, and order 5 is cut to 3 and
  // fills 12.
  const int k = order < 0 ? 0 : order > 3 ? 3 : order;
  std::memset(out, 0, sizeof(double) * 3 * (k + 1));
  copy(surface_data, out);
  if (k == 0) return 0;
  // The section plane holds the normal and the direction; both the
  // direction and the plane normal are made unit in place.
  double m[3];
  cross(normal, direction, m);
  // A direction parallel to the normal gives a zero cross product and returns -2. By then the
  // output already holds the point followed by zeros.
  if (!unit(direction, kDegenerate, direction) || !unit(m, kDegenerate, m)) return -2;
  return DGEOM_compute_sectional_geometric_deriv(surface_data, direction, m, k, out);
}

// Uses normal and direction as given, without making them unit: a direction twice as long yields
// four times the value.
int STYBLD_normal_curvature(const STYBLD_wall_point_s* wall, const double* normal, const double* direction,
                            double* kappa) {
  using namespace stybld_end;
  const double* pa = wall->derivs;
  const double* pb = wall->derivs + 3;
  const double e = dot(pa, pa), f = dot(pa, pb), g = dot(pb, pb);
  const double gram = e * g - f * f;
  // The determinant vanishes when the two surface tangents are parallel or one is zero; kappa is
  // then left unwritten.
  if (std::fabs(gram) < kDegenerate) return -2;
  const double ra = dot(pa, direction), rb = dot(pb, direction);
  // Solves for the direction as a * pa + b * pb; a part of it off the tangent plane drops out.
  // With pa = (2, 0, 0), pb = (0, 1, 0) and direction (1, 0, 0), the determinant is 4, a is 2 / 4
  // = 0.5 and b is 0. The second derivatives are then weighted by a*a, 2ab and b*b.
  const double a = (ra * g - rb * f) / gram, b = (rb * e - ra * f) / gram;
  *kappa = a * a * dot(normal, wall->derivs + 6) + 2.0 * a * b * dot(normal, wall->derivs + 9) +
           b * b * dot(normal, wall->derivs + 12);
  return 0;
}

}  // extern "C"
