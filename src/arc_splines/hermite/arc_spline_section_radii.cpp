// Sub-solvers of the section problem: classification of the end data, radii
// for a section angle or a straight length, the one-sided radius, the
// radius optimisation and the minimum straight.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_section.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/arcmove.h"
#include "numerics/arcvec.h"
#include "curve_samples/optcrv_utils_sections.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"

using namespace arcspl;
using optcrv::kDegree;

namespace {

// Holds a copy of the end points and tangents, so a later change to the problem does not reach it.
// Classification may replace a tangent and has to rebuild this object afterwards.
struct SecData {
  double p0[2], t0[2], p1[2], t1[2];
  explicit SecData(const ARC_SPLINE_section_problem_s* p) {
    p0[0] = p->start[0], p0[1] = p->start[1], t0[0] = p->start_tangent[0], t0[1] = p->start_tangent[1];
    p1[0] = p->end[0], p1[1] = p->end[1], t1[0] = p->end_tangent[0], t1[1] = p->end_tangent[1];
  }
};

// The closure terms of signed radii rho1 = M R1, rho2 = -N R2 at angle x:
// the straight's length from a cos x - b sin x, closure a sin x + b cos x = -c.
struct SecTerms {
  double a, b, c;
};
// Reads just the end's x and the start's y, so the formulas hold in a frame with the start on the
// y axis and the end on the x axis. There (a, -b) is the vector from the start circle's centre to
// the end circle's centre, with centres at p0 + rho1 (t0.y, -t0.x) and p1 - rho2 (t1.y, -t1.x).
SecTerms sec_terms(const SecData& d, double rho1, double rho2) {
  return {d.p1[0] - rho1 * d.t0[1] - rho2 * d.t1[1], d.p0[1] - rho1 * d.t0[0] - rho2 * d.t1[0], rho1 + rho2};
}

// Flushes values within tol of zero to an exact 0.0, so that later comparisons with zero and sign
// products do not react to rounding noise.
double sec_zero(double v, double tol = 1e-10) { return std::fabs(v) <= tol ? 0.0 : v; }

// The straight runs forward and its joins are ordered by the sign Y.
bool sec_root_ok(const SecTerms& t, double x, int Y) {
  // With L the straight's length at a root, a = L cos x - c sin x and b = -L sin x - c cos x. The
  // two sums tested below are therefore L cos x and L sin x, the straight's advance along each
  // axis. Y = 0 leaves the second test without effect.
  const double s = std::sin(x * kDegree), c = std::cos(x * kDegree);
  return sec_zero(t.c * s + t.a) > -1e-10 && Y * sec_zero(-t.b - t.c * c) >= 0.0;
}

// Scores a pair of radii with more weight on the smaller one: (10, 20) gives 15 + 10 = 25, while
// (15, 15) gives 30. The two formulas agree at r1 = r2, so the score has a kink there but no jump.
double sec_functional(double r1, double r2, double tol) {
  if (std::fabs(r1 - r2) <= tol) return r1 + r2;
  return 1.5 * std::min(r1, r2) + 0.5 * std::max(r1, r2);
}

// The given arc and the other arc of a one-sided section.
struct SecOneSided {
  const ARC_SPLINE_section_solver_settings_s* S;
  int side;  // 1 the given arc starts the section, 2 it ends it
  double radius;
  const double* given_end;
  const double* given_tangent;
  int given_sign;
  const double* other_end;
  const double* other_tangent;
  int other_sign;
};

// The sectors of the arc angle check for a section whose straight runs at x:
// the start angle turns the straight's direction onto the start tangent, the
// end angle onto the reversed end tangent; each bound is where the arc, turning
// its way, would sweep through the backward direction (inclination 180), and
// the margin is the angle tolerance. So an arc is accepted when it turns the
// way its sign says by at least the margin, A1 = (theta0 - x) M and
// A2 = (x - theta1) N over inclinations in (-180, 180], without wrapping.
bool sec_arcs_in_sectors(const ARC_SPLINE_section_solver_settings_s* S, const double t0[2], int M,
                         const double t1[2], int N, double x) {
  // Example: theta0 = 30, x = -20 and M = 1 give a start angle of 50 under a bound of 210, which
  // passes. With theta0 = -30, x = 20 and M = -1 the difference -50 wraps to 310, which lies
  // between the bound 150 and 360 less the margin.
  const double theta0 = section_incl(t0), theta1 = section_incl(t1);
  double start_angle = std::fmod(theta0 - x, 360.0);
  if (start_angle < 0.0) start_angle += 360.0;
  const double start_bound = theta0 + 180.0;
  const double end_angle = 180.0 + theta1 - x;
  const double end_bound = N > 0 ? -x : 360.0 - x;
  int result = -1;
  ARC_SPLINE_check_section_arc_angles(S->angle_tol, M, N, start_bound, start_angle, end_angle, end_bound, &result);
  return result == 1;
}

// The one-sided section with its straight at x: the other arc's signed radius
// (clockwise positive) closes the common tangent of the two circles,
// (sin x G - cos x H - r) / (cos x T.x + sin x T.y - 1) with (G, H) the given
// centre from the other end, r the given signed radius and T the other end's
// tangent. A straight along that tangent leaves no other arc, which only a
// double root may give (collapse). Accepted when the other radius is at least
// the minimum and turns as asked, the joins lie in order along the straight
// and both arcs lie in their sectors.
bool sec_one_sided_at(const SecOneSided& g, double x, bool may_collapse, int* angle_sign, int* status,
                      int* collapse, double* other_radius) {
  const ARC_SPLINE_section_solver_settings_s* S = g.S;
  // D is the straight's direction and nD its right-hand normal. A circle with signed radius s
  // touches the straight at centre - s nD, and both join points below are built that way.
  const double D[2] = {std::cos(x * kDegree), std::sin(x * kDegree)}, nD[2] = {D[1], -D[0]};
  const double* T = g.other_tangent;
  // Centres lie at end + s (T.y, -T.x), s the signed radius.
  const double rg = g.given_sign * g.radius;
  const double cg[2] = {g.given_end[0] + rg * g.given_tangent[1], g.given_end[1] - rg * g.given_tangent[0]};
  const double G = cg[0] - g.other_end[0], H = cg[1] - g.other_end[1];
  // The factor is cos(x - inclination of T) - 1, which vanishes when the straight runs along T.
  // The limit 1e-10 corresponds to an angle of about 1.4e-5 radians, and below it the division for
  // the other radius would have no meaning.
  const double den = D[0] * T[0] + D[1] * T[1] - 1.0;
  const bool collapsed = std::fabs(den) < 1e-10;
  if (collapsed && !may_collapse) return false;
  double ro = 0.0, other = -1.0;
  int sign = 0;
  // In the collapsed case the straight runs right up to the other end, so that end serves as the
  // join, the sign stays 0 and the radius stays -1.
  double jo[2] = {g.other_end[0], g.other_end[1]};
  if (!collapsed) {
    ro = (nD[0] * G + nD[1] * H - rg) / den;
    other = std::fabs(ro);
    sign = section_sign(ro);
    if (other < S->min_radius - S->tol || sign == 0) return false;
    if (g.other_sign != 0 && sign != g.other_sign) return false;
    const double co[2] = {g.other_end[0] + ro * T[1], g.other_end[1] - ro * T[0]};
    jo[0] = co[0] - ro * nD[0], jo[1] = co[1] - ro * nD[1];
  }
  const double jg[2] = {cg[0] - rg * nD[0], cg[1] - rg * nD[1]};
  const double* j_start = g.side == 1 ? jg : jo;
  const double* j_end = g.side == 1 ? jo : jg;
  // Projects the step from the first join to the second onto D. A negative value means the
  // straight would run backwards, and an overlap of up to tol is let through so that a straight of
  // zero length survives rounding.
  if (D[0] * (j_end[0] - j_start[0]) + D[1] * (j_end[1] - j_start[1]) < -S->tol) return false;
  // The sector check expects the start arc first, so the given and the other arc swap places with
  // side. A collapsed arc passes its half of the check because its sign is 0.
  const bool in_sectors = g.side == 1 ? sec_arcs_in_sectors(S, g.given_tangent, g.given_sign, T, sign, x)
                                      : sec_arcs_in_sectors(S, T, sign, g.given_tangent, g.given_sign, x);
  if (!in_sectors) return false;
  *status = 1;
  *collapse = collapsed ? (g.side == 1 ? 2 : 1) : 0;
  *other_radius = other;
  *angle_sign = section_sign(x);
  return true;
}

}  // namespace

extern "C" {

// A sign of 0 stands for an absent arc and passes whatever its angle; a sign other than 0 and 1 is
// treated as counter-clockwise. The result is 1 when both arcs pass and -1 otherwise.
void ARC_SPLINE_check_section_arc_angles(double margin, int start_sign, int end_sign, double start_bound,
                                         double start_angle, double end_angle, double end_bound, int* result) {
  bool start_ok = false, end_ok = false;
  if (start_sign == 0)
    start_ok = true;
  else if (start_sign == 1)
    start_ok = start_angle >= margin && start_angle <= start_bound;
  else
    start_ok = start_angle >= start_bound && start_angle <= 360.0 - margin;
  if (end_sign == 0)
    end_ok = true;
  else if (end_sign == 1)
    end_ok = end_angle >= end_bound && end_angle <= 180.0 - margin;
  else
    end_ok = end_angle >= 180.0 + margin && end_angle <= end_bound;
  *result = start_ok && end_ok ? 1 : -1;
}

// Works on the closure o R1 + l R2 + k = 0, which is linear in the radii once the straight's
// direction is fixed. Codes in out: 0 no solution, -1 no start arc, -2 no end arc, -12 neither
// arc, 1 a segment of solutions, 2 a segment along which the score is level. The class is changed
// too, so callers that need it intact must pass a copy.
void ARC_SPLINE_ask_section_radii_for_angle(const ARC_SPLINE_section_solver_settings_s* S, int largest,
                                            const ARC_SPLINE_section_problem_s* problem,
                                            ARC_SPLINE_section_class_s* cls, ARC_SPLINE_section_radii_s* out) {
  const SecData d(problem);
  double angle = problem->section_angle;
  if (angle < 0) ARCSPL_RAISE(kHermite, "Invalid section angle was input.");
  int fixed_sign = cls->angle_sign;
  // An angle below the tolerance has no meaningful sign, so a single pass at x = 0 replaces the
  // search over both signs.
  if (angle < S->angle_tol) angle = 0.0, fixed_sign = 0;
  int signs[2] = {0, 0}, passes = 1;
  if (fixed_sign == -1 || fixed_sign == 0 || fixed_sign == 1) {
    signs[0] = fixed_sign;
  } else if (angle > 0.0) {
    // The sign that takes the straight from the start towards the x axis goes first. The order
    // matters because a tie between the two passes keeps the first.
    signs[0] = d.p0[1] > 0 ? -1 : 1;
    signs[1] = -signs[0];
    passes = 2;
  }
  const double theta0 = section_incl(d.t0), theta1 = section_incl(d.t1), rmin = S->min_radius, tol = S->tol;
  ARC_SPLINE_section_radii_s cand[2];
  for (ARC_SPLINE_section_radii_s& c : cand) c = ARC_SPLINE_section_radii_s{-30, {0, 0, 0}, {0, 0}, {0, 0}, 0, {0, 0}};
  for (int p = 0; p < passes; ++p) {
    ARC_SPLINE_section_radii_s& r = cand[p];
    const double x = signs[p] * angle;
    double dir[2] = {std::cos(x * kDegree), std::sin(x * kDegree)};
    // Close to an end tangent the stored tangent vector replaces the computed cosine and sine. The
    // matching factor 1 - dir . t then comes out as zero up to rounding, so that the arc is
    // recognised as absent.
    if (std::fabs(section_diff(x, theta0)) <= S->angle_tol) dir[0] = d.t0[0], dir[1] = d.t0[1];
    else if (std::fabs(section_diff(x, theta1)) <= S->angle_tol) dir[0] = d.t1[0], dir[1] = d.t1[1];
    r.code = 0;
    // Central angles over inclinations in (-180, 180], not wrapped: an arc
    // turns its way without sweeping through the backward direction.
    if ((theta0 - x) * cls->M < -1e-10 || (x - theta1) * cls->N < -1e-10) continue;
    const double c = dir[0], s = dir[1];
    // These are the closure factors with the turning signs folded in: o is M times one minus the
    // cosine of the start arc's turn, l is -N times the same for the end arc. An arc that does not
    // turn, or whose sign is 0, has a factor of 0 and its radius drops out.
    double o = (1 - c * d.t0[0] - s * d.t0[1]) * cls->M, l = -(1 - c * d.t1[0] - s * d.t1[1]) * cls->N;
    const double k = s * d.p1[0] + c * d.p0[1];
    o = sec_zero(o), l = sec_zero(l);
    const double tan_tol = std::tan(S->angle_tol * kDegree);
    if (o != 0 && l != 0) {
      // A factor that is negligible beside the other is dropped as well. Keeping it would make the
      // radius of a nearly vanishing arc react wildly to small changes in the other radius.
      if (std::fabs(o / l) <= tan_tol) o = 0;
      else if (std::fabs(l / o) <= tan_tol) l = 0;
    }
    r.coefficients[0] = o, r.coefficients[1] = l, r.coefficients[2] = k;
    // The straight's length at radii (R1, R2) is linear in them.
    const double g1 = (s * d.t0[0] - c * d.t0[1]) * cls->M, g2 = -(s * d.t1[0] - c * d.t1[1]) * cls->N;
    const double g0 = c * d.p1[0] - s * d.p0[1];
    auto length = [&](double r1, double r2) { return g0 + g1 * r1 + g2 * r2; };
    if (o == 0 && l == 0) {
      // With no arc at all the ends must already lie on the straight: k is the offset across it
      // and has to be zero within tol. The minimum radii stored here are placeholders for arcs
      // that do not exist.
      if (std::fabs(k) <= tol && signs[p] != 0 && length(rmin, rmin) >= -tol) {
        r.code = -12;
        r.first[0] = r.first[1] = r.second[0] = r.second[1] = r.chosen[0] = r.chosen[1] = rmin;
        r.value = sec_functional(rmin, rmin, tol);
      }
      continue;
    }
    if (o == 0 || l == 0) {
      // One radius fixed by the closure, the other free at the minimum.
      const double fixed = o == 0 ? -k / l : -k / o;
      const double r1 = o == 0 ? rmin : fixed, r2 = o == 0 ? fixed : rmin;
      if (fixed < rmin - tol || length(r1, r2) < -tol) continue;
      r.code = o == 0 ? -1 : -2;
      r.first[0] = r.second[0] = r.chosen[0] = r1;
      r.first[1] = r.second[1] = r.chosen[1] = r2;
      r.value = sec_functional(r1, r2, tol);
      continue;
    }
    // R2 = -(k + o R1) / l on [lo, hi] of R1: both radii at least the
    // minimum, the straight not negative.
    double lo = rmin, hi = 1e6 * std::max({1.0, std::fabs(d.p1[0]), std::fabs(d.p0[1])});
    // Narrows [lo, hi] by one inequality; dividing by a negative coef turns it into an upper
    // limit. A coef of practically zero leaves the interval alone, and the inequality then holds
    // or fails by rhs alone.
    auto bound = [&](double coef, double rhs) {  // coef R1 >= rhs
      if (std::fabs(coef) <= 1e-14) return rhs <= 1e-12;
      if (coef > 0) lo = std::max(lo, rhs / coef);
      else hi = std::min(hi, rhs / coef);
      return true;
    };
    // Example: o = l = 0.5 and k = -10 mean R1 + R2 = 20. With a minimum of 3 the call is
    // bound(-1, -17), which lowers hi to 17, so R1 runs from 3 to 17 unless the straight's length
    // narrows it further.
    bool ok = bound(-o / l, rmin + k / l);
    ok = ok && bound(g1 - g2 * o / l, g2 * k / l - g0);
    if (!ok || lo > hi + 1e-12) continue;
    auto r2_of = [&](double r1) { return -(k + o * r1) / l; };
    r.first[0] = lo, r.first[1] = r2_of(lo), r.second[0] = hi, r.second[1] = r2_of(hi);
    // Along the segment the score is linear on each side of R1 = R2, so its extreme lies at an end
    // or at that crossing, and no search is needed. In the example with R1 + R2 = 20 both ends
    // score 13 and the crossing at R1 = 10 scores 20, so the largest request picks (10, 10).
    const double f_lo = sec_functional(lo, r2_of(lo), tol), f_hi = sec_functional(hi, r2_of(hi), tol);
    r.code = 1;
    r.chosen[0] = lo, r.chosen[1] = r2_of(lo), r.value = f_lo;
    if (largest ? f_hi > f_lo : f_hi < f_lo) r.chosen[0] = hi, r.chosen[1] = r2_of(hi), r.value = f_hi;
    // Where the segment crosses R1 = R2.
    const double den = o + l;
    const double eq = std::fabs(den) > 1e-10 ? -k / den : -1.0;
    if (std::fabs(den) > 1e-10 && eq >= lo && eq <= hi) {
      const double f_eq = 2.0 * eq;
      if (largest ? f_eq > r.value : f_eq < r.value) r.chosen[0] = r.chosen[1] = eq, r.value = f_eq;
    } else if (std::fabs(f_hi - f_lo) <= tol) {
      r.code = 2;
      r.chosen[0] = 0.5 * (lo + hi), r.chosen[1] = r2_of(r.chosen[0]);
      r.value = sec_functional(r.chosen[0], r.chosen[1], tol);
    }
  }
  int pick = 0;
  if (passes == 2) {
    const ARC_SPLINE_section_radii_s &a = cand[0], &b = cand[1];
    // Fewer arcs win over a better score: a no-arc or one-arc result of the second sign replaces a
    // two-arc result of the first, and no arc replaces one arc. The score decides just between two
    // segment results.
    const bool better = largest ? b.value > a.value : b.value < a.value;
    if (a.code == -30 || (a.code == 0 && b.code != 0 && b.code != -30) ||
        ((a.code == 1 || a.code == 2) && ((b.code >= -29 && b.code <= -1) || (b.code > 0 && better))) ||
        ((a.code == -1 || a.code == -2) && b.code == -12))
      pick = 1;
  }
  *out = cand[pick];
  // The sign is stored even if no solution was found, so the code has to be checked before the
  // class is used. Clearing M or N below tells the caller which radii are placeholders.
  cls->angle_sign = signs[pick];
  if (out->code == -12) cls->M = cls->N = 0;
  if (out->code == -1) cls->M = 0;
  if (out->code == -2) cls->N = 0;
}

// Finds which way each arc turns and how the two tangent lines meet, then hands over to the
// optimisation if radii were requested. The problem is both input and output: a tangent lying
// along the chord and a section angle close to a tangent's inclination are replaced by adjusted
// values. Some cases return before request is looked at.
void ARC_SPLINE_classify_section_problem(const ARC_SPLINE_section_solver_settings_s* S, int request,
                                         ARC_SPLINE_section_problem_s* problem, ARC_SPLINE_section_class_s* cls,
                                         double* r1, double* r2, int* status) {
  *status = 1;
  *cls = ARC_SPLINE_section_class_s{-2, -2, -2, -2, -1};
  *r1 = *r2 = -1.0;
  SecData d(problem);
  const double theta0 = section_incl(d.t0), theta1 = section_incl(d.t1);
  // This is the sign of the cross product of chord and tangent: a start tangent pointing left of
  // the chord needs a clockwise arc, M = 1. Example: chord (10, 0) with start tangent (0.6, 0.8)
  // and end tangent (0.6, -0.8) gives M = 1 and N = 1, both arcs clockwise.
  cls->M = section_sign(d.p1[0] * d.t0[1] + d.p0[1] * d.t0[0]);
  cls->N = -section_sign(d.p1[0] * d.t1[1] + d.p0[1] * d.t1[0]);
  const double line_tols[2] = {S->tol, std::cos(S->parallel_angle * kDegree)};
  double X[2], params[2];
  const int meet = ARC_SPLINE_inter_line_line_2d(d.p0, d.t0, d.p1, d.t1, line_tols, 1, X, params);
  const bool angle_given = problem->section_angle >= -1e-10;
  // Both tangents lie on one line, so neither arc is needed. The radii stay at -1 and no
  // optimisation follows, whatever the request.
  if (meet == 2) {
    cls->kind = 11;
    cls->M = cls->N = 0;
    cls->angle_sign = section_sign(theta0);
    return;
  }
  if (meet == 1) {
    cls->kind = 20;
    cls->flip_side = 0;
  } else {
    // The distances from the intersection to the two ends decide below which tangent is adjusted
    // or flipped. They are of use just here, where the tangent lines do meet.
    const double from0 = std::hypot(X[0] - d.p0[0], X[1] - d.p0[1]), from1 = std::hypot(X[0] - d.p1[0], X[1] - d.p1[1]);
    // X lies on the chord when the chord leaves it within the angle
    // tolerance: [4] is the cosine limit of that alignment.
    const double col_tols[5] = {S->tol, S->tol, S->angle_tol, 0, S->cos_angle_tol};
    int collinear = -1, side = 0;
    OPTCRV_collinearity_side_data_s data{};
    OPTCRV_3pts_are_collinear_2d(d.p0, X, d.p1, col_tols, 0, &collinear, &side, &data);
    if (collinear == 1) {
      double u[2] = {d.p1[0] - d.p0[0], d.p1[1] - d.p0[1]};
      const double n = std::hypot(u[0], u[1]);
      u[0] /= n, u[1] /= n;
      // If the intersection lies on the chord and away from the start, the start tangent itself
      // runs along the chord, and the other way round. Its cross product with the chord is then
      // only noise, so its sign is taken as the opposite of the other arc's.
      if (from0 >= from1 - 1e-10) {
        problem->start_tangent[0] = u[0], problem->start_tangent[1] = u[1];
        cls->M = -cls->N;
        cls->flip_side = 1;
      } else {
        problem->end_tangent[0] = u[0], problem->end_tangent[1] = u[1];
        cls->N = -cls->M;
        cls->flip_side = 2;
      }
      // The copy must be refreshed because a tangent in the problem has just been replaced; theta0
      // and theta1 above still describe the old tangents.
      d = SecData(problem);
    }
    // The kind records where the tangent lines meet along x: 0 before the start, 2 from the end
    // onwards, 1 in between.
    if (X[0] < -1e-10) {
      cls->kind = 0, cls->flip_side = 0;
    } else if (X[0] >= d.p1[0] + 1e-10) {
      cls->kind = 2, cls->flip_side = 0;
    } else if (cls->M * cls->N > 0) {
      cls->kind = 1;
      cls->flip_side = 0;
      // One circle through both ends tangent to both tangents.
      const double n0[2] = {cls->M * d.t0[1], -cls->M * d.t0[0]}, n1[2] = {cls->N * d.t1[1], -cls->N * d.t1[0]};
      const double mid[2] = {0.5 * (d.p0[0] + d.p1[0]), 0.5 * (d.p0[1] + d.p1[1])};
      const double ch[2] = {d.p1[0] - d.p0[0], d.p1[1] - d.p0[1]}, perp[2] = {-ch[1], ch[0]};
      double c0[2], c1[2], q0[2], q1[2];
      // Each centre is where an end's normal crosses the chord's perpendicular bisector. The first
      // parameter is the distance along the unit normal, hence the radius, and it is negative if
      // the centre falls on the wrong side.
      const int m0 = ARC_SPLINE_inter_line_line_2d(d.p0, n0, mid, perp, line_tols, 1, c0, q0);
      const int m1 = ARC_SPLINE_inter_line_line_2d(d.p1, n1, mid, perp, line_tols, 1, c1, q1);
      const double cos1 = std::cos(1.0 * kDegree);
      auto toward = [](const double* from, const double* to, const double* n) {
        const double v[2] = {to[0] - from[0], to[1] - from[1]}, l = std::hypot(v[0], v[1]);
        return l > 0 ? (v[0] * n[0] + v[1] * n[1]) / l : -1.0;
      };
      // Crosswise test: the centre found from one end must appear within one degree of the other
      // end's normal. When both agree, the mean of the two centres is used.
      if (m0 == 0 && m1 == 0 && q0[0] >= S->min_radius && q1[0] >= S->min_radius && toward(d.p0, c1, n0) >= cos1 &&
          toward(d.p1, c0, n1) >= cos1) {
        const double cm[2] = {0.5 * (c0[0] + c1[0]), 0.5 * (c0[1] + c1[1])};
        const double radius = std::hypot(cm[0] - d.p0[0], cm[1] - d.p0[1]);
        const double h = 0.5 * std::hypot(ch[0], ch[1]);
        bool single = !angle_given;
        // No circle through both ends has a radius below half the chord h, so a given radius of at
        // most h does not count here. A larger one must match the circle within tol, otherwise the
        // single arc is not taken.
        if (problem->start_radius > h && std::fabs(problem->start_radius - radius) > S->tol) single = false;
        if (problem->end_radius > h && std::fabs(problem->end_radius - radius) > S->tol) single = false;
        if (single) {
          // An angle sign of 2 marks the single-arc result. It returns with both radii equal and
          // skips the optimisation.
          cls->angle_sign = 2;
          *r1 = *r2 = radius;
          return;
        }
      }
    } else {
      cls->kind = 1;
      // The clamp keeps 1 - c above zero for nearly parallel tangents. The factor k is the
      // cotangent of half the angle between the tangents, so k times a distance from X is the
      // radius of the arc touching both lines at that distance. At 60 degrees c = 0.5 and k =
      // 1.73, so a distance of 10 gives a radius of 17.3.
      const double c = std::clamp(d.t0[0] * d.t1[0] + d.t0[1] * d.t1[1], -1.0, 1.0 - 1e-15);
      const double k = std::sqrt((1 + c) / (1 - c));
      if (from0 >= from1 - 1e-10) {
        if (angle_given) {
          cls->flip_side = problem->section_angle > std::fabs(theta0) ? 1 : 0;
        } else {
          // A given end radius that fits into the corner at the end's distance from X needs no
          // flip. A larger one, or none at all, marks the start arc as the one whose sign may be
          // reversed later by the optimisation.
          cls->flip_side = problem->end_radius > 1e-10 && k * from1 >= problem->end_radius ? 0 : 1;
        }
        if (cls->flip_side == 1) cls->M = -cls->N;
      } else {
        if (angle_given) {
          cls->flip_side = problem->section_angle > std::fabs(theta1) ? 2 : 0;
        } else {
          cls->flip_side = problem->start_radius > 1e-10 && k * from0 >= problem->start_radius ? 0 : 2;
        }
        if (cls->flip_side == 2) cls->N = -cls->M;
      }
    }
    if (angle_given) {
      const int y = section_sign(d.p0[1]);
      // Taken again from the current tangents, since the collinear case may have replaced one
      // after theta0 and theta1 were computed.
      const double t0 = section_incl(d.t0), t1 = section_incl(d.t1);
      // A given angle that matches the start tangent means the straight simply continues that
      // tangent, so the start arc is dropped. The tangent must also head from the start's side
      // towards the x axis or be level, because a section angle carries no sign of its own.
      if (std::fabs(problem->section_angle - std::fabs(t0)) <= S->parallel_angle &&
          (section_sign(t0) == -y || section_sign(t0) == 0)) {
        problem->section_angle = std::fabs(t0);
        cls->angle_sign = section_sign(t0);
        cls->M = 0;
      }
      if (std::fabs(problem->section_angle - std::fabs(t1)) <= S->parallel_angle &&
          (section_sign(t1) == -y || section_sign(t1) == 0)) {
        // When the straight matches both tangents, the mean of the two inclinations spreads the
        // small mismatch over both ends.
        problem->section_angle = cls->M == 0 ? 0.5 * (std::fabs(t1) + std::fabs(t0)) : std::fabs(t1);
        cls->angle_sign = section_sign(t1);
        cls->N = 0;
      }
    }
  }
  if (request == 1 || request == -1)
    ARC_SPLINE_optimize_section_radii(S, request == 1, problem, cls, r1, r2, status);
  else if (request != 0)
    ARCSPL_RAISE(kHermite, "Unacceptable value for the input parameter i_output_request.");
}

// Input 1 solves for the radii at a given section angle, input 3 at a given straight length. The
// return value is the sign of the section angle. On success status is 1 and the radii are written;
// on failure status is negative and the caller's radii are untouched.
int ARC_SPLINE_solve_section_radii(const ARC_SPLINE_section_solver_settings_s* S, int input,
                                   const ARC_SPLINE_section_problem_s* problem, ARC_SPLINE_section_class_s* cls,
                                   double* r1, double* r2, int* status) {
  const SecData d(problem);
  const double rmin = S->min_radius, tol = S->tol, t = rmin - tol;
  const int Y = -section_sign(d.p0[1]);
  if (input == 1) {
    const double angle = problem->section_angle;
    if (angle > 90.0 - S->angle_tol || angle < -1e-10) {
      *status = -1;
      return cls->angle_sign;
    }
    // A radius below the minimum less tol counts as not given, which is also how callers mark it
    // as free.
    const bool r1_given = problem->start_radius >= t, r2_given = problem->end_radius >= t;
    int signs[2] = {0, 0}, passes = 1;
    if (angle < S->angle_tol) {
      signs[0] = 0;
    } else if (cls->angle_sign == -1 || cls->angle_sign == 0 || cls->angle_sign == 1) {
      signs[0] = cls->angle_sign;
    } else {
      signs[0] = d.p0[1] > 0 ? -1 : 1;
      signs[1] = -signs[0];
      passes = 2;
    }
    const double theta0 = section_incl(d.t0), theta1 = section_incl(d.t1);
    for (int p = 0; p < passes; ++p) {
      const double x = signs[p] * angle;
      int M = cls->M, N = cls->N;
      // The closure in these terms is c1 M R1 - c2 N R2 + s = 0. Example: a start 1 above the
      // axis, x = 0, both arcs turning 60 degrees clockwise and R1 = 10 give R2 = (1 + 0.5 * 10) /
      // 0.5 = 12.
      const double A1 = (theta0 - x) * M, A2 = (x - theta1) * N;
      const double s = d.p1[0] * std::sin(x * kDegree) + d.p0[1] * std::cos(x * kDegree);
      const double c1 = 1 - std::cos(A1 * kDegree), c2 = 1 - std::cos(A2 * kDegree);
      double R1 = problem->start_radius, R2 = problem->end_radius;
      if (M == 0 && N != 0) {
        if (c2 < 1e-10) { *status = -2; return signs[p]; }
        R2 = s * N / c2;
        // The absent start arc has no influence on the closure. Its radius is filled in so that
        // the common minimum test further down does not reject the section.
        if (!r1_given) R1 = R2;
      } else if (N == 0 && M != 0) {
        if (c1 < 1e-10) { *status = -3; return signs[p]; }
        R1 = -s * M / c1;
        if (!r2_given) R2 = R1;
      } else if (M != 0 && r1_given) {
        // An arc that turns by practically nothing cannot absorb the offset, so its radius is
        // undefined. This ends the solve at once, without a try at the other sign.
        if (c2 < 1e-10) { *status = -4; return signs[p]; }
        R2 = (s + c1 * M * R1) * N / c2;
      } else if (M != 0 && r2_given) {
        if (c1 < 1e-10) { *status = -5; return signs[p]; }
        R1 = (c2 * N * R2 - s) * M / c1;
      } else {
        // Reached when neither radius is given or both arcs are absent. The radii function runs on
        // copies, because it changes the class and a rejected sign must leave no trace for the
        // next pass.
        ARC_SPLINE_section_problem_s q = *problem;
        q.section_angle = angle;
        ARC_SPLINE_section_class_s k = *cls;
        k.angle_sign = signs[p];
        ARC_SPLINE_section_radii_s cand;
        ARC_SPLINE_ask_section_radii_for_angle(S, 1, &q, &k, &cand);
        if (cand.code == 0 || cand.code == -30) continue;
        R1 = cand.chosen[0], R2 = cand.chosen[1];
        M = k.M, N = k.N;
      }
      const SecTerms tt = sec_terms(d, M * R1, -N * R2);
      // The radius test is written as a negation so that a NaN fails it too. Beyond the radii, the
      // straight must run forward and both arcs must turn the way their signs say.
      if (!(R1 > t && R2 > t) || !sec_root_ok(tt, x, Y) || (theta0 - x) * M < -1e-10 || (x - theta1) * N < -1e-10)
        continue;
      *r1 = R1, *r2 = R2;
      cls->M = M, cls->N = N, cls->angle_sign = signs[p];
      *status = 1;
      return signs[p];
    }
    *status = -6;
    return cls->angle_sign;
  }
  if (input != 3) ARCSPL_RAISE(kHermite, "Unexpected input value for input_info.");
  const double L = problem->straight_length;
  if (L < S->min_straight) {
    *status = -7;
    return cls->angle_sign;
  }
  const int M = cls->M, N = cls->N;
  // For a common tangent of length L the centres satisfy a^2 + b^2 = L^2 + c^2. Expanded, the
  // squares of the radii cancel and w = U R1 - H R2 + V R1 R2 remains, so one known radius gives
  // the other by a division. Example: tangents straight up and straight down, 30 apart, both
  // clockwise, L = 10 and R1 = 10 give w = 400, U = 30, H = -30, V = -2 and R2 = 100 / 10 = 10.
  const double w = 0.5 * (d.p1[0] * d.p1[0] + d.p0[1] * d.p0[1] - L * L);
  const double U = M * (d.t0[1] * d.p1[0] + d.t0[0] * d.p0[1]);
  const double V = -(1 - (d.t0[0] * d.t1[0] + d.t0[1] * d.t1[1])) * M * N;
  const double H = N * (d.t1[1] * d.p1[0] + d.t1[0] * d.p0[1]);
  double R1 = problem->start_radius, R2 = problem->end_radius;
  auto fail = [&](int code) {
    *status = code;
    return cls->angle_sign;
  };
  // The start radius is looked at first, so an end radius given along with it is recomputed rather
  // than checked.
  if (R1 > 1e-10) {
    if (N != 0) {
      const double den = V * R1 - H;
      if (std::fabs(den) < 1e-10) return fail(-13);
      R2 = (w - U * R1) / den;
      if (R2 < t) return fail(-14);
    } else if (M != 0) {
      if (std::fabs(U) < 1e-10) return fail(-10);
      // With one arc missing, the length alone fixes the remaining radius. The given value can
      // just be confirmed within tol, and the missing arc gets the minimum as a placeholder to
      // pass the later test.
      const double R = w / U;
      if (R < t) return fail(-11);
      if (std::fabs(R - R1) > tol) return fail(-12);
      R1 = R, R2 = rmin;
    } else {
      return fail(-9);
    }
  } else if (R2 > 1e-10) {
    if (M != 0) {
      const double den = V * R2 + U;
      if (std::fabs(den) < 1e-10) return fail(-20);
      R1 = (w + H * R2) / den;
      if (R1 < t) return fail(-21);
    } else if (N != 0) {
      if (std::fabs(H) < 1e-10) return fail(-17);
      const double R = -w / H;
      if (R < t) return fail(-18);
      if (std::fabs(R - R2) > tol) return fail(-19);
      R2 = R, R1 = rmin;
    } else {
      return fail(-16);
    }
  } else {
    const double tri_tols[2] = {tol, 0.005};
    int convex = 0, s0 = 0, s1 = 0, arcs = 0, no_tri = 0, feasible = 0, failure = 0;
    double uv[2], range0[2] = {0, 0}, range1[2] = {0, 0};
    char side = 'n';
    ARC_SPLINE_analysis_for_tri_arc_2d(d.p0, d.t0, d.p1, d.t1, tri_tols, &rmin, &convex, uv, &side, range0, range1,
                                       &s0, &s1, &arcs, &no_tri, &feasible, &failure);
    if (failure != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_analysis_for_tri_arc_2d failed.");
    ARC_SPLINE_section_problem_s q = *problem;
    // With no radius given, the smallest start radius from the analysis is used, raised to the
    // minimum if needed. A minimum above 1e-10 sends the second call into the start-radius branch,
    // so the recursion is one level deep.
    q.start_radius = std::max(range0[0], rmin);
    return ARC_SPLINE_solve_section_radii(S, 3, &q, cls, r1, r2, status);
  }
  // The section angle of these radii: L sin x + (rho1 + rho2) cos x = -b.
  const double rho1 = M * R1, rho2 = -N * R2;
  const SecTerms tt = sec_terms(d, rho1, rho2);
  int count = 0;
  double roots[2];
  // Squaring has lost the direction of the straight, so this equation can yield two angles. The
  // loop takes the first root whose straight runs forward and to the proper side.
  ARC_SPLINE_trig_eqt_linear_sin_cos(L, rho1 + rho2, -tt.b, 'd', -11, S->angle_tol, &count, roots);
  if (count == 0) return fail(-22);
  const int Y3 = Y;
  for (int k = 0; k < count; ++k) {
    if (R1 > t && R2 > t && sec_root_ok(tt, roots[k], Y3)) {
      *r1 = R1, *r2 = R2;
      *status = 1;
      // The class is left as it was, so the caller has to take the sign from the return value.
      return section_sign(roots[k]);
    }
  }
  return fail(-23);
}

void ARC_SPLINE_ask_other_section_radius(const ARC_SPLINE_section_problem_s* problem, int side, double radius,
                                         const double given_end[2], const double given_tangent[2], int given_sign,
                                         const double other_end[2], const double other_tangent[2], int other_sign,
                                         const ARC_SPLINE_section_solver_settings_s* S, int* angle_sign, int* status,
                                         int* collapse, double* other_radius) {
  *status = 0;
  *collapse = 0;
  *angle_sign = 0;
  *other_radius = -1.0;
  // Without an advance along x there is no section to build, and the failure values set above
  // stand.
  if (problem->end[0] < S->tol) return;
  const SecOneSided g{S, side, radius, given_end, given_tangent, given_sign, other_end, other_tangent, other_sign};
  // The straight of no length: the two circles touch where the section angle
  // solves sin x (H + r T.x) + cos x (G - r T.y) = G T.x + H T.y, with (G, H)
  // the given centre from the other end and r the given signed radius. The
  // other end's tangent inclination always solves it (no other arc there);
  // the root that counts is the other one.
  const double rg = given_sign * radius;
  const double G = given_end[0] + rg * given_tangent[1] - other_end[0];
  const double H = given_end[1] - rg * given_tangent[0] - other_end[1];
  const double* T = other_tangent;
  int count = 0;
  double roots[2];
  ARC_SPLINE_trig_eqt_linear_sin_cos(H + rg * T[0], G - rg * T[1], G * T[0] + H * T[1], 'd', -11,
                                     S->parallel_angle, &count, roots);
  if (count > 0) {
    const double theta = section_incl(T);
    double x = roots[0];
    // A single root coincides with the other end's tangent and means that the other arc vanishes.
    // Two roots closer than the parallel angle are treated the same way, with their mean as the
    // angle.
    bool collapsed = count == 1;
    if (count == 2) {
      const double d0 = std::fabs(section_diff(roots[0], theta)), d1 = std::fabs(section_diff(roots[1], theta));
      if (std::fabs(section_diff(roots[0], roots[1])) < S->parallel_angle) {
        x = 0.5 * (roots[0] + roots[1]);
        collapsed = true;
      } else {
        // The root farther from the other end's tangent is kept, since the nearer one is the
        // trivial solution.
        x = d0 >= d1 ? roots[0] : roots[1];
      }
    }
    if (std::fabs(section_diff(x, theta)) < S->parallel_angle) x = theta, collapsed = true;
    if (sec_one_sided_at(g, x, collapsed, angle_sign, status, collapse, other_radius)) return;
  }
  // The steep straight just inside the wall clearance, heading from the
  // start's side of the x axis towards it.
  const double steep = 90.0 - 1.01 * S->wall_clearance;
  sec_one_sided_at(g, problem->start[1] > 0 ? -steep : steep, false, angle_sign, status, collapse, other_radius);
}

// Shortens one radius slightly when the straight between the arcs has come out too short. The
// radius named by side is held and the other is solved for at the wanted length; both radii must
// be positive on entry.
void ARC_SPLINE_keep_min_straight_in_section(const ARC_SPLINE_section_solver_settings_s* S,
                                             const ARC_SPLINE_section_problem_s* problem,
                                             const ARC_SPLINE_section_class_s* cls, int side, double min_radius,
                                             double largest_shrink, double min_straight, double* r1, double* r2,
                                             int* changed) {
  *changed = 0;
  const SecData d(problem);
  if (d.p1[0] < S->tol || !(*r1 > 0) || !(*r2 > 0)) return;
  const SecTerms tt = sec_terms(d, cls->M * *r1, -cls->N * *r2);
  // The straight's length follows from the distance between the centres. Rounding can make the sum
  // slightly negative when the circles touch, hence the clamp at zero.
  const double L = std::sqrt(std::max(0.0, tt.a * tt.a + tt.b * tt.b - tt.c * tt.c));
  if (L >= min_straight) return;
  ARC_SPLINE_section_problem_s q = *problem;
  q.start_radius = side == 1 ? *r1 : -1.0;
  q.end_radius = side == 1 ? -1.0 : *r2;
  q.straight_length = min_straight;
  ARC_SPLINE_section_class_s k = *cls;
  double n1 = -1, n2 = -1;
  int st = 0;
  // The copies protect the caller's problem and class. The solver refuses a length below
  // S->min_straight, in which case the radii stay as they are.
  ARC_SPLINE_solve_section_radii(S, 3, &q, &k, &n1, &n2, &st);
  if (st != 1) return;
  double& old = side == 1 ? *r2 : *r1;
  const double fresh = side == 1 ? n2 : n1;
  // The new radius must stay above the minimum, be smaller than the old one and differ by less
  // than largest_shrink. With a limit of 0.01, 50 may become 49.995 but not 49.98.
  if (fresh > min_radius && fresh < old && old - fresh < largest_shrink) {
    old = fresh;
    *changed = 1;
  }
}

void ARC_SPLINE_optimize_section_radii(const ARC_SPLINE_section_solver_settings_s* S, int largest,
                                       const ARC_SPLINE_section_problem_s* problem, ARC_SPLINE_section_class_s* cls,
                                       double* r1, double* r2, int* status) {
  *status = 1;
  const SecData d(problem);
  const bool r1_given = problem->start_radius > 0, r2_given = problem->end_radius > 0;
  int angle_sign = 0, st = 0, collapse = 0;
  double other = -1.0;
  if (r1_given || r2_given) {
    if (!largest)
      ARCSPL_RAISE(kHermite, r1_given ? "Minimum is not handled yet in this case." : "The minimum radius case is not handled yet.");
    // If both radii are given, the start radius is held and the end radius is replaced by the
    // computed one.
    const int side = r1_given ? 1 : 2;
    auto attempt = [&](int M, int N) {
      if (side == 1)
        ARC_SPLINE_ask_other_section_radius(problem, 1, problem->start_radius, d.p0, d.t0, M, d.p1, d.t1, N, S,
                                            &angle_sign, &st, &collapse, &other);
      else
        ARC_SPLINE_ask_other_section_radius(problem, 2, problem->end_radius, d.p1, d.t1, N, d.p0, d.t0, M, S,
                                            &angle_sign, &st, &collapse, &other);
    };
    attempt(cls->M, cls->N);
    // The second try reverses the given arc's turn, and just where classification marked that side
    // as one that may flip. The new signs are stored once the try has succeeded.
    if (st != 1 && cls->flip_side == side) {
      const int M = side == 1 ? -cls->M : cls->M, N = side == 2 ? -cls->N : cls->N;
      attempt(M, N);
      if (st == 1) cls->M = M, cls->N = N;
    }
    if (st != 1) {
      *status = -1;
      return;
    }
    if (side == 1) *r1 = problem->start_radius, *r2 = other;
    else *r2 = problem->end_radius, *r1 = other;
    cls->angle_sign = angle_sign;
    // A collapsed arc has its sign cleared, and its radius is already -1 from the call. This also
    // keeps it out of the straight-length correction below.
    if (collapse == 1) cls->M = 0, cls->flip_side = 0;
    if (collapse == 2) cls->N = 0, cls->flip_side = 0;
  } else {
    if (problem->section_angle < -1e-10) ARCSPL_RAISE(kHermite, "Unexpected input.");
    ARC_SPLINE_section_radii_s cand;
    ARC_SPLINE_ask_section_radii_for_angle(S, 1, problem, cls, &cand);
    if (cand.code == 0 || cand.code == -30) {
      *status = -1;
      return;
    }
    *r1 = cls->M == 0 ? -1.0 : cand.chosen[0];
    *r2 = cls->N == 0 ? -1.0 : cand.chosen[1];
  }
  if (cls->M != 0 && cls->N != 0) {
    // The given radius is held; if none was given, the smaller one is held, so the larger one
    // gives way.
    const int side = r1_given ? 1 : (r2_given ? 2 : (*r1 > *r2 ? 2 : 1));
    int changed = 0;
    ARC_SPLINE_keep_min_straight_in_section(S, problem, cls, side, S->min_radius, 10.0 * S->tol, 2.0 * S->tol, r1, r2,
                                            &changed);
  }
}

}  // extern "C"

extern "C" {

// Samples the angles from scan_from to scan_to, records the feasible ones and solves for radii at
// one angle chosen by mode. Suppose -40, 0, 40 and 80 are feasible: mode -2 picks -40, -1 picks 0,
// 1 picks 40, 2 picks 80, and other modes take the midpoint 20.
void ARC_SPLINE_ask_feasible_section_angles(const ARC_SPLINE_section_solver_settings_s* S,
                                            const ARC_SPLINE_section_problem_s* problem, int n, int mode,
                                            ARC_SPLINE_section_class_s* cls, double** samples, int* found,
                                            double r1_range[2], double r2_range[2], double interval[2],
                                            int* start_snapped, int* end_snapped, double end_data[4],
                                            double result[3]) {
  // These values are what the caller sees on an early return, together with found = 0 and a null
  // samples pointer.
  r1_range[0] = r1_range[1] = r2_range[0] = r2_range[1] = -1.0;
  interval[0] = interval[1] = 128.0;
  result[0] = result[1] = -1.0, result[2] = -90.0;
  *start_snapped = *end_snapped = 0;
  *found = 0;
  *samples = nullptr;
  double origin[3], x_axis[3], y_axis[3];
  ARC_SPLINE_section_problem_s q;
  if (!section_frame(problem, S->tol, &q, origin, x_axis, y_axis)) return;
  const SecData d(&q);
  const double theta0 = section_incl(d.t0), theta1 = section_incl(d.t1);
  // Taken before classification, which may replace a tangent in q. These inclinations and the
  // snapping below therefore refer to the tangents as they came in.
  end_data[0] = d.p1[0], end_data[1] = d.p0[1], end_data[2] = theta0, end_data[3] = theta1;
  double r1 = -1, r2 = -1;
  int status = 1;
  ARC_SPLINE_classify_section_problem(S, 0, &q, cls, &r1, &r2, &status);
  if (status == -1 || n < 1) return;
  // Six doubles per sample: the radii at both ends of the segment, the angle and the code. On
  // release the caller becomes the owner of the buffer, even if found was reset to 0 because the
  // chosen angle had no solution.
  Vorn::PoolArray<double> out(static_cast<double*>(SM_alloc(sizeof(double) * 6 * n)));
  VORN_WITH_SITE({
    auto radii_at = [&](double angle, ARC_SPLINE_section_radii_s* cand) {
      // Copies are needed because the radii function clears M or N for absent arcs, and that must
      // not carry over to the next sample. The signed angle is split into size and sign, which is
      // the form that function expects.
      ARC_SPLINE_section_problem_s p = q;
      ARC_SPLINE_section_class_s k = *cls;
      int sign = section_sign(angle);
      if (std::fabs(angle) <= S->angle_tol) angle = 0.0, sign = 0;
      p.section_angle = std::fabs(angle);
      k.angle_sign = sign;
      ARC_SPLINE_ask_section_radii_for_angle(S, 1, &p, &k, cand);
    };
    auto feasible = [](int code) { return code == -12 || code == -2 || code == -1 || code == 1 || code == 2; };
    const double step = n > 1 ? (S->scan_to - S->scan_from) / (n - 1) : 0.0;
    int counted = 0, first = -1, last = -1;
    double largest_r1 = S->min_radius, largest_r2 = S->min_radius;
    bool gap = false;
    for (int i = 0; i < n; ++i) {
      const double angle = S->scan_from + i * step;
      ARC_SPLINE_section_radii_s cand;
      radii_at(angle, &cand);
      if (!feasible(cand.code)) {
        // Feasible samples are expected to be contiguous. A hole is just noted here and raises an
        // error if another feasible sample is recorded after it.
        if (counted > 0) gap = true;
        continue;
      }
      // This break comes before the gap check, so in mode -1 a positive angle beyond a hole ends
      // the scan quietly. If nothing was feasible up to zero, the first feasible positive angle is
      // still recorded.
      if (mode == -1 && angle > 0 && counted > 0) break;
      if (gap) OPTCRV_RAISE("Invalid section angles in the feasible interval.");
      double* row = out.get() + 6 * counted;
      row[0] = cand.first[0], row[1] = cand.first[1], row[2] = cand.second[0], row[3] = cand.second[1];
      row[4] = angle, row[5] = cand.code;
      largest_r1 = std::max(largest_r1, cand.second[0]);
      // R1 is largest at the segment's second end by construction, but R2 may rise or fall along
      // it, so both of its ends are compared.
      largest_r2 = std::max({largest_r2, cand.first[1], cand.second[1]});
      if (first < 0) first = i;
      last = i;
      ++counted;
      if (mode == -2 || (mode == -1 && angle > 0) || (mode == 1 && angle > 0)) break;
    }
    if (counted == 0) return;
    auto snap = [&](double a) {
      // The start tangent is tried first and wins if the angle is close to both. A snapped angle
      // is exactly the tangent's inclination, which lets the radii function see that arc as
      // absent.
      if (std::fabs(section_diff(a, theta0)) <= S->angle_tol) a = theta0, *start_snapped = 1;
      else if (std::fabs(section_diff(a, theta1)) <= S->angle_tol) a = theta1, *end_snapped = 1;
      if (std::fabs(a) <= S->angle_tol) a = 0.0;
      return a;
    };
    double angle;
    if (mode == -2 || mode == -1 || mode == 1 || mode == 2) {
      angle = snap(out[6 * (counted - 1) + 4]);
      interval[0] = interval[1] = angle;
    } else {
      interval[0] = out[4], interval[1] = out[6 * (counted - 1) + 4];
      if (theta0 >= interval[0] && theta0 <= interval[1]) *start_snapped = 1;
      if (theta1 >= interval[0] && theta1 <= interval[1]) *end_snapped = 1;
      // The midpoint need not be one of the samples, and a snapped angle may have moved, so the
      // radii are solved afresh at the chosen angle. If that fails, found returns to 0 and result
      // keeps its initial values.
      angle = 0.5 * (interval[0] + interval[1]);
    }
    (void)first, (void)last;
    r1_range[0] = r2_range[0] = S->min_radius;
    r1_range[1] = std::max(largest_r1, out[6 * (counted - 1) + 2]);
    r2_range[1] = largest_r2;
    *found = counted;
    ARC_SPLINE_section_radii_s cand;
    radii_at(angle, &cand);
    if (cand.code != 0 && cand.code != -30) {
      result[0] = cand.chosen[0], result[1] = cand.chosen[1], result[2] = angle;
    } else {
      *found = 0;
    }
    *samples = out.release();
  });
}

}  // extern "C"
