// Tri-arcs with prescribed radii, section angle or straight length: posed
// as section problems, searched over the angle or the length when the exact
// problem has no solution, and repaired when their end arcs are almost
// straight.

#include <algorithm>
#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_section.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "curve_samples/common/optcrv_internal.h"
#include "docutil/curve_entity.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "numerics/arcseg.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "reckon/entity.h"
#include "foundry/holders.h"

using namespace arcspl;
using optcrv::kDegree;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Zero, negative and tiny radii all count as not given, so callers can pass -1 or 0 to leave an
// end radius open.
bool tad_radius_given(double r) { return r > 1e-10; }
// Negative angles are real input here, so -1 is a prescribed angle of one degree; only a value
// below -180, such as -1000, leaves the angle open.
bool tad_angle_given(double a) { return a >= -180.0000000001; }
// A length of zero is a prescribed value, unlike a radius of zero; -1 leaves the length open.
bool tad_length_given(double l) { return l >= -1e-10; }

// R holds the distance tolerance, the angle tolerance in degrees, the minimum radius and the
// clearance in degrees, in that order. The angle tolerance is capped at 0.5 before its cosine is
// taken, so the two stored forms agree: R[1] = 2 gives 0.5 and cos(0.5°), about 0.99996.
ARC_SPLINE_section_settings_s tad_settings(const double R[4]) {
  const double angle_tol = std::min(R[1], 0.5);
  return {R[0], angle_tol, std::cos(angle_tol * kDegree), 0.0, R[2],
          ARC_SPLINE_ask_min_central_angle(R[2], R[0]) * kDegree, R[3], angle_tol};
}

// Callers pass -1 for a radius, angle or length that the solver is to find. The vectors are copied
// as they come, without being normalised.
ARC_SPLINE_section_problem_s tad_problem(const Vector3& a, const Vector3& b, const Point3& p0, const Vector3& t0,
                                         const Point3& p1, const Vector3& t1, double r0, double r1, double angle,
                                         double length) {
  ARC_SPLINE_section_problem_s p;
  // a is the section's in-plane axis, b its normal (turned to the side where
  // the end lies along x of a).
  double chord[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, c[3];
  Vorn::Math::cross(chord, &a.x, c);
  // With a = (0,1,0) and b = (0,0,1), a chord (1,0,0) gives c = (0,0,1) and keeps b, while a chord
  // (-1,0,0) gives c·b = -1 and turns the normal to (0,0,-1). An end lying practically on the axis
  // gives about zero, and the small threshold then keeps b instead of letting rounding noise turn
  // it.
  const double sense = Vorn::Math::dot(c, &b.x) < -1e-10 ? -1.0 : 1.0;
  // Indexing from &v.x relies on x, y and z being consecutive doubles in Point3 and Vector3.
  for (int k = 0; k < 3; ++k) {
    p.normal[k] = sense * (&b.x)[k];
    p.axis_hint[k] = (&a.x)[k];
    p.start[k] = (&p0.x)[k];
    p.start_tangent[k] = (&t0.x)[k];
    p.end[k] = (&p1.x)[k];
    p.end_tangent[k] = (&t1.x)[k];
  }
  p.start_radius = r0;
  p.end_radius = r1;
  p.section_angle = angle;
  // Neither the joins nor the straight projection can be prescribed through this helper, so they
  // carry the same -1 that marks the other open values.
  p.join1 = p.join2 = -1;
  p.straight_length = length;
  p.straight_projection = -1;
  return p;
}

// Solves with request 11 and flag; a B-curve made is freed unless wanted.
int tad_solve(const ARC_SPLINE_section_settings_s& S, const ARC_SPLINE_section_problem_s& p, int flag,
              ARC_SPLINE_section_solution_s* sol, BCURVE_DATA** curve) {
  BCurve made;
  double joins[6];
  int status = 0;
  ARC_SPLINE_solve_section_problem(&S, &p, 11, flag, 0.0, sol, made.slot(), joins, &status);
  // The curve changes hands only on success. Otherwise the holder frees it on return and *curve
  // keeps its old value, which is why callers start it at nullptr and may try again with the same
  // variable.
  if (status > 0 && curve) *curve = made.release();
  return status;
}

// The 3D chain of a solved section, moved to origin, with the curve entity
// of its B-curve (taken).
ARC_SPLINE_seg_chain_3d_s* tad_chain(ARC_SPLINE_section_solution_s* sol, const Point3& origin, const double R[4],
                                     BCURVE_DATA* curve, bool condemn) {
  // Ownership is taken before any other call, so the B-curve is released on every way out, also
  // when no chain results.
  BCurve owned(curve);
  // The shift is made in the caller's solution itself and must come before the chain is built from
  // it; callers that hand sol on therefore return the moved section.
  ARC_SPLINE_move_section_origin(sol, &origin.x);
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  ARC_SPLINE_cre_seg_chain_3d_from_section(sol, 0, R, &chain);
  if (chain && owned.get()) {
    chain->curve_tag = k0990c(owned.get());
    // Of the two callers, the search asks for the entity to be condemned and the direct
    // construction does not.
    if (condemn) RM_condemn_entity_quick(chain->curve_tag);
  }
  return chain;
}

}  // namespace

namespace arcspl {

// Rebuilds the chain's segments in absolute xy by mapping their end points and tangents through
// the section matrix and dropping z, so it suits only sections lying parallel to the xy plane. The
// source chain is left as it is, and the caller owns the new one.
ARC_SPLINE_seg_chain_2d_s* section_chain_in_xy(const ARC_SPLINE_seg_chain_3d_s* chain) {
  const Vorn::Math::RowMotion m = Vorn::Math::RowMotion::of(chain->sec_to_abs_mtx->m);
  const double* M = chain->sec_to_abs_mtx->m;
  // The determinant of the matrix's xy block tells whether the section is seen from behind. A
  // section whose x axis maps to (-1,0) and y axis to (0,1) gives -1, so a counterclockwise arc
  // must be rebuilt as clockwise.
  const int flip = M[0] * M[5] - M[1] * M[4] < 0 ? -1 : 1;
  const ARC_SPLINE_seg_chain_2d_s* c = chain->seg_chain_2d;
  int type = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(c, &type);
  ARC_SPLINE_1_seg_2d_s* segs[16] = {};
  // Keeps the index below within the fixed array of 16 slots.
  if (n > 16) ARCSPL_RAISE(kHermite, "The tri_arc has less than 1 or more than three segments.");
  for (int k = 0; k < n; ++k) {
    const ARC_SPLINE_1_seg_2d_s* g = c->segs[k];
    if (!g) continue;
    double a[2], at[2], b[2], bt[2];
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(g, a, at, b, bt);
    // Points and vectors need different mappings: end points take the translation, tangents only
    // the rotation.
    double A[3] = {a[0], a[1], 0}, AT[3] = {at[0], at[1], 0}, B[3] = {b[0], b[1], 0};
    m.apply_point(A, A);
    m.apply_vector(AT, AT);
    m.apply_point(B, B);
    ARC_SPLINE_allo_1_seg_2d(&segs[k]);
    const double tangent[2] = {AT[0], AT[1]};
    int st = 0;
    if (g->type == 0) {
      st = ARC_SPLINE_cre_strt_seg_2d(A, B, tangent, segs[k]);
    } else {
      // Sweep and radius survive a rigid motion, so they are taken from the source segment; only
      // the start point, the tangent and the orientation have to be mapped.
      st = ARC_SPLINE_cre_arc_seg_2d(A, tangent, std::fabs(g->end_angle - g->start_angle), g->radius_or_length,
                                     flip * g->orientation, segs[k], nullptr, nullptr);
    }
    if (st != 0) {
      // The array holds raw pointers, so segments allocated in earlier rounds would leak if they
      // were not freed before the raise.
      for (ARC_SPLINE_1_seg_2d_s*& s : segs) ARC_SPLINE_free_1_seg_2d(&s);
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
    }
  }
  ARC_SPLINE_seg_chain_2d_s* out = nullptr;
  int st = 0;
  ARC_SPLINE_append_array_of_segs(n, segs, &out, &st);
  if (st != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_append_array_of_segs failed.");
  return out;
}

}  // namespace arcspl

extern "C" {

// Looks for a solvable tri-arc near a wanted angle or length. Both *angle and *length are input
// and output: they give the starting value and, on success, receive what the solved section really
// has. S6 holds the four values of R followed by the angle step and the length step. On failure
// *status is 0, *chain is null and both values are unchanged.
void ARC_SPLINE_search_section_tri_arc(Vector3 a, Vector3 b, Point3 origin, Point3 p0, Vector3 t0, Point3 p1,
                                       Vector3 t1, double r0, double r1, const double angle_range_in[2],
                                       const double length_range_in[2], const double* S6, double* angle,
                                       double* length, int* status, ARC_SPLINE_section_solution_s* sol,
                                       ARC_SPLINE_seg_chain_3d_s** chain) {
  *status = 0;
  *chain = nullptr;
  const double tol = S6[0], rmin = S6[2], clearance = S6[3];
  const double R[4] = {tol, S6[1], rmin, clearance};
  const ARC_SPLINE_section_settings_s S = tad_settings(R);
  // A radius that misses the minimum by no more than the tolerance is snapped to it, so that the
  // comparisons below accept it. With rmin = 10 and tol = 0.01, 9.995 becomes 10.
  if (std::fabs(r0 - rmin) <= tol) r0 = rmin;
  if (std::fabs(r1 - rmin) <= tol) r1 = rmin;
  // Exactly one end radius stays prescribed, since the angle or length uses up the other freedom.
  // The start radius has priority, then the end radius, then the minimum at the start. With rmin =
  // 10, the pair 4 and 25 becomes -1 and 25, while 4 and 5 becomes 10 and -1.
  if (r0 >= rmin) r1 = -1;
  else if (r1 >= rmin) r0 = -1;
  else r0 = rmin, r1 = -1;
  double arange[2] = {angle_range_in[0], angle_range_in[1]}, lrange[2] = {length_range_in[0], length_range_in[1]};
  // Equal limits ask for the default range. With a clearance of 1 the angle runs from -89 to 89.
  if (std::fabs(arange[1] - arange[0]) <= 1e-10) arange[0] = -(90 - clearance), arange[1] = 90 - clearance;
  if (std::fabs(lrange[1] - lrange[0]) <= 1e-10) {
    // The default length range ends at the distance between the end points; coinciding points give
    // the single value 0.
    const double d2 = (p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y) + (p1.z - p0.z) * (p1.z - p0.z);
    lrange[0] = 0, lrange[1] = d2 <= 1e-20 ? 0.0 : std::sqrt(d2);
  }
  // A starting angle inside its range selects the angle search and the length input is then
  // ignored. Otherwise the length is varied, beginning from its value clamped into range.
  const bool by_angle = *angle >= arange[0] && *angle <= arange[1];
  const double start = by_angle ? *angle : std::clamp(*length, lrange[0], lrange[1]);
  // The sign of an angle matters only for stepping through the range; the solver is given its
  // magnitude. The quantity not being searched stays open.
  auto problem_at = [&](double v) {
    return by_angle ? tad_problem(a, b, p0, t0, p1, t1, r0, r1, std::fabs(v), -1)
                    : tad_problem(a, b, p0, t0, p1, t1, r0, r1, -1, v);
  };
  BCURVE_DATA* curve = nullptr;
  int st = tad_solve(S, problem_at(start), 0, sol, &curve);
  bool solved = st > 0;
  if (solved) {
    *status = st;
  } else {
    const double step = by_angle ? S6[4] : S6[5];
    const double lo = by_angle ? arange[0] : lrange[0], hi = by_angle ? arange[1] : lrange[1];
    bool up = true, down = true;
    // Values are tried alternately above and below the start at growing distance, so the first hit
    // lies within one step of the nearest solvable grid value. From 30 with step 0.5 the order is
    // 30.5, 29.5, 31, 29. The cycle limit bounds the work when the step is tiny compared with the
    // range.
    for (int cycle = 1; cycle <= 1001 && (up || down) && !solved; ++cycle) {
      if (up) {
        const double v = start + cycle * step;
        if (v > hi) up = false;
        else if (tad_solve(S, problem_at(v), 0, sol, &curve) > 0) solved = true;
      }
      if (down && !solved) {
        const double v = start - cycle * step;
        if (v < lo) {
          down = false;
          // Passing the lower limit ends an angle search at once, even if larger angles remain,
          // whereas a length search carries on upwards.
          if (by_angle) break;
        } else if (tad_solve(S, problem_at(v), 0, sol, &curve) > 0) {
          solved = true;
        }
      }
    }
    // A solution found by stepping reports 1, while one found at the starting value keeps the
    // solver's own status.
    if (solved) *status = 1;
  }
  // From here on the wanted values are overwritten with those of the solved section, so the caller
  // must keep its own copy if it needs to compare them.
  if (!solved) return;
  *angle = ARC_SPLINE_ask_angle_from_tan(sol->D[1], sol->D[0], 180);
  *length = sol->L;
  *chain = tad_chain(sol, origin, R, curve, true);
}

// Works in up to three stages: an exact solve or a search around the wanted angle or length, then
// a solve with radii taken from the feasible section angles. A flag of 0 permits the exact solve
// only. The last stage gives up the prescribed radii, angle and length, so a positive status does
// not prove that they were met.
void ARC_SPLINE_cre_section_tri_arc_3d(Vector3 a, Vector3 b, Point3 origin, Point3 p0, Vector3 t0, Point3 p1,
                                       Vector3 t1, double r0, double r1, double angle, double length, int flag,
                                       const double* R, int* status, ARC_SPLINE_section_solution_s* sol,
                                       ARC_SPLINE_seg_chain_3d_s** chain) {
  *status = 1;
  *chain = nullptr;
  const ARC_SPLINE_section_settings_s S = tad_settings(R);
  // Here any negative angle means not given, which is stricter than tad_angle_given; callers with
  // signed angles must pass the magnitude.
  const bool angle_given = angle >= -1e-10, length_given = tad_length_given(length);
  BCURVE_DATA* curve = nullptr;
  int st = 0;
  if ((!angle_given && !length_given) || flag == 0) {
    st = tad_solve(S, tad_problem(a, b, p0, t0, p1, t1, r0, r1, angle, length), flag, sol, &curve);
  } else {
    double x = angle;
    if (x > -1e-10) {
      double offset = 0;
      const double* ref = &p0.x;
      // The angle takes its sign from the side on which the end lies, which decides where in the
      // signed range the search begins and which limit it meets first.
      if (ARC_SPLINE_ask_side_of_pt_in_local_csys(&origin.x, &a.x, &b.x, ref, &p1.x, R[0], &offset) < 0) x = -x;
    }
    // Equal limits make the search use its default ranges.
    const double ranges[2] = {0, 0};
    // The angle moves by the capped angle tolerance and the length by 40 distance tolerances: with
    // R[0] = 0.01 that is 0.4 a step, or about 400 either way over the full 1001 cycles.
    const double S6[6] = {R[0], S.angle_tol, R[2], R[3], S.angle_tol, 40 * R[0]};
    double l = length;
    int sst = 0;
    ARC_SPLINE_search_section_tri_arc(a, b, origin, p0, t0, p1, t1, r0, r1, ranges, ranges, S6, &x, &l, &sst, sol,
                                      chain);
    // The search has already filled sol and built the chain, so returning here avoids moving the
    // solution to the origin a second time.
    if (sst > 0) {
      *status = sst;
      return;
    }
    st = 0;
  }
  // Reached after a failed search and also after a failed direct solve, provided the flag allows a
  // substitute.
  if (st <= 0 && flag != 0) {
    const double limit = 90 - R[3];
    const ARC_SPLINE_section_solver_settings_s SS{R[0], S.angle_tol, S.cos_angle_tol, 0, R[2], R[3], S.angle_tol,
                                                  R[0], -limit, limit};
    ARC_SPLINE_section_class_s cls;
    Vorn::PoolArray<double> samples;
    int found = 0, ss = 0, es = 0;
    double rr1[2], rr2[2], interval[2], ends[4], result[3];
    ARC_SPLINE_section_problem_s p = tad_problem(a, b, p0, t0, p1, t1, r0, r1, angle, length);
    // With a clearance of 1 the count is 179, the number of whole degrees from -89 to 89 with both
    // ends included.
    ARC_SPLINE_ask_feasible_section_angles(&SS, &p, static_cast<int>(std::floor(181 - 2 * R[3])), 0, &cls,
                                           samples.out(), &found, rr1, rr2, interval, &ss, &es, ends, result);
    samples.reset();
    st = 0;
    // Both radii must be positive to be used as prescribed data; angle and length are passed as
    // open because the two radii take their place.
    if (found > 0 && result[0] > 0 && result[1] > 0)
      st = tad_solve(S, tad_problem(a, b, p0, t0, p1, t1, result[0], result[1], -1, -1), 0, sol, &curve);
  }
  *status = st;
  if (st > 0) *chain = tad_chain(sol, origin, R, curve, false);
}

// Checks a three-segment chain against the end data and, for a convex configuration, swaps in a
// chain from ARC_SPLINE_cre_mono_arc_as_csc_2d where the old one misses the data or, in mode 2,
// has almost straight end arcs. *chain is then freed and replaced, so pointers into the old chain
// become invalid; *changed tells whether this happened.
void ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_2d(const double p0[2], const double t0[2], const double p1[2],
                                                         const double t1[2], const double* tols, int mode,
                                                         const double* min_radius, int* convex, char* side,
                                                         double range0[2], double range1[2], int* s0, int* s1,
                                                         int* arc_count, int* flag, int degenerate[3],
                                                         ARC_SPLINE_seg_chain_2d_s** chain, int* changed) {
  *convex = -1;
  *side = 'n';
  range0[0] = range0[1] = range1[0] = range1[1] = 0;
  *s0 = *s1 = -2;
  *arc_count = 1;
  *flag = 0;
  *changed = 0;
  degenerate[0] = degenerate[1] = degenerate[2] = 0;
  int type = 0;
  if (!chain || !*chain || ARC_SPLINE_ask_last_seg_index_2d(*chain, &type) < 3)
    ARCSPL_RAISE(kHermite, "We expect three segments in the input tri_arc_2d.");
  for (int i : {1, 3}) {
    double angles[2];
    int st = 0;
    ARC_SPLINE_ask_ith_seg_angles_2d(i, *chain, angles, &st);
    if (st != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_seg_angles_2d failed.");
    // Segment numbers start at 1 but the array at 0. End arcs count as degenerate by their sweep,
    // the middle segment by its length.
    degenerate[i - 1] = std::fabs(angles[1] - angles[0]) <= 1e-10;
  }
  int st = 0;
  degenerate[1] = ARC_SPLINE_ask_arcl_of_ith_seg_2d(2, *chain, &st) <= tols[0];
  const double atols[2] = {tols[0], 0.005};
  double uv[2];
  int no_tri = 0, feasible = 0, failure = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, atols, min_radius, convex, uv, side, range0, range1, s0, s1,
                                     arc_count, &no_tri, &feasible, &failure);
  if (failure != 0 || no_tri != 0)
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_analysis_for_tri_arc_2d failed or a criterion failed.");
  // Arcs turning in opposite senses form an S shape, for which no replacement is attempted.
  if (*s0 != *s1) {
    *convex = 0;
    return;
  }
  *convex = 1;
  double a[2], at[2], e[2], et[2], len;
  int last = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(*chain, a, at, e, et, &last, &len);
  const double sine = std::sin(tols[1] * kDegree);
  // The cross product bounds the angle between the tangents but is also zero for opposite ones, so
  // the dot product must be positive as well: (1,0) against (-1,0) gives cross 0 and dot -1 and
  // does not fit.
  const bool fits = dist2d(a, p0) <= tols[0] && dist2d(e, p1) <= tols[0] &&
                    std::fabs(at[0] * t0[1] - at[1] * t0[0]) <= sine && at[0] * t0[0] + at[1] * t0[1] > 0 &&
                    std::fabs(et[0] * t1[1] - et[1] * t1[0]) <= sine && et[0] * t1[0] + et[1] * t1[1] > 0;
  bool replace = !fits;
  if (fits && mode == 2) {
    for (int i : {1, last}) {
      // An end segment that is already straight has no sagitta to judge.
      if (ARC_SPLINE_ask_ith_seg_type_2d(i, *chain) != 1) continue;
      double curvature = 0, ends[4];
      int cst = 0;
      const double sag = ARC_SPLINE_ask_ith_seg_chord_dev_2d(i, *chain, &curvature, ends, &cst);
      if (cst != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_seg_chord_dev_2d failed.");
      double k = 0;
      if (ARC_SPLINE_compare_chord_curvatures_2d(ends, ends + 2, tols[2], sag, &k)) replace = true;
    }
  }
  // A chain that fits stays untouched, with *changed and *flag at 0.
  if (!replace) return;
  Chain2d csc;
  int made = 0, flags3[3] = {0, 0, 0}, cst = 0, conv = 0, c0 = 0, c1 = 0;
  char cside = 'n';
  ARC_SPLINE_cre_mono_arc_as_csc_2d(p0, t0, p1, t1, atols, min_radius, &conv, &cside, &c0, &c1, &made, flags3,
                                    csc.slot(), &cst);
  if (cst != 0 || (made > 0 && !csc.get())) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_mono_arc_as_csc_2d failed.");
  // When no replacement could be made the old chain is kept, even if it does not fit. It is freed
  // only once its successor is in hand.
  if (made > 0) {
    ARC_SPLINE_free_seg_chain_2d(chain);
    *chain = csc.release();
    *changed = 1;
    *flag = made;
  }
}

// Takes the end data into the section plane with the inverse of the chain's matrix and adjusts the
// 2D chain in place, so the 3D chain keeps its identity and its matrix.
void ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_3d(Point3 p0, Vector3 t0, Point3 p1, Vector3 t1,
                                                         const double* tols, int mode, const double* min_radius,
                                                         int* convex, char* side, double range0[2], double range1[2],
                                                         int* s0, int* s1, int* arc_count, int* flag,
                                                         int degenerate[3], ARC_SPLINE_seg_chain_3d_s* chain,
                                                         int* changed) {
  ARCSPL_REQUIRE(kHermite, chain && chain->seg_chain_2d, "seg_chain_3d");
  MTX4_s to_sec;
  if (MTX4_invert(chain->sec_to_abs_mtx->m, to_sec.m) != 0) ARCSPL_RAISE(kHermite, "The section matrix is singular.");
  double a[2], ta[2], b[2], tb[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p0.x, &t0.x, to_sec.m, a, ta);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p1.x, &t1.x, to_sec.m, b, tb);
  ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_2d(a, ta, b, tb, tols, mode, min_radius, convex, side, range0,
                                                      range1, s0, s1, arc_count, flag, degenerate,
                                                      &chain->seg_chain_2d, changed);
  // The entity under the chain still shows the old segments after a swap, so it has to be made
  // anew; without a swap it remains valid.
  if (*changed) ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain);
}

// Joins the section solve and the adjustment. The details the adjustment reports are dropped, so a
// caller sees only the status of the solve and the final chain.
void ARC_SPLINE_cre_section_tri_arc_adjusted_3d(Vector3 a, Vector3 b, Point3 origin, Point3 p0, Vector3 t0,
                                                Point3 p1, Vector3 t1, double r0, double r1, double angle,
                                                double length, int flag, const double* R, int* status,
                                                ARC_SPLINE_seg_chain_3d_s** chain) {
  ARC_SPLINE_section_solution_s sol;
  ARC_SPLINE_cre_section_tri_arc_3d(a, b, origin, p0, t0, p1, t1, r0, r1, angle, length, flag, R, status, &sol,
                                    chain);
  // If EVM_hide_logical_req answers false, the solved chain is returned unadjusted.
  if (*status <= 0 || !*chain || !EVM_hide_logical_req(true)) return;
  // The adjustment runs in mode 1, so only a chain that misses its end data is replaced; the
  // curvature tolerance 0.05 is read in mode 2 alone.
  const double tols[8] = {R[0], R[1], 0.05, R[2], R[3], 0, 5 * R[0], 0.01};
  int convex, s0, s1, arcs, rflag, degenerate[3], changed = 0;
  char side;
  double range0[2], range1[2];
  ARC_SPLINE_adjust_tri_arc_for_straight_like_arcs_3d(p0, t0, p1, t1, tols, 1, &R[2], &convex, &side, range0, range1,
                                                      &s0, &s1, &arcs, &rflag, degenerate, *chain, &changed);
}

// Solves the planar problem as a section in the z = 0 plane, brings the result back to 2D and
// cleans up vanished end arcs. *failure reports a step that went wrong. If no tri-arc exists,
// *failure stays 0 and *created is 0, with *flag set to 10 when the solve or the clean-up found
// none. *chain is set only at the very end and then belongs to the caller.
void ARC_SPLINE_cre_tri_arc_with_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                         const double t1[2], double r0, double r1, double angle, double length,
                                         const double* tols, const double* min_radius, int* convex, char* side,
                                         double range0[2], double range1[2], int* s0, int* s1, int* created,
                                         int* flag, int degenerate[3], ARC_SPLINE_seg_chain_2d_s** chain,
                                         int* failure) {
  *convex = -1;
  *side = 'n';
  range0[0] = range0[1] = range1[0] = range1[1] = 0;
  *s0 = *s1 = -2;
  *created = 0;
  *flag = 0;
  *chain = nullptr;
  *failure = 0;
  degenerate[0] = degenerate[1] = degenerate[2] = 0;
  const double R[4] = {tols[0], tols[1], min_radius[0], min_radius[1]};
  const double atols[2] = {tols[0], 0.005};
  double uv[2];
  int arcs = 0, no_tri = 0, feasible = 0, afail = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, atols, min_radius, convex, uv, side, range0, range1, s0, s1,
                                     &arcs, &no_tri, &feasible, &afail);
  if (afail != 0) {
    *failure = 1;
    return;
  }
  if (no_tri != 0) return;
  *convex = *s0 == *s1 ? 1 : 0;
  int st = 0, fl = 0, err = 0;
  ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(p0, t0, p1, t1, uv, atols, min_radius[0], *side, 1, *s0, *s1, range0,
                                             range1, &st, &fl, &err);
  if (err != 0) {
    *failure = 2;
    return;
  }
  const bool r0_given = tad_radius_given(r0), r1_given = tad_radius_given(r1);
  // std::clamp needs its upper limit to be no smaller than the lower one. If the range comes back
  // as 10 to 0, the max turns it into 10 to 10 and a wanted 25 becomes 10.
  if (r0_given) r0 = std::clamp(r0, range0[0], std::max(range0[0], range0[1]));
  if (r1_given) r1 = std::clamp(r1, range1[0], std::max(range1[0], range1[1]));
  const bool shape_given = tad_angle_given(angle) || tad_length_given(length);
  int pflag = 0;
  // Flag 0 demands an exact solve and is used when enough is prescribed: a shape with a radius, or
  // both radii. An angle or length alone gives 3 and thereby the search, a start radius alone
  // gives 2, and the remaining cases give 1.
  if (shape_given) pflag = r0_given || r1_given ? 0 : 3;
  else pflag = r0_given && r1_given ? 0 : (r0_given ? 2 : 1);
  // With y as the section axis and z as the normal, the section's x direction is the global x
  // axis.
  const Vector3 a{0, 1, 0}, b{0, 0, 1};
  const Point3 origin{0, 0, 0}, P0{p0[0], p0[1], 0}, P1{p1[0], p1[1], 0};
  const Vector3 T0{t0[0], t0[1], 0}, T1{t1[0], t1[1], 0};
  // The section functions read a negative angle as open, so -30 is passed as 30 and an angle not
  // given as -1.
  const double x = tad_angle_given(angle) ? std::fabs(angle) : -1.0;
  Chain3d made;
  int status = 0;
  ARC_SPLINE_cre_section_tri_arc_adjusted_3d(a, b, origin, P0, T0, P1, T1, r0_given ? r0 : -1, r1_given ? r1 : -1, x,
                                             length, pflag, R, &status, made.slot());
  // The second attempt relaxes the request: a prescribed shape is searched without the wanted
  // radii, otherwise both radii drop to the lower ends of their ranges. The flag is then 2 if the
  // start radius is the smaller, as with 10 and 12, and 1 otherwise.
  if (status <= 0) {
    if (shape_given)
      ARC_SPLINE_cre_section_tri_arc_adjusted_3d(a, b, origin, P0, T0, P1, T1, -1, -1, x, length, 3, R, &status,
                                                 made.slot());
    else if (range0[0] <= range1[0] - 1e-10)
      ARC_SPLINE_cre_section_tri_arc_adjusted_3d(a, b, origin, P0, T0, P1, T1, range0[0], range1[0], x, length, 2, R,
                                                 &status, made.slot());
    else
      ARC_SPLINE_cre_section_tri_arc_adjusted_3d(a, b, origin, P0, T0, P1, T1, range0[0], range1[0], x, length, 1, R,
                                                 &status, made.slot());
  }
  if (status <= 0 || !made.get()) {
    *flag = 10;
    return;
  }
  Chain2d c(section_chain_in_xy(made.get()));
  int t = 0;
  if (ARC_SPLINE_ask_last_seg_index_2d(c.get(), &t) < 3) ARCSPL_RAISE(kHermite, "The tri_arc has less than three segments.");
  for (int i = 1; i <= 3; ++i) {
    int lst = 0;
    const double l = ARC_SPLINE_ask_arcl_of_ith_seg_2d(i, c.get(), &lst);
    if (lst != 0) {
      *failure = 3;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_arcl_of_ith_seg_2d failed.");
    }
    // These marks, measured by length, choose the repair below and are returned to the caller.
    degenerate[i - 1] = l < tols[0];
  }
  // Degenerate end arcs are absorbed so that the chain starts and ends exactly.
  auto stop = [&](int i, double p[2], int code) {
    // The code is stored before the raise so that the caller can still tell which step failed.
    double l = 0;
    int sst = 0;
    ARC_SPLINE_ask_ith_stop_pt_2d(i, c.get(), &l, p, &sst);
    if (sst != 0) {
      *failure = code;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_stop_pt_2d failed.");
    }
  };
  auto rebuild_arc = [&](int slot, const double* from, const double* tangent, const double* to,
                         const double* to_tangent, int orientation, int code, const char* text) {
    // Slots count from 0, whereas the stop points and lengths are asked by numbers from 1. The
    // segment is rewritten in place, with its present radius as the input value.
    ARC_SPLINE_1_seg_2d_s* seg = c->segs[slot];
    double radius = ARC_SPLINE_ask_radius_of_1_seg_2d(seg);
    int cst = 0;
    ARC_SPLINE_cre_circle_from_chord_end_data_2d(from, tangent, to, to_tangent, orientation, &radius, seg, &cst);
    if (cst != 0) {
      *failure = code;
      ARCSPL_RAISE(kHermite, text);
    }
  };
  if (degenerate[0] && degenerate[2]) {
    // Both end arcs vanish: the straight takes the whole chord when the end
    // data run along it within the angle tolerance; otherwise there is no
    // tri-arc.
    const double chord[2] = {p1[0] - p0[0], p1[1] - p0[1]};
    const double len = std::hypot(chord[0], chord[1]);
    const double sine = std::sin(tols[1] * kDegree);
    auto along = [&](const double* t) {
      // The tangent has unit length but the chord does not, so the sine is scaled by the chord
      // length. At 0.5 degrees and a chord of 100 the cross product may reach about 0.87; the dot
      // product rejects a tangent pointing backwards.
      return std::fabs(t[0] * chord[1] - t[1] * chord[0]) <= sine * len && t[0] * chord[0] + t[1] * chord[1] > 0;
    };
    if (len > tols[0] && along(t0) && along(t1)) {
      const double u[2] = {chord[0] / len, chord[1] / len};
      // The end arcs remain as segments with zero sweep, so the chain still has three. They get at
      // least the minimum radius and a nonzero orientation.
      for (int slot : {0, 2}) {
        ARC_SPLINE_1_seg_2d_s* seg = c->segs[slot];
        const int orientation = seg->orientation ? seg->orientation : 1;
        ARC_SPLINE_cre_arc_seg_2d(slot == 0 ? p0 : p1, u, 0.0,
                                  std::max(ARC_SPLINE_ask_radius_of_1_seg_2d(seg), min_radius[0]), orientation, seg,
                                  nullptr, nullptr);
      }
      ARC_SPLINE_cre_strt_seg_2d(p0, p1, u, c->segs[1]);
    } else {
      // The solved straight kinks at its vanished arcs.
      degenerate[0] = degenerate[1] = degenerate[2] = 0;
      *flag = 10;
      return;
    }
  } else if (degenerate[0]) {
    double end[2];
    // The straight's end must be read before the segments are rewritten, since it is the joint to
    // which the last arc is fitted again.
    stop(2, end, 4);
    // If the straight has vanished too, the joint is moved onto p0 exactly, so the last arc spans
    // the whole way to p1.
    if (degenerate[1]) end[0] = p0[0], end[1] = p0[1];
    ARC_SPLINE_cre_arc_seg_2d(p0, t0, 0.0, std::max(ARC_SPLINE_ask_radius_of_1_seg_2d(c->segs[0]), min_radius[0]),
                              c->segs[0]->orientation ? c->segs[0]->orientation : 1, c->segs[0], nullptr, nullptr);
    ARC_SPLINE_cre_strt_seg_2d(p0, end, t0, c->segs[1]);
    if (!degenerate[2])
      rebuild_arc(2, end, t0, p1, t1, *s1, 6, "The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
  } else if (degenerate[2]) {
    double begin[2];
    // Mirror image of the case above: the kept joint is the end of the first arc, the straight
    // runs from it to p1 along t1, and the first arc is refitted to arrive there with tangent t1.
    stop(1, begin, 5);
    if (degenerate[1]) begin[0] = p1[0], begin[1] = p1[1];
    ARC_SPLINE_cre_strt_seg_2d(begin, p1, t1, c->segs[1]);
    ARC_SPLINE_cre_arc_seg_2d(p1, t1, 0.0, std::max(ARC_SPLINE_ask_radius_of_1_seg_2d(c->segs[2]), min_radius[0]),
                              c->segs[2]->orientation ? c->segs[2]->orientation : 1, c->segs[2], nullptr, nullptr);
    rebuild_arc(0, p0, t0, begin, t1, *s0, 7, "The 2nd call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
  }
  int gst = 0;
  // The repairs change segment lengths, so the chain's global parameters have to be computed after
  // them.
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(c.get(), &gst);
  if (gst != 0) {
    *failure = 8;
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
  }
  *created = status;
  *chain = c.release();
}

// Passes everything straight through, so ownership and result codes are those of
// ARC_SPLINE_cre_tri_arc_with_data_2d.
void ARC_SPLINE_ask_tri_arc_with_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                         const double t1[2], double r0, double r1, double angle, double length,
                                         const double* tols, const double* min_radius, int* convex, char* side,
                                         double range0[2], double range1[2], int* s0, int* s1, int* created,
                                         int* flag, int degenerate[3], ARC_SPLINE_seg_chain_2d_s** chain,
                                         int* failure) {
  *failure = 0;
  ARC_SPLINE_cre_tri_arc_with_data_2d(p0, t0, p1, t1, r0, r1, angle, length, tols, min_radius, convex, side, range0,
                                      range1, s0, s1, created, flag, degenerate, chain, failure);
}

// Builds the section frame from x_dir, normal and origin, solves the tri-arc in that plane and
// wraps it as a 3D chain. *out stays null unless all steps succeed, and *created = 0 with *failure
// = 0 means that the end data admit no tri-arc.
void ARC_SPLINE_cre_tri_arc_3d(Point3 p0, Vector3 t0, Point3 p1, Vector3 t1, double r0, double r1, double angle,
                               double length, Vector3 x_dir, Vector3 normal, Point3 origin, int mode,
                               const double* tols, const double* min_radius, int* convex, char* side,
                               double range0[2], double range1[2], int* s0, int* s1, int* arc_count, int* flag,
                               int degenerate[3], int* created, ARC_SPLINE_seg_chain_3d_s** out, int* failure) {
  *out = nullptr;
  *created = 1;
  *failure = 0;
  *flag = 0;
  MTX4_s to_abs, to_sec;
  // The section's y follows from its x direction and normal.
  double y[3];
  // The order normal × x gives a right-handed frame: z × x = y.
  Vorn::Math::cross(&normal.x, &x_dir.x, y);
  ARC_SPLINE_cre_local_csys(origin, Vector3{y[0], y[1], y[2]}, normal, &to_abs, &to_sec);
  double a[2], ta[2], b[2], tb[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p0.x, &t0.x, to_sec.m, a, ta);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p1.x, &t1.x, to_sec.m, b, tb);
  // The holder frees the half-built chain on the early returns; ownership passes to *out only at
  // the end.
  Chain3d chain;
  ARC_SPLINE_allo_seg_chain_3d(chain.slot());
  *chain->sec_to_abs_mtx = to_abs;
  const double atols[2] = {tols[0], 0.005};
  double uv[2];
  int no_tri = 0, feasible = 0, afail = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(a, ta, b, tb, atols, min_radius, convex, uv, side, range0, range1, s0, s1,
                                     arc_count, &no_tri, &feasible, &afail);
  if (afail != 0) {
    *failure = 1;
    *created = 0;
    return;
  }
  if (no_tri != 0) {
    *created = 0;
    return;
  }
  *convex = *s0 == *s1 ? 1 : 0;
  // The radius ranges of the end arcs, as the prescribed-data tri-arc takes them.
  int est = 0, efl = 0, err = 0;
  ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(a, ta, b, tb, uv, atols, min_radius[0], *side, 1, *s0, *s1, range0,
                                             range1, &est, &efl, &err);
  if (err != 0) {
    *failure = 2;
    *created = 0;
    return;
  }
  const bool r0_given = tad_radius_given(r0), r1_given = tad_radius_given(r1);
  // The limits are taken from the ranges just computed, so the direct construction below also
  // receives attainable radii.
  if (r0_given) r0 = std::clamp(r0, range0[0], std::max(range0[0], range0[1]));
  if (r1_given) r1 = std::clamp(r1, range1[0], std::max(range1[0], range1[1]));
  int flags3[3] = {0, 0, 0};
  // The direct construction needs both radii and a nonzero mode, and takes no angle or length;
  // anything else goes through the prescribed-data solve.
  if (mode == 0 || !(r0_given && r1_given)) {
    ARC_SPLINE_cre_tri_arc_with_data_2d(a, ta, b, tb, r0, r1, angle, length, tols, min_radius, convex, side, range0,
                                        range1, s0, s1, created, flag, degenerate, &chain->seg_chain_2d, failure);
  } else {
    int cst = 0;
    ARC_SPLINE_cre_tri_arc_2d(a, ta, b, tb, r0, r1, tols, min_radius, convex, side, range0, range1, s0, s1, created,
                              flag, flags3, &chain->seg_chain_2d, &cst);
    // On this path *failure carries the called function's own code, not the numbering of the
    // prescribed-data solve.
    if (cst != 0) *failure = cst;
  }
  if (*failure != 0 || *created <= 0 || !chain->seg_chain_2d) return;
  ARC_SPLINE_make_tri_arc_of_3_segs_2d(*s0, *s1, min_radius[0], chain->seg_chain_2d);
  // The entity is made from the 2D chain, so this must follow the last change to its segments.
  ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain.get());
  *out = chain.release();
}

}  // extern "C"
