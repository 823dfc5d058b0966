// The conic from two end points with their tangents and a shoulder point,
// with its rational quadratic B-curve and local frame.

#include <algorithm>
#include <cmath>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "ode_tracing/ode_internal.h"
#include "reckon/bcurve_ops.h"

using namespace optcrv;
using namespace Vorn::Math;
using Vorn::Math::Point2;
using Vorn::Math::Vector2;

namespace {

// One plain pair serves for points and vectors alike, so sums such as X + sigma * (a + bb) need no
// conversion between Point2 and Vector2. Nothing marks a value as position or direction; the code
// using it has to keep them apart.
struct ConicV {
  double x, y;
};
ConicV conic_v(const Point2& p) { return {p.x, p.y}; }
ConicV conic_v(const Vector2& v) { return {v.x, v.y}; }
ConicV operator-(ConicV a, ConicV b) { return {a.x - b.x, a.y - b.y}; }
ConicV operator+(ConicV a, ConicV b) { return {a.x + b.x, a.y + b.y}; }
ConicV operator*(double s, ConicV a) { return {s * a.x, s * a.y}; }
double conic_dot(ConicV a, ConicV b) { return a.x * b.x + a.y * b.y; }
double conic_len(ConicV a) { return std::hypot(a.x, a.y); }
// Raises for a vector shorter than 1e-10 instead of returning a zero direction, so it has to be
// called inside a reporting block, as the conic construction does.
ConicV conic_unit(ConicV a) {
  double in[2] = {a.x, a.y}, out[2] = {0, 0}, l = 0.0;
  if (VEC2_unitize(in, 1e-10, &l, out) != 0 || l < 1e-10) OPTCRV_RAISE("A vector is unexpectedly zero.");
  return {out[0], out[1]};
}
Point3 conic_p3(ConicV a) { return {a.x, a.y, 0.0}; }

// The inverse of a 2D frame with orthonormal axes (rows x axis, y axis,
// origin): it takes points to their coordinates in the frame.
MTX3_s conic_frame_inverse(const MTX3_s& frame) {
  const double* m = frame.m;
  const double ox = m[6], oy = m[7];
  // Transposing the axes inverts them because they are orthonormal, which also holds when the y
  // axis is mirrored. The last row is minus the origin's projections on the axes. With origin (2,
  // 3), x axis (0, 1) and y axis (-1, 0), the point (2, 5) maps to (2, 0).
  return {{m[0], m[3], 0.0, m[1], m[4], 0.0, -(ox * m[0] + oy * m[1]), -(ox * m[3] + oy * m[4]), 1.0}};
}

}  // namespace

// The image of a point under a 2D frame matrix (rows x axis, y axis, origin).
static void optcrv_map_pt_by_mtx3_2d(const Point2* point, const double matrix[9], Point2* result) {
  const double x = point->x, y = point->y;
  result->x = x * matrix[0] + y * matrix[3] + matrix[6];
  result->y = x * matrix[1] + y * matrix[4] + matrix[7];
}

extern "C" {

// The axis is stored as given, so it must already have unit length for conic_frame_inverse to undo
// the frame. The y axis is x turned a quarter counter-clockwise when right_handed is 1 and
// clockwise otherwise: for axis (0, 1) it is (-1, 0) or (1, 0).
void OPTCRV_cre_local_csys_2d(const Point2* origin, const Vector2* axis, int right_handed, MTX3_s* m) {
  const double ax = axis->x, ay = axis->y;
  const double yx = right_handed == 1 ? -ay : ay, yy = right_handed == 1 ? ax : -ax;
  const double v[9] = {ax, ay, 0.0, yx, yy, 0.0, origin->x, origin->y, 1.0};
  std::copy(v, v + 9, m->m);
}

void OPTCRV_cre_bcurve_of_conic_seg(const Point3* P0, const Point3* P1, const Point3* P2, double w0, double w1,
                                    double w2, int reverse, double min_length, BCURVE_DATA** bcurve) {
  *bcurve = nullptr;
  // A control polygon shorter than min_length yields no curve and no error: bcurve stays null, so
  // a caller that needs the curve has to test for it.
  if (distance(*P0, *P1) + distance(*P1, *P2) < min_length) return;
  Vorn::PoolArray<double> knots(static_cast<double*>(SM_alloc(6 * sizeof(double))));
  Vorn::PoolArray<double> poles(static_cast<double*>(SM_alloc(12 * sizeof(double))));
  // Triple knots at 0 and 1 leave a single quadratic piece that starts at P0 and ends at P2.
  const double k[6] = {0, 0, 0, 1, 1, 1};
  std::copy(k, k + 6, knots.get());
  const Point3* p[3] = {P0, P1, P2};
  const double w[3] = {w0, w1, w2};
  for (int i = 0; i < 3; ++i) {
    // The end poles stay as given, the middle one is weighted.
    const double f = i == 1 ? w[i] : 1.0;
    // Poles are homogeneous, with the coordinates already multiplied by the weight. P1 = (3, 1, 0)
    // with w1 = 2 is stored as (6, 2, 0, 2).
    poles[4 * i] = p[i]->x * f;
    poles[4 * i + 1] = p[i]->y * f;
    poles[4 * i + 2] = p[i]->z * f;
    poles[4 * i + 3] = w[i];
  }
  *bcurve = BCEV_from_nurb(3, 3, knots.get(), poles.get());
  // Without a record the two holders still own the arrays and free them on this return; releasing
  // them before the test would leak both.
  if (!*bcurve) return;
  // The record holds the arrays now.
  knots.release();
  poles.release();
  if (reverse) bc_rev_dir(*bcurve);
}

// Weights of A, B and C that sum to 1 and reproduce P. Returns 0 on success, 1 when the
// collinearity test answers 2, 2 when the three points are collinear but P is off their line, and
// 3 when the equations cannot be solved. After a nonzero return coords holds thirds, not a result.
// status carries the collinearity answer, not the return code.
int OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(const Point2* P, const Point2* A, const Point2* B, const Point2* C,
                                               const double* tols, double coords[3], int* status) {
  *status = 0;
  coords[0] = coords[1] = coords[2] = 1.0 / 3.0;
  const ConicV a = conic_v(*A), b = conic_v(*B), c = conic_v(*C), p = conic_v(*P);
  const ConicV u = a - b, v = c - b, w = p - b;
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pc[2] = {c.x, c.y}, pp[2] = {p.x, p.y};
  int side = 0;
  const int answer = ARC_SPLINE_ask_3pts_collinearity_2d(pa, pb, pc, 1, tols, &side);
  *status = answer;
  if (answer == 2) return 1;
  auto collinear = [&](const double* x, const double* y) {
    int s = 0;
    return ARC_SPLINE_ask_3pts_collinearity_2d(x, pp, y, 1, tols, &s) == 1;
  };
  if (answer == 1) {
    // On one line the triangle has no area and the general system would be singular. The order
    // selects the two points that span the line; P is expressed by these two and the third point
    // gets weight 0.
    const int order = ARC_SPLINE_re_order_3pts_2d(pa, pc, pb, tols ? tols[0] : 1e-10);
    if (order == 1) {
      if (!collinear(pb, pa)) return 2;
      // The share of A is the projection of P - B on A - B. With B = (0, 0), A = (4, 0) and P =
      // (1, 0) it is 4 / 16 = 0.25, leaving 0.75 for B.
      coords[0] = conic_dot(w, u) / conic_dot(u, u), coords[1] = 1.0 - coords[0], coords[2] = 0.0;
    } else if (order == 2) {
      if (!collinear(pb, pc)) return 2;
      coords[2] = conic_dot(w, v) / conic_dot(v, v), coords[1] = 1.0 - coords[2], coords[0] = 0.0;
    } else {
      if (!collinear(pa, pc)) return 2;
      // Here A and C span the line, so the projection is measured from A and B drops out.
      const ConicV ca = c - a;
      coords[1] = 0.0, coords[2] = conic_dot(ca, p - a) / conic_dot(ca, ca), coords[0] = 1.0 - coords[2];
    }
    return 0;
  }
  // Normal equations of w = x0 * u + x1 * v, padded with a unit row to fit the 3x3 solver. For B =
  // (0, 0), A = (2, 0), C = (0, 2) and P = (0.5, 0.5) both diagonal terms are 4 and both right
  // sides 1, which gives the weights 0.25, 0.5, 0.25.
  const double m[9] = {conic_dot(u, u), conic_dot(u, v), 0.0, conic_dot(u, v), conic_dot(v, v), 0.0, 0.0, 0.0, 1.0};
  const double rhs[3] = {conic_dot(w, u), conic_dot(w, v), 0.0};
  double x[3] = {0, 0, 0};
  if (SOLVE_solve_3equations(m, rhs, x) != 0) return 3;
  coords[0] = x[0], coords[2] = x[1], coords[1] = 1.0 - x[0] - x[1];
  return 0;
}

// Returns 1 after a raise and 0 otherwise, so a 0 alone does not promise a curve: status 2
// (parallel tangent lines apart) leaves both outputs null, and status 1 means a straight line was
// made. The tangent lines meet at X, the shoulder point fixes the weight w of X, and w decides
// between parabola, ellipse and hyperbola.
int OPTCRV_create_conic_from_3_pts_and_2_tans_2d(const Point2* P0in, const Vector2* T0in, const Point2* P2in,
                                                 const Vector2* T2in, const Point2* Pin, const double* tols,
                                                 OZ_CURVE_struct_s** curve, BCURVE_DATA** bcurve, MTX3_s* csys,
                                                 int* status) {
  *curve = nullptr;
  *bcurve = nullptr;
  *status = 0;
  // Results stay in holders until the block has ended without a raise, so the caller never
  // receives one curve of a half-built pair.
  optcrv::Curve record;
  BCurveData made;
  const int code = VORN_REPORT_AND_CONTINUE({
    const ConicV P0 = conic_v(*P0in), P2 = conic_v(*P2in), P = conic_v(*Pin), T0 = conic_v(*T0in), T2 = conic_v(*T2in);
    const double dtol = tols ? tols[0] : 1e-10;
    const double p0[2] = {P0.x, P0.y}, d0[2] = {T0.x, T0.y}, p2[2] = {P2.x, P2.y}, d2[2] = {T2.x, T2.y};
    const double ltols[2] = {dtol, std::cos(1e-6)};
    double apex[2], params[2];
    const int meet = ARC_SPLINE_inter_line_line_2d(p0, d0, p2, d2, ltols, 1, apex, params);
    if (meet == 1) {  // parallel tangent lines apart: no conic
      *status = 2;
      // This return leaves the reporting block, not the function; the code after the block still
      // runs and hands out the empty holders.
      return;
    }
    if (meet == 2) {  // one tangent line: the straight chord
      *status = 1;
      // With the midpoint as middle pole and equal weights, the B-curve below runs along the same
      // chord at uniform speed. The frame gets its origin at that midpoint and its x axis along
      // the chord.
      record.reset(EVC_create_line(xyz(conic_p3(P0)), xyz(conic_p3(P2))));
      if (!record) OPTCRV_RAISE("There is no memory space to allocate LINE_DATA.");
      const Point3 a = conic_p3(P0), b = conic_p3(P2);
      const Point3 mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.0};
      OPTCRV_cre_bcurve_of_conic_seg(&a, &mid, &b, 1.0, 1.0, 1.0, 0, dtol, made.out());
      const ConicV U = conic_unit(P2 - P0);
      const Point2 o{mid.x, mid.y};
      const Vector2 axis{U.x, U.y};
      OPTCRV_cre_local_csys_2d(&o, &axis, 1, csys);
      return;
    }
    const ConicV X{apex[0], apex[1]};
    const double c = conic_len(P2 - P0);
    const ConicV U = conic_unit(P2 - P0), D = conic_unit(P - X);
    const double pu[2] = {U.x, U.y}, pd[2] = {D.x, D.y}, px[2] = {X.x, X.y};
    double M[2], mp[2];
    if (ARC_SPLINE_inter_line_line_2d(p0, pu, px, pd, ltols, 1, M, mp) != 0)
      OPTCRV_RAISE("The call to ARC_SPLINE_inter_line_line_2d failed.");
    const double lambda = conic_len(ConicV{M[0], M[1]} - P0) / c, mu = 1.0 - lambda;
    double b[3];
    int bstatus = 0;
    const Point2 apexp{X.x, X.y};
    if (OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(Pin, P0in, &apexp, P2in, tols, b, &bstatus) > 0 ||
        std::fabs(b[0]) < 1e-10 || std::fabs(b[2]) < 1e-10)
      OPTCRV_RAISE("The call to OPTCRV_ask_barycentric_coords_wrt_3_pts_2d failed.");
    double w0 = b[0] / (mu * mu), w1 = b[1] / (2.0 * lambda * mu), w2 = b[2] / (lambda * lambda);
    if (w0 < 1e-10 || w1 < 1e-10 || w2 < 1e-10) OPTCRV_RAISE("A weight w1 is unexpectedly zero.");
    const double sum = w0 + w1 + w2;
    w0 /= sum, w1 /= sum, w2 /= sum;
    const double tau = std::sqrt(w0) / (std::sqrt(w0) + std::sqrt(w2));
    const double B0 = w0 * (1 - tau) * (1 - tau), B1 = 2.0 * w1 * tau * (1 - tau), B2 = w2 * tau * tau;
    const ConicV S = (1.0 / (B0 + B1 + B2)) * (B0 * P0 + B1 * X + B2 * P2);
    const ConicV Mc = 0.5 * (P0 + P2);
    const double rho = conic_len(S - Mc) / conic_len(X - Mc);
    if (rho < 1e-10 || std::fabs(rho - 1.0) <= 1e-10)
      OPTCRV_RAISE("The value of rho is either zero or one, cases caught earlier.");
    const double w = rho / (1.0 - rho), k = 1.0 / (4.0 * w * w);
    const ConicV a = P0 - X, bb = P2 - X;
    const double A = conic_dot(a, a), B = conic_dot(a, bb), Cc = conic_dot(bb, bb), det = A * Cc - B * B, Z = A + 2.0 * B + Cc;
    int kind = 0;
    ConicV origin{0, 0}, d{0, 0};
    double s1 = 0.0, s2 = 0.0;
    int flag = 1;
    bool circle = false;
    if (std::fabs(k - 0.25) <= 1e-8) {
      // k = 1 / (4 w * w) sorts the conics: w = 1 gives k = 0.25 and a parabola, a smaller w gives
      // a larger k and an ellipse, a larger w a hyperbola. The 1e-8 band keeps 4k - 1 away from
      // zero in the divisions of the other branch.
      kind = EVC_CONIC_PARABOLA;
      if (std::fabs(Z) < 1e-10) OPTCRV_RAISE("The divisor zeta is zero for the parabola case.");
      // The curve is X + (1 - t)^2 a + t^2 bb, and t = fb is where its tangent is perpendicular to
      // the axis direction a + bb. The two fractions sum to 1, so the point found is the vertex.
      const double fa = (Cc + B) / Z, fb = (A + B) / Z;
      origin = X + (fa * fa) * a + (fb * fb) * bb;
      // From the vertex to the focus; its length is the focal length. For (-1, 1), apex (0, -1),
      // (1, 1) the values are A = 5, B = 3, Cc = 5, Z = 16: vertex (0, 0), focus (0, 0.25), s1 =
      // 0.25.
      const ConicV e = X + (1.0 / Z) * (Cc * a + A * bb) - origin;
      s1 = conic_len(e);
      d = conic_unit(e);
      // The handedness is chosen so that local y grows from P0 to P2, which keeps t0 below t1
      // later on. In the example d = (0, 1) and the chord runs along +x, so the flag is 0 and the
      // y axis becomes (1, 0).
      flag = U.y * d.x - U.x * d.y >= 0.0 ? 1 : 0;
    } else {
      // The centre lies on the line from X through the chord's midpoint. For a quarter of the unit
      // circle, (1, 0), apex (1, 1), (0, 1), k is 0.5, sigma is 1 and the centre comes out at (0,
      // 0).
      const double sigma = 2.0 * k / (4.0 * k - 1.0);
      origin = X + sigma * (a + bb);
      int count = 0;
      double r[2];
      // In the quarter circle example this is r * r - 2r + 1 = 0: a double root 1, so both sizes
      // are 1.
      ARC_SPLINE_solve_quadratic_eqt(det, -2.0 * ((A + Cc - 2.0 * B) * k + B), 4.0 * k - 1.0, &count, r);
      double root = 0.0;
      if (count == 1) r[1] = r[0];  // a double root: equal sizes
      if (k > 0.25) {
        kind = EVC_CONIC_ELLIPSE;
        if (count < 1 || r[0] < 1e-10 || r[1] < 1e-10)
          OPTCRV_RAISE("Unexpected solutions of the quadratic equation for the elliptic case.");
        root = r[0];
        s1 = std::sqrt(sigma / r[0]);
        s2 = std::sqrt(sigma / r[1]);
        // Only equal sizes make a circle; a symmetric ellipse is no circle.
        circle = std::fabs(s1 - s2) <= 1e-9 * std::max(s1, s2);
      } else {
        kind = EVC_CONIC_HYPERBOLA;
        // The product of the roots is (4k - 1) / det, negative for a hyperbola; two roots of one
        // sign mean the input does not fit this case.
        if (count < 2 || r[0] * r[1] >= 0.0)
          OPTCRV_RAISE("Unexpected solutions of the quadratic equation for the hyperbolic case.");
        root = r[0] < 0.0 ? r[0] : r[1];
        s1 = std::sqrt(std::fabs(sigma / root));
      }
      if (!circle) {
        // The axes from the conic itself: (q - c0)' M (q - c0) = 1 through
        // the three points, M's eigenvectors the axes, its eigenvalues the
        // sizes. (The axis from a + b holds for symmetric conics only.)
        (void)root;
        const ConicV q[3] = {P0 - origin, P - origin, P2 - origin};
        // One equation per point, row by row: the system, no frame.
        double system[9], rhs[3] = {1.0, 1.0, 1.0}, f[3];
        for (int i = 0; i < 3; ++i) {
          system[3 * i] = q[i].x * q[i].x;
          system[3 * i + 1] = 2.0 * q[i].x * q[i].y;
          system[3 * i + 2] = q[i].y * q[i].y;
        }
        if (SOLVE_solve_3equations(system, rhs, f) != 0) OPTCRV_RAISE("The divisor rho is zero for the elliptic case.");
        // M is symmetric, so trace and determinant give its eigenvalues. For f = (0.25, 0, 1) they
        // are 0.25 and 1, hence half axes 2 and 1. Clamping at 0 stops rounding from producing the
        // root of a negative number when the two nearly agree.
        const double tr = f[0] + f[2], dt = f[0] * f[2] - f[1] * f[1];
        const double disc = std::sqrt(std::max(0.25 * tr * tr - dt, 0.0));
        const double l1 = 0.5 * tr - disc, l2 = 0.5 * tr + disc;  // l1 <= l2
        // d along the eigenvalue that gives the first size: the major axis
        // of an ellipse, the real axis of a hyperbola.
        const double ld = kind == EVC_CONIC_ELLIPSE ? l1 : l2;
        // (f[1], ld - f[0]) solves the first row of (M - ld) e = 0. With f[1] zero the matrix is
        // diagonal and this vector could vanish, so the coordinate axis whose diagonal entry is
        // nearer to ld is taken.
        ConicV e = std::fabs(f[1]) > 1e-300 ? ConicV{f[1], ld - f[0]} : (std::fabs(f[0] - ld) <= std::fabs(f[2] - ld) ? ConicV{1, 0} : ConicV{0, 1});
        d = conic_unit(e);
        if (kind == EVC_CONIC_ELLIPSE) {
          if (!(l1 > 0.0)) OPTCRV_RAISE("Unexpected solutions of the quadratic equation for the elliptic case.");
          s1 = 1.0 / std::sqrt(l1);
          s2 = 1.0 / std::sqrt(l2);
          // Tested again with the new sizes: once they agree, the axis direction has no meaning
          // and the arc branch takes over.
          circle = std::fabs(s1 - s2) <= 1e-9 * s1;
          const ConicV q0 = P0 - origin, q2 = P2 - origin;
          // Counter-clockwise travel from P0 to P2 about the centre takes the right-handed frame,
          // clockwise travel the mirrored one, so the angle grows along the arc in both.
          flag = q0.x * q2.y - q0.y * q2.x >= 0.0 ? 1 : 0;
        } else {
          if (!(l2 > 0.0 && l1 < 0.0)) OPTCRV_RAISE("Unexpected solutions of the quadratic equation for the hyperbolic case.");
          s1 = 1.0 / std::sqrt(l2);
          // An eigenvector has no sense of its own. Pointing it at P0 puts the traced branch on
          // the positive local x side, where its vertex is at x = s1.
          if (conic_dot(P0 - origin, d) < 0.0) d = -1.0 * d;
          flag = U.y * d.x - U.x * d.y >= 0.0 ? 1 : 0;
        }
      }
    }
    if (circle) {
      // Both tangents point along the travel from P0 to P2, the first towards the apex and the
      // second away from it.
      const ConicV ts = conic_unit(X - P0), te = conic_unit(P2 - X);
      const double pxs[2] = {X.x, X.y}, tsa[2] = {ts.x, ts.y}, tea[2] = {te.x, te.y};
      int side = 0;
      ARC_SPLINE_ask_3pts_collinearity_2d(p0, pxs, p2, 2, tols, &side);
      ARC_SPLINE_1_seg_2d_s seg{};
      double radius = 0.0;
      int st = 0;
      ARC_SPLINE_cre_circle_from_chord_end_data_2d(p0, tsa, p2, tea, side == -1 ? -1 : 1, &radius, &seg, &st);
      if (st != 0) OPTCRV_RAISE("The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
      // Clockwise arcs run counter-clockwise about the mirrored y axis.
      const double centre[3] = {seg.center[0], seg.center[1], 0.0}, xa[3] = {1, 0, 0};
      const double ya[3] = {0, seg.orientation < 0 ? -1.0 : 1.0, 0};
      const double a0 = std::atan2(seg.orientation * (P0.y - centre[1]), P0.x - centre[0]);
      double a1 = std::atan2(seg.orientation * (P2.y - centre[1]), P2.x - centre[0]);
      // The arc must run upwards from a0: angles 3.0 and -3.0 become 3.0 and about 3.283.
      if (a1 <= a0) a1 += 2.0 * kPi;
      record.reset(EVC_create_arc(centre, xa, ya, seg.radius_or_length, a0, a1));
      if (!record) OPTCRV_RAISE("The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
    } else {
      const Point2 o{origin.x, origin.y};
      const Vector2 axis{d.x, d.y};
      OPTCRV_cre_local_csys_2d(&o, &axis, flag, csys);
      // The end points in the conic's own coordinates.
      const MTX3_s to_frame = conic_frame_inverse(*csys);
      Point2 l0, l2;
      optcrv_map_pt_by_mtx3_2d(P0in, to_frame.m, &l0);
      optcrv_map_pt_by_mtx3_2d(P2in, to_frame.m, &l2);
      const ConicV q0 = conic_v(l0), q2 = conic_v(l2);
      // Parabola and hyperbola are bounded by local y; the ellipse replaces these values by angles
      // below.
      double t0 = q0.y, t1 = q2.y;
      if (kind == EVC_CONIC_HYPERBOLA) {
        // The second size from the end point whose x is farther from s1,
        // in the conic's own coordinates.
        const ConicV q = std::fabs(q0.x - s1) > std::fabs(q2.x - s1) ? q0 : q2;
        // Solves x^2 / s1^2 - y^2 / s2^2 = 1 for s2. An end point at the vertex would give 0 / 0,
        // hence the farther one. With s1 = 4 and the point (5, 2.25), s2 = 4 * 2.25 / 3 = 3.
        s2 = s1 * std::fabs(q.y) / std::sqrt(std::fabs(q.x * q.x - s1 * s1));
      } else if (kind == EVC_CONIC_ELLIPSE) {
        // Dividing by the half axes maps the ellipse to the unit circle, so the arguments are the
        // sine and cosine of the parameter.
        t0 = h053(q0.y / s2, q0.x / s1);
        t1 = h053(q2.y / s2, q2.x / s1);
      }
      // The positions in this block matter, including d's y before its x. A parabola leaves s2 at
      // 0.
      const double block[13] = {t0, t1, 0.0, P0.x, P0.y, P2.x, P2.y, origin.x, origin.y, s1, s2, d.y, d.x};
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      OZ_CURVE_struct_s* loaded = nullptr;
      if (ev06p0_load(&loaded, block, kind, identity) != 0) OPTCRV_RAISE("The call to ev06p0_load failed.");
      record.reset(loaded);
    }
    const Point3 a3 = conic_p3(P0), x3 = conic_p3(X), b3 = conic_p3(P2);
    OPTCRV_cre_bcurve_of_conic_seg(&a3, &x3, &b3, 1.0, w, 1.0, 0, dtol, made.out());
  }) != 0;
  if (code != 0) return 1;
  *curve = record.release();
  *bcurve = made.release();
  return 0;
}

}  // extern "C"
