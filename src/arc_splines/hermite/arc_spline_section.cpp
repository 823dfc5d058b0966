// The section problem: arc, straight, arc between two points with end
// tangents in a section frame, its solution record, its rational B-curve and
// its arc-spline chain.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_section.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/arcseg.h"
#include "numerics/arcmove.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_utils_sections.h"
#include "reckon/bcurve_ops.h"
#include "foundry/holders.h"

using namespace arcspl;
using optcrv::kDegree;

namespace {

// Snaps rounding noise to an exact zero, so the sign tests in section_close don't reject a value
// that misses zero by less than the tolerance.
double section_zero(double v, double tol) { return std::fabs(v) <= tol ? 0.0 : v; }

// Turn sign to type digit: 0, 1 for plus, 2 for minus. The section type is ten times the first
// arc's digit plus the second's, so signs 1 and -1 give 12.
int section_code(int sign) { return sign == 0 ? 0 : (sign > 0 ? 1 : 2); }

// A frame point (x, y) in 3D.
void section_to_3d(const ARC_SPLINE_section_solution_s* s, const double p[2], double out[3]) {
  // The axes are not scaled here, so they must be unit vectors for frame lengths to equal 3D
  // lengths.
  for (int k = 0; k < 3; ++k) out[k] = s->origin[k] + p[0] * s->x_axis[k] + p[1] * s->y_axis[k];
}

void section_copy2(const double* a, double* b) { b[0] = a[0], b[1] = a[1]; }

// The section angle of known radii, its checks, the joins and centres.
// Returns 0 or the failed status (sq for a negative squared length, roots
// when no root is acceptable).
int section_close(const ARC_SPLINE_section_settings_s* S, ARC_SPLINE_section_solution_s* sol, int M, int N,
                  double R1, double R2, const double* given_angle, int* Y, int sq, int none, int roots_status) {
  const double* P0 = sol->P0;
  const double* T0 = sol->T0;
  const double* P1 = sol->P1;
  const double* T1 = sol->T1;
  // Signed radii: a positive sign M or N turns clockwise, with the centre to the right of the
  // tangent. rho2 carries the opposite sign because the second arc is laid back from P1.
  const double rho1 = M * R1, rho2 = -N * R2;
  // With D = (cos x, sin x), the step from J1 to J2 is (a + c sin x, -b - c cos x) and must equal
  // L times D. The formulas leave out P0's x and P1's y, so the frame must have both at zero.
  const double a = P1[0] - rho1 * T0[1] - rho2 * T1[1], b = P0[1] - rho1 * T0[0] - rho2 * T1[0], c = rho1 + rho2;
  // Squaring both components of that step gives L squared = a² + b² - c². A negative value means
  // the two circles have no common tangent of the wanted kind.
  double L2 = section_zero(a * a + b * b - c * c, 1e-8);
  if (L2 < -1e-10) return sq;
  const double theta0 = section_incl(T0), theta1 = section_incl(T1);
  std::vector<double> candidates;
  if (given_angle) {
    candidates.push_back(*given_angle);
  } else {
    // a sin x + b cos x = -(rho1 + rho2) closes the chain.
    int count = 0;
    double roots[2];
    // Example: P0 (0, 1), P1 (4, 0), both tangents (1, 0), M 1, N -1 and radii 1 give a 4, b -1, c
    // 2. Then 4 sin x - cos x = -2 has the root x = -14.98 degrees, both arcs turn 14.98 degrees
    // and L is the root of 13, 3.606.
    ARC_SPLINE_trig_eqt_linear_sin_cos(a, b, -c, 'd', -11, S->angle_tol, &count, roots);
    if (count == 0) return none;
    for (int k = 0; k < count; ++k) candidates.push_back(roots[k]);
  }
  // The first candidate that passes all the tests wins, so the order of the roots matters when
  // both are acceptable.
  for (double x : candidates) {
    int y = section_sign(x);
    if (std::fabs(x) <= S->angle_tol) x = 0.0, y = 0;
    // Inclinations and roots lie in (-180, 180]: an arc turns the way its
    // sign says without sweeping through the backward direction, so a start
    // arc may turn past a half turn.
    const double A1 = (theta0 - x) * M, A2 = (x - theta1) * N;
    const double s = std::sin(x * kDegree), co = std::cos(x * kDegree);
    // Both arcs must turn their own way, the straight must not run backwards in x, and it must
    // rise or fall as the sign of x says. With y at 0 the last test passes by itself.
    if (!(A1 > -1e-10 && A2 > -1e-10 && section_zero(c * s + a, 1e-8) > -1e-10 &&
          y * section_zero(-b - c * co, 1e-8) > -1e-10))
      continue;
    *Y = y;
    sol->section_angle = x;
    sol->D[0] = co, sol->D[1] = s;
    // The tests let through angles down to -1e-10; later code expects none below zero.
    sol->A1 = std::max(A1, 0.0), sol->A2 = std::max(A2, 0.0);
    sol->R1 = R1, sol->R2 = R2;
    // The step from J1 to J2 projected onto D, where the terms in c cancel.
    sol->L = std::max(0.0, a * co - b * s);
    // Without a turn the signed radius is zero and would put the centre on the end point, so the
    // plain radius is used for the centre alone. The joins keep rho and so stay on the end points.
    const double r1 = M == 0 ? R1 : rho1, r2 = N == 0 ? R2 : rho2;
    sol->C1[0] = P0[0] + T0[1] * r1, sol->C1[1] = P0[1] - T0[0] * r1;
    sol->J1[0] = (T0[1] - s) * rho1 + P0[0], sol->J1[1] = (co - T0[0]) * rho1 + P0[1];
    sol->J2[0] = P1[0] - (T1[1] - s) * rho2, sol->J2[1] = -(co - T1[0]) * rho2;
    sol->C2[0] = P1[0] - T1[1] * r2, sol->C2[1] = T1[0] * r2;
    // Joins at nearly the same height are levelled to their mean, so that the order test below
    // doesn't trip on rounding.
    if (std::fabs(sol->J1[1] - sol->J2[1]) < 1e-8) sol->J1[1] = sol->J2[1] = 0.5 * (sol->J1[1] + sol->J2[1]);
    // This ends the search at once, without trying a remaining candidate, and leaves the solution
    // already filled in.
    if ((y > 0 && sol->J1[1] > sol->J2[1] + 1e-10) || (y < 0 && sol->J1[1] < sol->J2[1] - 1e-10)) return -20;
    return 0;
  }
  return roots_status;
}

// Drops the first (or the last) arc: its join moves onto its end point and
// the straight runs from there to the other join, taking the end tangent
// along it; a straight shorter than the minimum goes too while the other arc
// remains, which then starts (ends) at that end point.
void section_drop_arc(const ARC_SPLINE_section_settings_s* S, ARC_SPLINE_section_solution_s* s, bool first) {
  // The type's decimal digits are flags after a leading 1: hundreds for the first arc, tens for
  // the straight, units for the second arc. Dropping the first arc from 1111 gives 1011, whose
  // units digit says that the other arc remains. The digit of the dropped arc must be set on
  // entry.
  const int d = s->degeneracies_type - (first ? 100 : 1);
  const bool other = first ? d % 10 == 1 : d / 100 % 10 == 1;
  if (first) s->A1 = 0, section_copy2(s->P0, s->J1);
  else s->A2 = 0, section_copy2(s->P1, s->J2);
  const double v[2] = {s->J2[0] - s->J1[0], s->J2[1] - s->J1[1]}, len = std::hypot(v[0], v[1]);
  if (other && (len < S->min_straight || len <= 1e-10)) {
    // Both joins now lie on the same end point, so the remaining arc begins (or ends) there. Its
    // angle and radius are left as they were.
    section_copy2(first ? s->P0 : s->P1, first ? s->J2 : s->J1);
    s->L = 0;
    s->degeneracies_type = first ? 1001 : 1100;
    return;
  }
  // A straight of no length has no direction to take, so D and the end tangent keep their old
  // values.
  if (len > 1e-10) {
    s->D[0] = v[0] / len, s->D[1] = v[1] / len;
    section_copy2(s->D, first ? s->T0 : s->T1);
  }
  s->L = len;
  // Example: with the first arc dropped and the second kept this gives 1011, with neither left
  // 1010.
  s->degeneracies_type = 1010 + (other ? (first ? 1 : 100) : 0);
}

// Which arcs vanish: central angle at most the minimum or parallel lines.
// The minimum is the angle at which an arc of the minimum radius leaves its
// chord by the tolerance; a wider arc leaves it at a smaller angle, so its
// own radius lowers the bound. Parallel lines mean no turn only for an arc
// under a quarter turn: the tangents of a half turn are parallel too. A
// vanished arc leaves the straight from the section's end to the other join.
void section_degeneracy(const ARC_SPLINE_section_settings_s* S, ARC_SPLINE_section_solution_s* sol) {
  const double tols[2] = {S->tol, std::cos(S->parallel_angle * kDegree)};
  double X[2], params[2];
  // The angle comes in degrees, while the settings hold the minimum in radians, so both sides are
  // brought to radians before they are compared.
  auto flat = [&](double angle, double radius) {
    const double own = ARC_SPLINE_ask_min_central_angle(radius, S->tol) * kDegree;
    return angle * kDegree <= std::min(S->min_central_angle, own);
  };
  // A nonzero return from the line intersection means that the arc's two tangents don't meet in a
  // usable point.
  const bool first_gone =
      flat(sol->A1, sol->R1) ||
      (sol->A1 < 90 && ARC_SPLINE_inter_line_line_2d(sol->P0, sol->T0, sol->J1, sol->D, tols, 1, X, params) != 0);
  const bool second_gone =
      flat(sol->A2, sol->R2) ||
      (sol->A2 < 90 && ARC_SPLINE_inter_line_line_2d(sol->J2, sol->D, sol->P1, sol->T1, tols, 1, X, params) != 0);
  const bool long_straight = sol->L > S->min_straight;
  // With both arcs gone the section is the chord itself, so length and direction are taken from P0
  // to P1 instead of from the solved angle. Below the minimum straight nothing would be left to
  // draw.
  if (first_gone && second_gone) {
    if (sol->L < S->min_straight) ARCSPL_RAISE(kHermite, "The section is singular. It reduces to a point.");
    sol->A1 = sol->A2 = 0, section_copy2(sol->P0, sol->J1), section_copy2(sol->P1, sol->J2);
    double d[2] = {sol->P1[0] - sol->P0[0], sol->P1[1] - sol->P0[1]};
    VEC2_unitize(d, 1e-10, &sol->L, d);
    section_copy2(d, sol->D);
    sol->degeneracies_type = 1010;
  } else if (first_gone) {
    // All flags are set first because section_drop_arc subtracts one digit and reads the other
    // arc's from the rest. It decides itself whether the straight survives.
    sol->degeneracies_type = 1111;
    section_drop_arc(S, sol, true);
  } else if (second_gone) {
    sol->degeneracies_type = 1111;
    section_drop_arc(S, sol, false);
  } else if (long_straight) {
    // A type with a zero digit never had that arc: 1 and 2 lack the first, 10 and 20 the second.
    const int t = sol->section_type;
    if (t == 1 || t == 2) sol->degeneracies_type = 1011;
    else if (t == 10 || t == 20) sol->degeneracies_type = 1110;
    else sol->degeneracies_type = 1111;
  } else {
    // The straight is no longer than the minimum while both arcs remain, so the joins merge at
    // their midpoint. D comes from the section angle again, as the direction both arcs share
    // there.
    sol->degeneracies_type = 1101;
    const double m[2] = {0.5 * (sol->J1[0] + sol->J2[0]), 0.5 * (sol->J1[1] + sol->J2[1])};
    section_copy2(m, sol->J1), section_copy2(m, sol->J2);
    sol->L = 0;
    sol->D[0] = std::cos(sol->section_angle * kDegree), sol->D[1] = std::sin(sol->section_angle * kDegree);
  }
}

// The section joined from the chain conversion's pieces (arcs in pieces of at
// most 90 degrees) for an arc of a half turn or more, which no single
// rational quadratic holds. The joins lie at u1 and u2; the straight's end
// weights take the speeds of the arcs beside it, so speed stays continuous.
BCURVE_DATA* section_bcurve_of_pieces(const ARC_SPLINE_section_solution_s* s, double u1, double u2, double tol) {
  double n[3];
  Vorn::Math::cross(s->x_axis, s->y_axis, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
  MTX4_s to_abs, to_sec;
  OPTCRV_sec_to_abs_matrices(s->origin, s->x_axis, s->y_axis, n, to_abs.m, to_sec.m);
  int o1 = 0, o2 = 0;
  ARC_SPLINE_ask_orientations_of_section_type(s->section_type, &o1, &o2);
  const int d = s->degeneracies_type;
  // Reads the three flag digits: 1101, for example, means two arcs that meet without a straight.
  const bool arc1 = d / 100 % 10 == 1, straight = d / 10 % 10 == 1, arc2 = d % 10 == 1;
  auto arc = [&](const double* p, const double* t, double angle, double r, int o, BCurve* out) {
    Seg seg;
    ARC_SPLINE_allo_1_seg_2d(seg.slot());
    // An arc flagged as present needs a turning direction; orientation 0 belongs to a zero digit
    // in the section type.
    if (o == 0 || ARC_SPLINE_cre_arc_seg_2d(p, t, angle, r, o, seg.get(), nullptr, nullptr) != 0)
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
    out->reset(arc_seg_bcurve(seg.get(), &to_abs, tol));
  };
  BCurve first, line, second;
  if (arc1) arc(s->P0, s->T0, s->A1, s->R1, o1, &first);
  // The second arc starts at J2 along the straight's direction, not at P1.
  if (arc2) arc(s->J2, s->D, s->A2, s->R2, o2, &second);
  // a is where the first arc ends and b where the second begins. Without a straight b equals a, so
  // the two arcs share one joint.
  const double a = first.get() ? u1 : 0.0, b = second.get() ? (straight ? u2 : a) : 1.0;
  // The speed at an arc's end once its range maps onto a span of length h.
  auto speed = [](const BCURVE_DATA* c, bool at_end, double h) {
    // The valid range runs from the knot at order - 1 to the one at num_poles. Mapping it onto
    // length h multiplies the derivative by (t1 - t0) / h.
    const double t0 = c->knots[c->order - 1], t1 = c->knots[c->num_poles];
    double out[6];
    BCEV_evaluate(c, 1, at_end ? t1 : t0, out);
    return std::hypot(out[3], out[4], out[5]) * (t1 - t0) / h;
  };
  if (straight) {
    if (!(b - a > 1e-10)) ARCSPL_RAISE(kHermite, "The parametric length from p1 to p2 is zero.");
    double j1[3], m[3], j2[3];
    const double mid[2] = {0.5 * (s->J1[0] + s->J2[0]), 0.5 * (s->J1[1] + s->J2[1])};
    section_to_3d(s, s->J1, j1);
    section_to_3d(s, mid, m);
    section_to_3d(s, s->J2, j2);
    // Poles J1, M, J2 with weights w1, 1, w2 leave J1 at speed L / (w1 h).
    const double h = b - a, L = Vorn::Math::distance(j1, j2);
    // Setting L / (w1 h) equal to the arc's speed gives w1. With L 2, h 0.5 and speed 8, w1 is
    // 0.5, and 2 / (0.5 * 0.5) is 8 again. An end without an arc keeps weight 1.
    const double w1 = first.get() ? L / (h * speed(first.get(), true, a)) : 1.0;
    const double w2 = second.get() ? L / (h * speed(second.get(), false, 1.0 - b)) : 1.0;
    Vorn::PoolArray<double> k(static_cast<double*>(SM_alloc(6 * sizeof(double))));
    Vorn::PoolArray<double> q(static_cast<double*>(SM_alloc(12 * sizeof(double))));
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    std::copy(knots, knots + 6, k.get());
    const double* p[3] = {j1, m, j2};
    const double w[3] = {w1, 1.0, w2};
    // Poles are stored in homogeneous form: the coordinates multiplied by the weight, then the
    // weight.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) q[4 * i + j] = p[i][j] * w[i];
      q[4 * i + 3] = w[i];
    }
    line.reset(BCEV_from_nurb(3, 3, k.get(), q.get()));
    // The arrays are released only after this check, so on failure their holders still free them.
    if (!line.get()) ARCSPL_RAISE(kHermite, "The B-curve of the section could not be made.");
    // The record keeps the arrays.
    k.release();
    q.release();
  }
  // The list borrows its pointers; the three holders above keep owning the pieces while they are
  // joined. Each entry in joints is the parameter at which its piece ends.
  std::vector<BCURVE_DATA*> pieces;
  std::vector<double> joints;
  if (first.get()) pieces.push_back(first.get()), joints.push_back(a);
  if (line.get()) pieces.push_back(line.get()), joints.push_back(b);
  if (second.get()) pieces.push_back(second.get()), joints.push_back(1.0);
  // The last piece must end at exactly 1, also when it is the first arc alone, whose joint was
  // entered as u1.
  joints.back() = 1.0;
  int status = 1;
  BCURVE_DATA* joined =
      pieces.empty() ? nullptr : bc_jnt_2(static_cast<int>(pieces.size()), pieces.data(), tol, joints.data(), &status);
  if (!joined || status != 0) {
    ev0952(joined);
    ARCSPL_RAISE(kHermite, "The B-curve of the section could not be made.");
  }
  return joined;
}

}  // namespace

namespace arcspl {

// Builds the section plane's frame and rewrites the problem in it, with z at 0. Radii, angle and
// other requests pass through unchanged. Returns false, with q untouched, when the end lies less
// than tol beyond the start along x.
bool section_frame(const ARC_SPLINE_section_problem_s* problem, double tol, ARC_SPLINE_section_problem_s* q,
                   double origin[3], double x_axis[3], double y_axis[3]) {
  double n[3], chord[3], across[3], hint[3];
  if (VEC3_unitize(problem->normal, 1e-10, nullptr, n) != 0) ARCSPL_RAISE(kHermite, "The section normal is zero.");
  // The hint points so that the frame's x runs from the start towards the end.
  Vorn::Math::difference(problem->end, problem->start, chord);
  Vorn::Math::cross(n, chord, across);
  Vorn::Math::copy(problem->axis_hint, hint);
  // Only the sense of the hint is changed. A hint against n x chord would turn the frame round and
  // make x run from the end to the start.
  if (Vorn::Math::dot(hint, across) < -1e-10) Vorn::Math::scale(hint, -1.0, hint);
  OPTCRV_cre_sec_csys_axes(hint, n, x_axis, y_axis);
  if (Vorn::Math::dot(chord, x_axis) < tol) return false;
  double p0[2], p1[2];
  OPTCRV_cre_sec_csys(hint, problem->start, problem->end, n, origin, x_axis, y_axis, p0, p1);
  // Projecting onto the two axes drops any part of the tangent along the normal, so the result
  // must be brought back to unit length.
  double t0[2] = {Vorn::Math::dot(problem->start_tangent, x_axis), Vorn::Math::dot(problem->start_tangent, y_axis)};
  double t1[2] = {Vorn::Math::dot(problem->end_tangent, x_axis), Vorn::Math::dot(problem->end_tangent, y_axis)};
  VEC2_unitize(t0, 1e-8, nullptr, t0);
  VEC2_unitize(t1, 1e-8, nullptr, t1);
  *q = *problem;
  q->start[0] = p0[0], q->start[1] = p0[1], q->start[2] = 0;
  q->start_tangent[0] = t0[0], q->start_tangent[1] = t0[1], q->start_tangent[2] = 0;
  q->end[0] = p1[0], q->end[1] = p1[1], q->end[2] = 0;
  q->end_tangent[0] = t1[0], q->end_tangent[1] = t1[1], q->end_tangent[2] = 0;
  return true;
}

}  // namespace arcspl

extern "C" {

// The orientation is the opposite of the turn sign: digit 1 gives -1 (clockwise), digit 2 gives 1
// and digit 0 gives 0. Type 12 yields -1 and 1.
void ARC_SPLINE_ask_orientations_of_section_type(int type, int* first, int* second) {
  auto orient = [](int code) { return code == 0 ? 0 : (code == 1 ? -1 : 1); };
  const int a = type / 10, b = type % 10;
  // Negative types need their own test because -1 / 10 is 0 and -1 % 10 is -1, which both pass the
  // upper limits. 13 and 30 fail on one digit.
  if (type < 0 || a > 2 || b > 2) ARCSPL_RAISE(kHermite, "Unexpected input value for section_type.");
  *first = orient(a);
  *second = orient(b);
}

void ARC_SPLINE_copy_section_solution(const ARC_SPLINE_section_solution_s* from, ARC_SPLINE_section_solution_s* to) {
  *to = *from;
}

void ARC_SPLINE_copy_section_problem(const ARC_SPLINE_section_problem_s* from, ARC_SPLINE_section_problem_s* to) {
  *to = *from;
}

// Measures how far the point lies from the reference along the frame's second coordinate and
// returns its side as 1, -1 or 0. Without a reference the origin counts. Within tol the offset is
// set to exactly 0, so it agrees with the returned side.
int ARC_SPLINE_ask_side_of_pt_in_local_csys(const double origin[3], const double y_direction[3],
                                            const double normal[3], const double* reference, const double point[3],
                                            double tol, double* offset) {
  MTX4_s to_abs, to_sec;
  ARC_SPLINE_cre_local_csys(Vorn::Math::Point3{origin[0], origin[1], origin[2]},
                            Vorn::Math::Vector3{y_direction[0], y_direction[1], y_direction[2]},
                            Vorn::Math::Vector3{normal[0], normal[1], normal[2]}, &to_abs, &to_sec);
  double p[2], r[2] = {0, 0};
  ARC_SPLINE_transform_pt_vec_3d_to_2d(point, nullptr, to_sec.m, p, nullptr);
  if (reference) ARC_SPLINE_transform_pt_vec_3d_to_2d(reference, nullptr, to_sec.m, r, nullptr);
  *offset = p[1] - r[1];
  if (std::fabs(*offset) > tol) return *offset > 1e-10 ? 1 : -1;
  *offset = 0.0;
  return 0;
}

// Shifts the frame's origin within its plane without moving the section in space: what the origin
// gains, the six stored points lose. Moving it by 2 along x turns P0 (5, 1) into (3, 1).
// Directions, angles and lengths don't depend on the origin and stay.
void ARC_SPLINE_move_section_origin(ARC_SPLINE_section_solution_s* s, const double point[3]) {
  double n[3];
  Vorn::Math::cross(s->x_axis, s->y_axis, n);
  double w[3];
  Vorn::Math::difference(point, s->origin, w);
  if (std::fabs(Vorn::Math::dot(w, n)) > TOLER_ask_distance_tol())
    ARCSPL_RAISE(kHermite, "New origin is not in the section plane.");
  const double g = Vorn::Math::dot(w, s->x_axis), m = Vorn::Math::dot(w, s->y_axis);
  for (double* p : {s->P0, s->C1, s->J1, s->J2, s->P1, s->C2}) p[0] -= g, p[1] -= m;
  Vorn::Math::copy(point, s->origin);
}

// Writes the section as one rational quadratic B-curve on 0 to 1. It may change the solution it is
// given: an arc shorter than the tolerance is dropped from it, along with its flag, join and end
// tangent.
void ARC_SPLINE_cre_bcurve_of_section(const ARC_SPLINE_section_settings_s* S, ARC_SPLINE_section_solution_s* s,
                                      int type, BCURVE_DATA** bcurve) {
  *bcurve = nullptr;
  if (s->degeneracies_type == 1000) ARCSPL_RAISE(kHermite, "All three segments have zero length!");
  const int types[7] = {1001, 1010, 1011, 1100, 1101, 1110, 1111};
  if (std::find(types, types + 7, s->degeneracies_type) == types + 7)
    ARCSPL_RAISE(kHermite, "Unrecognizable value of i_section_geom_type.");
  double u1, u2;
  if (type < 10) {
    // Types below 10 place the joins by their share of the x distance from P0 to P1.
    const double span = s->P1[0] - s->P0[0];
    u1 = (s->J1[0] - s->P0[0]) / span, u2 = (s->J2[0] - s->P0[0]) / span;
  } else {
    // Other types place them by arc length. Two quarter arcs of radius 2 with a straight of 1
    // between them have lengths 3.142, 1 and 3.142, so u1 is 0.431 and u2 is 0.569.
    const double s1 = s->A1 * kDegree * s->R1, s2 = s1 + s->L, total = s2 + s->A2 * kDegree * s->R2;
    u1 = s1 / total, u2 = s2 / total;
  }
  const double tols[2] = {S->tol, std::cos(S->parallel_angle * kDegree)};
  auto far = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
  // An arc whose join meets its end point is dropped, and the straight taken
  // again from that end point.
  if (s->degeneracies_type / 100 % 10 == 1 && far(s->P0, s->J1) < S->tol) {
    section_drop_arc(S, s, true);
    u1 = 0;
  }
  if (s->degeneracies_type % 10 == 1 && far(s->J2, s->P1) < S->tol) {
    section_drop_arc(S, s, false);
    u2 = 1;
  }
  // Read again here because the drops above may have changed the flags.
  const bool first = s->degeneracies_type / 100 % 10 == 1, second = s->degeneracies_type % 10 == 1;
  // The cosine of half the central angle is the middle weight of an arc's quadratic: 0.866 for 60
  // degrees, 0 for 180 and negative beyond. Hence the detour through pieces below, which also
  // keeps the divisions by c1 and c2 away from zero.
  const double c1 = std::cos(0.5 * s->A1 * kDegree), c2 = std::cos(0.5 * s->A2 * kDegree);
  if ((first && c1 < 1e-10) || (second && c2 < 1e-10)) {
    *bcurve = section_bcurve_of_pieces(s, u1, u2, S->tol);
    return;
  }
  double X1[2] = {0, 0}, X2[2] = {0, 0}, params[2];
  // An arc's middle pole is the point where the tangents at its two ends cross.
  if (first) {
    if (ARC_SPLINE_inter_line_line_2d(s->P0, s->T0, s->J1, s->D, tols, 1, X1, params) != 0)
      ARCSPL_RAISE(kHermite, "Tangents at p0 and p1 are unexpectedly parallel.");
  }
  if (second) {
    if (ARC_SPLINE_inter_line_line_2d(s->J2, s->D, s->P1, s->T1, tols, 1, X2, params) != 0)
      ARCSPL_RAISE(kHermite, "Tangents at p2 and p3 are unexpectedly parallel.");
  }
  struct Pole {
    double p[2], w;
  };
  Pole poles[7];
  int n = 0;
  auto put = [&](const double* p, double w) { poles[n++] = Pole{{p[0], p[1]}, w}; };
  // Three equal knots at each end make the curve start and stop on its end poles. The total must
  // come to the number of poles plus 3.
  std::vector<double> knots(3, 0.0);
  const double M[2] = {0.5 * (s->J1[0] + s->J2[0]), 0.5 * (s->J1[1] + s->J2[1])};
  switch (s->degeneracies_type) {
    case 1111: {
      if (std::fabs(u2 - u1) < 1e-10) ARCSPL_RAISE(kHermite, "The parametric length from p1 to p2 is zero.");
      if (c1 < 1e-10) ARCSPL_RAISE(kHermite, "The the inner central angle is unexpectedly 180.");
      if (c2 < 1e-10) ARCSPL_RAISE(kHermite, "The the outer central angle is unexpectedly 180.");
      if (far(s->J1, X1) <= 0 || far(s->J1, M) <= 0)
        ARCSPL_RAISE(kHermite, "The control points adjacent to join p1 unexpectedly coincided with p1.");
      if (far(s->J2, X2) <= 0 || far(s->J2, M) <= 0)
        ARCSPL_RAISE(kHermite, "The control points adjacent to join p2 unexpectedly coincided with p2.");
      // The larger of the two half-angle cosines serves as the straight's middle weight.
      const double wm = c1 > c2 - 1e-10 ? c1 : c2;
      // Scaling all three weights of an arc leaves its shape alone but changes the speed across
      // the join. l1 equates the arc's 2 c1 |J1 X1| / u1 with the straight's 2 (wm / l1) |J1 M| /
      // (u2 - u1). With u1 0.25, u2 0.75, both cosines 0.8 and distances 2 to M and 1 to X1, l1 is
      // 1 and both speeds are 6.4.
      const double l1 = (u1 / (u2 - u1)) * (wm / c1) * (far(s->J1, M) / far(s->J1, X1));
      const double l2 = ((1 - u2) / (u2 - u1)) * (wm / c2) * (far(s->J2, M) / far(s->J2, X2));
      put(s->P0, l1), put(X1, l1 * c1), put(s->J1, l1), put(M, wm), put(s->J2, l2), put(X2, l2 * c2), put(s->P1, l2);
      // Doubled inner knots make the curve pass through J1 and J2: 3 + 4 + 3 knots for 7 poles.
      for (double u : {u1, u1, u2, u2}) knots.push_back(u);
      break;
    }
    case 1011:
    case 1110: {
      const bool arc_first = s->degeneracies_type == 1110;
      const double u = arc_first ? u1 : u2, c = arc_first ? c1 : c2;
      const double* J = arc_first ? s->J1 : s->J2;
      const double* X = arc_first ? X1 : X2;
      const double mid[2] = {arc_first ? 0.5 * (s->J1[0] + s->P1[0]) : 0.5 * (s->P0[0] + s->J2[0]),
                             arc_first ? 0.5 * (s->J1[1] + s->P1[1]) : 0.5 * (s->P0[1] + s->J2[1])};
      if (c < 1e-10) ARCSPL_RAISE(kHermite, "The the inner central angle is unexpectedly 180.");
      // The parameter must lie strictly inside the range, since u and 1 - u are both divisors and
      // span lengths here.
      if (u <= 1e-10 || u >= 1 - 1e-10) ARCSPL_RAISE(kHermite, "The parametric length from p1 to p2 is zero.");
      // The same speed match as for the full section, with the straight's middle and far weights
      // fixed at 1. The leading ratio is the arc's span over the straight's, which is why it is
      // inverted when the arc comes last.
      const double lam = arc_first ? (u / (1 - u)) * (1 / c) * (far(J, mid) / far(J, X))
                                   : ((1 - u) / u) * (1 / c) * (far(J, mid) / far(J, X));
      if (arc_first) {
        put(s->P0, lam), put(X, lam * c), put(J, lam), put(mid, 1), put(s->P1, 1);
      } else {
        put(s->P0, 1), put(mid, 1), put(J, lam), put(X, lam * c), put(s->P1, lam);
      }
      knots.push_back(u), knots.push_back(u);
      break;
    }
    case 1101: {
      if (c1 < 1e-10 || c2 < 1e-10) ARCSPL_RAISE(kHermite, "The the inner central angle is unexpectedly 180.");
      // J1 and J2 coincide, so one pole serves both. The weights are not scaled here: the tangent
      // direction carries through the join, but the speed may jump.
      put(s->P0, 1), put(X1, c1), put(s->J1, 1), put(X2, c2), put(s->P1, 1);
      knots.push_back(u1), knots.push_back(u1);
      break;
    }
    case 1001:
    case 1100: {
      const double c = s->degeneracies_type == 1100 ? c1 : c2;
      const double* X = s->degeneracies_type == 1100 ? X1 : X2;
      if (c < 1e-10) ARCSPL_RAISE(kHermite, "The the inner central angle is unexpectedly 180.");
      // One arc fills the whole range, so there are no inner knots and u1 and u2 play no part.
      put(s->P0, 1), put(X, c), put(s->P1, 1);
      break;
    }
    case 1010: {
      // A straight raised to degree 2: the midpoint pole with equal weights gives constant speed.
      const double mid[2] = {0.5 * (s->P0[0] + s->P1[0]), 0.5 * (s->P0[1] + s->P1[1])};
      put(s->P0, 1), put(mid, 1), put(s->P1, 1);
      break;
    }
    default:
      ARCSPL_RAISE(kHermite, "Unrecognizable value of i_section_geom_type.");
  }
  for (int k = 0; k < 3; ++k) knots.push_back(1.0);
  Vorn::PoolArray<double> k(static_cast<double*>(SM_alloc(sizeof(double) * knots.size())));
  Vorn::PoolArray<double> h(static_cast<double*>(SM_alloc(sizeof(double) * 4 * n)));
  std::copy(knots.begin(), knots.end(), k.get());
  for (int i = 0; i < n; ++i) {
    double p3[3];
    section_to_3d(s, poles[i].p, p3);
    double w = poles[i].w;
    // Keeps the weight away from zero, because a pole is recovered by dividing by it.
    if (std::fabs(w) < 1e-19) w = w < 0 ? -1e-19 : 1e-19;
    for (int j = 0; j < 3; ++j) h[4 * i + j] = p3[j] * w;
    h[4 * i + 3] = w;
  }
  *bcurve = BCEV_from_nurb(3, n, k.get(), h.get());
  if (!*bcurve) ARCSPL_RAISE(kHermite, "The B-curve of the section could not be made.");
  // The record keeps the arrays.
  k.release();
  h.release();
}

// Builds a chain that always has three segments: arc, straight, arc. A part that the type flags as
// missing goes in with zero angle or length, so its place in the chain is kept.
void ARC_SPLINE_cre_seg_chain_3d_from_section(const ARC_SPLINE_section_solution_s* s, int curve_flag,
                                              const double* tols, ARC_SPLINE_seg_chain_3d_s** chain) {
  *chain = nullptr;
  const int types[7] = {1001, 1010, 1011, 1100, 1101, 1110, 1111};
  if (std::find(types, types + 7, s->degeneracies_type) == types + 7)
    ARCSPL_RAISE(kHermite, "Unrecognizable value of degeneracies_type.");
  double n[3];
  Vorn::Math::cross(s->x_axis, s->y_axis, n);
  VEC3_unitize(n, 1e-10, nullptr, n);
  MTX4_s to_abs, to_sec;
  OPTCRV_sec_to_abs_matrices(s->origin, s->x_axis, s->y_axis, n, to_abs.m, to_sec.m);
  int o1 = 0, o2 = 0;
  ARC_SPLINE_ask_orientations_of_section_type(s->section_type, &o1, &o2);
  const double tol = tols[0];
  // A missing arc still needs a turning direction. A rising straight suggests a counterclockwise
  // first arc and a clockwise second, a falling one the reverse. On a level straight the missing
  // arc takes the opposite of the other, and the two lines after these settle what is still 0 as 1
  // and -1.
  if (o1 == 0) o1 = s->D[1] > tol ? 1 : (s->D[1] < -tol ? -1 : (s->degeneracies_type == 1010 ? -1 : -o2));
  if (o2 == 0) o2 = s->D[1] > tol ? -1 : (s->D[1] < -tol ? 1 : -o1);
  if (o1 == 0) o1 = 1;
  if (o2 == 0) o2 = -o1;
  Chain2d c2;
  ARC_SPLINE_allo_seg_chain_2d(11, c2.slot());
  const bool arc1 = s->degeneracies_type / 100 % 10 == 1, straight = s->degeneracies_type / 10 % 10 == 1,
             arc2 = s->degeneracies_type % 10 == 1;
  // Takes over the segment: it is freed whether or not the insertion worked, and before the error
  // is raised, so callers must not use it afterwards.
  auto add = [&](ARC_SPLINE_1_seg_2d_s* seg) {
    int st = 0;
    ARC_SPLINE_insert_in_seg_chain_2d(c2.get(), &seg, 2, &st);
    ARC_SPLINE_free_1_seg_2d(&seg);
    if (st != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_insert_in_seg_chain_2d failed.");
  };
  auto arc = [&](const double* p, const double* t, double angle, double r, int o) {
    ARC_SPLINE_1_seg_2d_s* seg = nullptr;
    ARC_SPLINE_allo_1_seg_2d(&seg);
    if (ARC_SPLINE_cre_arc_seg_2d(p, t, angle, r, o, seg, nullptr, nullptr) != 0) {
      ARC_SPLINE_free_1_seg_2d(&seg);
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
    }
    add(seg);
  };
  // 999.99 is what the solver stores for a radius it doesn't have. A missing arc borrows the other
  // arc's radius, but at least 1, so that the segment has a usable radius even at zero angle.
  const double r1 = s->R1 > 1e-10 && s->R1 != 999.99 ? s->R1 : std::max(s->R2, 1.0);
  const double r2 = s->R2 > 1e-10 && s->R2 != 999.99 ? s->R2 : std::max(s->R1, 1.0);
  arc(s->P0, s->T0, arc1 ? s->A1 : 0.0, r1, o1);
  ARC_SPLINE_1_seg_2d_s* line = nullptr;
  ARC_SPLINE_allo_1_seg_2d(&line);
  // Without a straight the segment runs from J1 to J1, and D still gives it a direction.
  ARC_SPLINE_cre_strt_seg_2d(s->J1, straight ? s->J2 : s->J1, s->D, line);
  add(line);
  arc(s->J2, s->D, arc2 ? s->A2 : 0.0, r2, o2);
  const double t2[2] = {tol, tol};
  // The holder must let go here, since the chain is freed by hand below and would otherwise be
  // freed twice.
  ARC_SPLINE_seg_chain_2d_s* raw = c2.release();
  ARC_SPLINE_2d_to_3d_seg_chain(to_abs.m, &raw, t2, curve_flag, chain);
  ARC_SPLINE_free_seg_chain_2d(&raw);
}

// Solves the section, then makes its curve and joins. A negative status names the failed step; on
// success it is the final degeneracy type, such as 1111. Requests 1 and 11 are accepted, 11 asking
// for joins placed by arc length. The size of flag says which radius is free: 1 the start, 2 the
// end, 3 both.
void ARC_SPLINE_solve_section_problem(const ARC_SPLINE_section_settings_s* S,
                                      const ARC_SPLINE_section_problem_s* problem, int request, int flag,
                                      double caller_value, ARC_SPLINE_section_solution_s* sol, BCURVE_DATA** bcurve,
                                      double joins[6], int* status) {
  *sol = ARC_SPLINE_section_solution_s{};
  *bcurve = nullptr;
  std::fill(joins, joins + 6, 0.0);
  *status = 1;
  sol->degeneracies_type = 1111;
  const bool by_length = request > 9;
  if (by_length) request -= 10;
  const int freed = std::abs(flag);
  // With both radii free the section angle has to be given; a negative value marks it as not
  // given.
  if (freed == 3 && problem->section_angle < -1e-10)
    ARCSPL_RAISE(kHermite, "The input wall angle value is not acceptable.");
  double origin[3], x_axis[3], y_axis[3];
  ARC_SPLINE_section_problem_s q;
  if (!section_frame(problem, S->tol, &q, origin, x_axis, y_axis)) {
    *status = -1;
    return;
  }
  const double p0[2] = {q.start[0], q.start[1]}, p1[2] = {q.end[0], q.end[1]};
  double t0[2] = {q.start_tangent[0], q.start_tangent[1]}, t1[2] = {q.end_tangent[0], q.end_tangent[1]};
  Vorn::Math::copy(origin, sol->origin);
  Vorn::Math::copy(x_axis, sol->x_axis);
  Vorn::Math::copy(y_axis, sol->y_axis);
  sol->caller_value = caller_value;
  // Start and end level, and both tangents along +x within tolerance: the section is a plain
  // straight whatever the classification says.
  const bool flat = std::fabs(p0[1]) <= S->tol && std::fabs(t0[0]) >= S->cos_angle_tol && t0[0] > 0 &&
                    std::fabs(t1[0]) >= S->cos_angle_tol && t1[0] > 0;
  // The end lies at y = 0, so a start above it means a falling straight and a negative angle.
  int Y = p0[1] > 1e-10 ? -1 : (p0[1] < -1e-10 ? 1 : 0);
  // A freed radius is marked as unknown before the classification, so a value from the caller
  // can't act as a constraint.
  if (freed == 1 || freed == 3) q.start_radius = -1.0;
  if (freed == 2 || freed == 3) q.end_radius = -1.0;
  // The section angle may range over plus or minus this limit: a clearance of 5 leaves -85 to 85.
  const double limit = 90.0 - S->wall_clearance;
  const ARC_SPLINE_section_solver_settings_s SS{S->tol,       S->angle_tol,      S->cos_angle_tol, S->min_straight,
                                                S->min_radius, S->wall_clearance, S->parallel_angle,
                                                flag > 0 ? 0.0 : S->tol, -limit, limit};
  ARC_SPLINE_section_class_s cls;
  double cr1 = -1, cr2 = -1;
  int cst = 1;
  ARC_SPLINE_classify_section_problem(&SS, section_sign(flag, 0), &q, &cls, &cr1, &cr2, &cst);
  // The classification gets q by pointer, so the tangents are read back in case it has adjusted
  // them.
  section_copy2(q.start_tangent, t0);
  section_copy2(q.end_tangent, t1);
  if (flat) cls.M = cls.N = 0, cls.angle_sign = 0;
  // An angle sign of 2 stands for a single arc from start to end, with no first arc. The section
  // angle is then the inclination of the start tangent.
  const bool single = cls.angle_sign == 2;
  double angle = q.section_angle;
  if (single) {
    cls.M = 0;
    angle = section_incl(t0);
    if (std::fabs(angle) <= S->angle_tol) angle = 0;
    Y = section_sign(angle);
  } else if (cls.angle_sign >= -1 && cls.angle_sign <= 1) {
    Y = cls.angle_sign;
  }
  const int M = cls.M < -1 ? 0 : cls.M, N = cls.N < -1 ? 0 : cls.N;
  sol->section_type = 10 * section_code(M) + section_code(N);
  section_copy2(p0, sol->P0), section_copy2(p1, sol->P1), section_copy2(t0, sol->T0), section_copy2(t1, sol->T1);
  double R1 = q.start_radius, R2 = q.end_radius;
  // The freed radius comes from the classification whether usable or not; a radius that isn't free
  // is replaced only by a positive one.
  if (freed == 1 || freed == 3) {
    R1 = cr1;
    if (cr2 > 1e-10) R2 = cr2;
  }
  if (freed == 2 || freed == 3) {
    R2 = cr2;
    if (cr1 > 1e-10) R1 = cr1;
  }
  // A provisional value that remains if a later step fails; section_close overwrites it.
  if (q.section_angle >= 0 && Y != 0) sol->section_angle = Y * q.section_angle;
  sol->R1 = R1 < 1e-10 ? 999.99 : R1;
  sol->R2 = R2 < 1e-10 ? 999.99 : R2;
  const double tol = S->tol, rmin = S->min_radius;
  int result = 0;
  if (single) {
    if (cr2 < rmin - tol) ARCSPL_RAISE(kHermite, "Single circular section of radius less then the minimum.");
    const double rho2 = -N * cr2;
    sol->R2 = cr2, sol->R1 = cr1;
    sol->C2[0] = p1[0] - t1[1] * rho2, sol->C2[1] = t1[0] * rho2;
    const double a[2] = {p0[0] - sol->C2[0], p0[1] - sol->C2[1]}, b[2] = {p1[0] - sol->C2[0], p1[1] - sol->C2[1]};
    // The central angle between the two radius vectors, in degrees: a dot product of 0 gives 90.
    // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
    sol->A2 = std::acos(std::clamp((a[0] * b[0] + a[1] * b[1]) / (cr2 * cr2), -1.0, 1.0)) / kDegree;
    sol->A1 = 0, sol->L = 0;
    sol->section_angle = angle;
    // Both joins sit on the start point, so the second arc runs from there with the start tangent
    // as its direction.
    section_copy2(p0, sol->J1), section_copy2(p0, sol->J2), section_copy2(t0, sol->D);
    sol->C1[0] = p0[0], sol->C1[1] = p0[1];
    sol->degeneracies_type = 1001;
  } else if (sol->section_type == 0) {
    sol->degeneracies_type = 1010;
    sol->L = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
    const double incl = section_incl(t0);
    sol->section_angle = Y * std::fabs(incl);
    // A straight can't satisfy any other angle than its own, so a requested one must agree with
    // the start tangent within ten angle tolerances.
    if (q.section_angle >= -1e-10 && std::fabs(q.section_angle - std::fabs(incl)) > 10 * S->angle_tol) {
      *status = -2;
      return;
    }
    section_copy2(p0, sol->J1), section_copy2(p1, sol->J2), section_copy2(t0, sol->D);
    sol->A1 = sol->A2 = 0;
  } else {
    if (q.join1 >= 1e-10 && q.join2 >= 1e-10) {
      if (p1[0] * q.join2 < p1[0] * q.join1 - 1e-10) {
        *status = -7;
        return;
      }
      ARCSPL_RAISE(kHermite, "The case when the normalized joins are provided is not handled.");
    }
    // The requests are tried in a fixed order: section angle, then straight projection, then
    // straight length. Without any of them the radii alone must determine the section.
    const double* given = nullptr;
    double x_given = 0;
    if (q.section_angle >= -1e-10) {
      ARC_SPLINE_section_class_s k = cls;
      double a1 = R1, a2 = R2;
      int st = 0;
      const int sign = ARC_SPLINE_solve_section_radii(&SS, 1, &q, &k, &a1, &a2, &st);
      if (st != 1) {
        *status = -15;
        return;
      }
      R1 = a1, R2 = a2, cls = k;
      // The request holds only the size of the angle; the radius solver's return value supplies
      // its sign.
      x_given = sign * q.section_angle;
      given = &x_given;
    } else if (q.straight_projection >= -1e-10) {
      ARCSPL_RAISE(kHermite, "The case when straight part projection length is provided is not handled.");
    } else if (q.straight_length >= -1e-10) {
      ARC_SPLINE_section_class_s k = cls;
      double a1 = R1, a2 = R2;
      int st = 0;
      ARC_SPLINE_solve_section_radii(&SS, 3, &q, &k, &a1, &a2, &st);
      if (st != 1) {
        *status = -11;
        return;
      }
      R1 = a1, R2 = a2, cls = k;
    } else {
      // Only arcs that exist are checked. A known radius below the minimum gives -6, an unknown
      // one -5.
      if ((cls.M != 0 && R1 > 1e-10 && R1 < rmin - tol) || (cls.N != 0 && R2 > 1e-10 && R2 < rmin - tol)) {
        *status = -6;
        return;
      }
      if ((cls.M != 0 && !(R1 > 1e-10)) || (cls.N != 0 && !(R2 > 1e-10))) {
        *status = -5;
        return;
      }
    }
    // The radius solver may have changed the turn signs, so the type is built again from them.
    sol->section_type = 10 * section_code(cls.M) + section_code(cls.N);
    // Missing radii go in as 0, which drops them from the closing equations. The status codes tell
    // a given angle (-16, -17) from a solved one (-12, -13, -14).
    result = section_close(S, sol, cls.M, cls.N, R1 > 1e-10 ? R1 : 0.0, R2 > 1e-10 ? R2 : 0.0, given, &Y,
                           given ? -16 : -12, -13, given ? -17 : -14);
    if (result != 0) {
      *status = result;
      return;
    }
    // section_close has stored the zeros passed in for missing radii, so the 999.99 mark is put
    // back before the degeneracy test uses them.
    if (sol->R1 < 1e-10) sol->R1 = 999.99;
    if (sol->R2 < 1e-10) sol->R2 = 999.99;
    section_degeneracy(S, sol);
  }
  // The joins are reported as they stand now; the curve step below may still drop a short arc and
  // move a join in the solution.
  double j1[3], j2[3];
  section_to_3d(sol, sol->J1, j1);
  section_to_3d(sol, sol->J2, j2);
  std::copy(j1, j1 + 3, joins);
  std::copy(j2, j2 + 3, joins + 3);
  if (request != 1) ARCSPL_RAISE(kHermite, "Unrecognizable value of output_request.");
  // 12 places the joins by arc length, 2 by x distance. The status is read after this call, so it
  // reflects any arc dropped there.
  ARC_SPLINE_cre_bcurve_of_section(S, sol, by_length ? 12 : 2, bcurve);
  *status = sol->degeneracies_type;
}

}  // extern "C"
