// Tri-arcs (arc, straight, arc) in the plane: their assembly, the tri-arcs
// through end data with and without a radius, straight and mono-arc forms,
// and the errors and convexities of a chain.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/hermite/tri_arc_internal.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_formulas.h"

using namespace arcspl;
using namespace tri_arcs;

extern "C" {

// Joins up to three pieces: an arc from p0 to S, a straight of length L along d, and an arc on to
// p1. Each flag is 1 when its piece is empty, and that piece is left out, so the chain holds one
// to three segments. The radii are not used; each arc follows from its start point, start tangent
// and end point. Since t1 is not consulted either, the end tangent is met only if the caller's S,
// d and L already fit it. The builders below therefore work out the touching points first and then
// call this.
void ARC_SPLINE_assemble_tri_arc_2d(const double p0[2], const double t0[2], double r0, int o0, const double S_in[2],
                                    const double d[2], double L, const double p1[2], const double t1[2], double r1,
                                    int o1, int flags[3], ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  (void)r0;
  (void)r1;
  *chain = nullptr;
  *status = 0;
  // A local copy, because S may be moved onto p0 below while the caller's point must stay as it
  // is.
  double S[2];
  tri_copy(S_in, S);
  // The flags are decided from the unmoved S. With S = (0,0), d = (1,0), L = 5 and p1 = (5,0), E0
  // falls on p1 and flags[2] becomes 1, so no end arc is built.
  const double E0[2] = {S[0] + L * d[0], S[1] + L * d[1]};
  flags[0] = dist2d(p0, S) <= 1e-10 ? 1 : 0;
  flags[1] = L < 1e-10 ? 1 : 0;
  flags[2] = dist2d(E0, p1) < 1e-10 ? 1 : 0;
  ARC_SPLINE_1_seg_2d_s* segs[3] = {nullptr, nullptr, nullptr};
  int n = 0, st = 0;
  if (!flags[0]) {
    // When neither a straight nor an end arc follows, the arc is drawn to p1 itself, so the chain
    // ends exactly there and not at an S that may be up to 1e-10 away.
    const double* to = flags[1] && flags[2] ? p1 : S;
    segs[n] = tri_new_arc(p0, t0, to, o0, &st);
    if (st) {
      *status = 1;
      return;
    }
    ++n;
  } else {
    // Without a start arc the next piece has to begin exactly at p0, or the chain would start up
    // to 1e-10 beside it.
    tri_copy(p0, S);
  }
  // Where the end arc starts: at S when there is no straight, else at the straight's far end,
  // computed again from the possibly moved S.
  double end[2] = {S[0], S[1]};
  if (!flags[1]) {
    end[0] = S[0] + L * d[0], end[1] = S[1] + L * d[1];
    segs[n++] = tri_new_straight(S, end, d);
  }
  // The distance is measured again because moving S also moves the end; an arc between two
  // coincident points would have no defined circle.
  if (!flags[2] && !(flags[1] && flags[2]) && dist2d(end, p1) > 1e-10) {
    segs[n] = tri_new_arc(end, d, p1, o1, &st);
    if (st) {
      // The pieces built so far belong to no chain yet, so they are released here.
      for (auto*& s : segs) ARC_SPLINE_free_1_seg_2d(&s);
      *status = 2;
      return;
    }
    ++n;
  }
  // With p0, S and p1 all together nothing was built; a zero-length straight along t0 keeps the
  // chain from being empty.
  if (n == 0) segs[n++] = tri_new_straight(p0, p0, t0);
  *chain = tri_chain_of(segs, n, 3);
  if (!*chain) *status = 3;
  (void)t1;
}

// Builds a tri-arc from the end data and up to two radii. A radius below 1e-10, zero and negative
// included, counts as not given; a given one is clamped into the range found for its end. The two
// end circles are then fixed, the straight is their common tangent, and the assembler joins the
// pieces. A nonzero flag with status 0 means the data allow no tri-arc; a nonzero status means a
// step failed. In both cases created is 0 and the chain null.
void ARC_SPLINE_cre_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                               double start_radius, double end_radius, const double* tols, const double* min_radius,
                               int* convex, char* side, double range0[2], double range1[2], int* s0, int* s1,
                               int* created, int* flag, int flags[3], ARC_SPLINE_seg_chain_2d_s** chain,
                               int* status) {
  *created = 0;
  *flag = 0;
  *status = 0;
  *chain = nullptr;
  flags[0] = flags[1] = flags[2] = 0;
  // Holds the chain while later steps can still fail; the caller's pointer is set only by the
  // release at the end.
  Chain2d made;
  const int failed = VORN_REPORT_AND_CONTINUE({
    double uv[2];
    int arc_count = 0, no_tri_arc = 0, feasible = 0, failure = 0;
    ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, tols, min_radius, convex, uv, side, range0, range1, s0, s1,
                                       &arc_count, &no_tri_arc, &feasible, &failure);
    if (failure) {
      *status = 1;
      // The status is set before raising, because the code after the guarded block replaces only a
      // status that is still 0.
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_analysis_for_tri_arc_2d failed.");
    }
    if (no_tri_arc) {
      *flag = no_tri_arc;
      return;
    }
    if (arc_count == 0 && (*s0 == 0 || *s1 == 0)) {
      // Straight-like data: the chord.
      *made.slot() = tri_chord_chain(p0, p1, 3);
      // The chord is the straight piece alone, so both end arcs are marked as empty and flags[1]
      // stays 0.
      flags[0] = flags[2] = 1;
      *created = 1;
      // This return must leave only the guarded block, since the chord is handed to the caller
      // after it.
      return;
    }
    // Parallel end tangents are straight-like for the maximal arc only: the
    // tri-arc takes its shape from the end signs, and its ranges with it.
    *convex = *s0 == *s1 ? 1 : 0;
    const double rmin = min_radius ? *min_radius : 0.0;
    {
      int rst = 0, rflag = 0, rerror = 0;
      ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, rmin, *side, 1, *s0, *s1, range0, range1,
                                                 &rst, &rflag, &rerror);
      if (rerror) {
        *status = 2;
        ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d failed.");
      }
      if (rst) {
        *flag = rst;
        return;
      }
    }
    double ra = start_radius, rb = end_radius;
    const bool want_a = ra >= 1e-10, want_b = rb >= 1e-10;
    if (want_a) ra = std::clamp(ra, range0[0], range0[1]);
    if (want_b) rb = std::clamp(rb, range1[0], range1[1]);
    double touch[2], tt[2];
    int mflag = 0, mst = 0;
    if (want_a && !want_b) {
      // Only the start radius is given: 'l' says that ra is the known one, and the radius for the
      // end arc comes back in rb. With both radii given none of these branches runs and the
      // clamped values are used as they are.
      ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, &rmin, ra, 'l', 0, *s0, *s1, &rb,
                                                          touch, tt, &mflag, &mst);
      if (mst || mflag) {
        *status = 2;
        ARCSPL_RAISE(kHermite, "The 2nd call to ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d failed.");
      }
    } else if (want_b && !want_a) {
      // The mirrored case: rb is known at the end, marked by 'r', and ra is returned.
      ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, &rmin, rb, 'r', 0, *s0, *s1, &ra,
                                                          touch, tt, &mflag, &mst);
      if (mst || mflag) {
        *status = 2;
        ARCSPL_RAISE(kHermite, "The 1st call to ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d failed.");
      }
    } else if (!want_a && !want_b) {
      // With no radius given, one end takes the top of its range and the other the bottom. For
      // range0 = [2, 9] and range1 = [1, 5], 1 is below 2, so ra = 9 and rb = 1. Equal minima go
      // to the other branch, which gives ra its minimum and rb its maximum.
      if (range1[0] + 1e-10 <= range0[0]) {
        ra = range0[1], rb = range1[0];
      } else {
        ra = range0[0], rb = range1[1];
      }
    }
    // An unbounded range maximum (a straight end) is no radius to build a
    // circle with: that end arc then follows from the other one.
    if (ra > 1e6 && rb <= 1e6) {
      ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, &rmin, rb, 'r', 0, *s0, *s1, &ra,
                                                          touch, tt, &mflag, &mst);
    } else if (rb > 1e6 && ra <= 1e6) {
      ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, &rmin, ra, 'l', 0, *s0, *s1, &rb,
                                                          touch, tt, &mflag, &mst);
    }
    if (mst || mflag || ra > 1e6 || rb > 1e6) {
      *status = 2;
      // Two radii above 1e6 also end here: neither branch above runs for them, as each needs one
      // usable radius to derive the other from.
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d failed.");
    }
    ARC_SPLINE_1_seg_2d_s c0, c1;
    const double back1[2] = {t1[0], t1[1]};
    if (ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p0, t0, ra, *s0, &c0) ||
        ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p1, back1, rb, *s1, &c1)) {
      *status = 3;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_circle_from_point_tangent_radius_2d failed.");
    }
    ARC_SPLINE_1_seg_2d_s straights[2];
    int count = 0;
    const ARC_SPLINE_1_seg_2d_s* pick = nullptr;
    if (*convex == 1) {
      // Equal end signs put both arcs on the same side of the straight, which calls for an
      // exterior tangent of the two circles.
      double measures[2] = {0, 0};
      if (ARC_SPLINE_ask_tangents_exterior_to_circles_2d(&c0, &c1, &count, straights, measures) || count < 1) {
        *status = 3;
        ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_tangents_exterior_to_circles_2d failed.");
      }
      // Of two candidates the one with the smaller measure wins; a tie within 1e-10 goes to the
      // first, so rounding does not flip the choice.
      pick = (count == 1 || measures[0] < measures[1] + 1e-10) ? &straights[0] : &straights[1];
    } else {
      // With opposite signs the straight has to cross between the circles, hence an interior
      // tangent.
      if (ARC_SPLINE_ask_tangents_interior_to_circles_2d(&c0, &c1, &count, straights) || count < 1) {
        *status = 4;
        ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_tangents_interior_to_circles_2d failed.");
      }
      pick = &straights[0];
      if (count == 2) {
        double a = 0, b = 0;
        ARC_SPLINE_ask_parm_at_a_point_2d(&c0, straights[0].start_pt, &a);
        ARC_SPLINE_ask_parm_at_a_point_2d(&c0, straights[1].start_pt, &b);
        // Both candidates are compared by the arc length on the start circle from parameter 0 to
        // where the straight leaves it. The shorter one wins, so the start arc does not take the
        // long way round; again a tie within 1e-10 keeps the first.
        if (!(ARC_SPLINE_ask_arcl_of_trimmed_1_seg_2d(&c0, 0, a) < ARC_SPLINE_ask_arcl_of_trimmed_1_seg_2d(&c0, 0, b) + 1e-10))
          pick = &straights[1];
      }
    }
    double S[2], st_t[2], E[2];
    if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(pick, S, st_t, E, nullptr)) {
      *status = 5;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.");
    }
    int ast = 0;
    ARC_SPLINE_assemble_tri_arc_2d(p0, t0, ra, *s0, S, st_t, pick->radius_or_length, p1, t1, rb, *s1, flags,
                                   made.slot(), &ast);
    if (ast) {
      *status = 6;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_assemble_tri_arc_2d failed.");
    }
    *created = 1;
  }) != 0;
  if (failed) {
    // Status 7 stands for a failure raised without a code of its own, such as one from inside a
    // called function.
    if (*status == 0) *status = 7;
    *created = 0;
    return;
  }
  *chain = made.release();
}

// Two arcs bending the same way, one of them with the given radius: the start arc when side is
// 'l', otherwise the end arc. The analysis supplies the side and the maximal arc, whose radius is
// the upper limit. The circle of the given radius is laid at its end, a second circle touching it
// is fitted to the other end, and the assembler joins both at the touching point. Flag 1 reports a
// radius that is too small and flag 4 one that is too large, both with status 0 and a null chain.
void ARC_SPLINE_cre_convex_tri_arc_with_radius_2d(const double p0[2], const double t0[2], const double p1[2],
                                                   const double t1[2], double radius, const double* tols,
                                                   const double* min_radius, char* side, double* max_radius, int* kind,
                                                   int* flag, int flags[3], ARC_SPLINE_seg_chain_2d_s** chain,
                                                   int* status) {
  *max_radius = 0.0;
  *kind = 0;
  *status = 0;
  *chain = nullptr;
  flags[0] = flags[1] = flags[2] = 0;
  ARC_SPLINE_1_seg_2d_s maximal;
  int st = 0;
  ARC_SPLINE_analysis_for_convex_tri_arc_2d(p0, t0, p1, t1, tols, min_radius, side, &maximal, kind, flag, &st);
  if (st) {
    *status = 1;
    return;
  }
  if (*flag) return;
  const double tol = tols ? tols[0] : 0.0, rmin = min_radius ? *min_radius : 0.0;
  // Stored before the range checks, so a caller whose radius is refused still learns the limit.
  const double R = *max_radius = ARC_SPLINE_ask_radius_of_1_seg_2d(&maximal);
  if (radius < rmin - tol) {
    *flag = 1;
    return;
  }
  if (radius > R + tol) {
    *flag = 4;
    return;
  }
  if (*side == 'e') {
    // For 'e' a single arc does the job and the given radius no longer matters beyond the checks
    // above. The arc is cloned because maximal is a local that ends with this call.
    ARC_SPLINE_1_seg_2d_s* arc = nullptr;
    ARC_SPLINE_clone_1_seg_2d(&maximal, &arc);
    *chain = tri_chain_of(&arc, 1, 3);
    *kind = 1;
    // The lone arc counts as the start arc; the straight and the end arc are marked as empty.
    flags[1] = flags[2] = 1;
    return;
  }
  const int o = maximal.orientation;
  const bool left = *side == 'l';
  // The circle of the radius at one end, and the one tangent to it inside
  // that reaches the other end along its tangent.
  const double back1[2] = {-t1[0], -t1[1]};
  ARC_SPLINE_1_seg_2d_s near, sols[2];
  // At the end point the circle is described backwards, with the tangent and the orientation both
  // reversed. The two changes cancel, so the centre stays on the same side as for a forward arc;
  // reversing just one would mirror the circle across the tangent.
  if (left ? ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p0, t0, radius, o, &near)
           : ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p1, back1, radius, -o, &near)) {
    *status = left ? 3 : 7;
    return;
  }
  int count = 0, ckind = 0;
  double touch[2];
  if (ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(&near, left ? p1 : p0, left ? back1 : t0, 1, &count,
                                                                touch, sols, &ckind)) {
    *status = left ? 3 : 7;
    return;
  }
  // Without a touching circle, status and flag both stay 0, so a caller has to test the chain for
  // null as well.
  if (count < 1) return;
  // The tangent at the touching point along the start circle.
  const ARC_SPLINE_1_seg_2d_s* start = left ? &near : &sols[0];
  // The tangent has to come from the circle of the first arc: it becomes the direction in which
  // the end arc sets off.
  double parm = 0, tangent[2];
  if (ARC_SPLINE_ask_parm_at_a_point_2d(start, touch, &parm)) {
    *status = 4;
    return;
  }
  if (ARC_SPLINE_evaluate_1_seg_2d(start, parm, nullptr, tangent)) {
    *status = 5;
    return;
  }
  // Length 0 makes the straight empty, so the two arcs meet directly at the touching point.
  ARC_SPLINE_assemble_tri_arc_2d(p0, t0, radius, o, touch, tangent, 0.0, p1, t1, -1.0, -o, flags, chain, &st);
  if (st) {
    *status = 6;
    return;
  }
  *kind = 2;
}

// Sorts the data by the end signs: a zero sign gives the chord, a convex shape goes to the
// function above, and the rest is an S of two arcs solved here. A nonzero flag says that the data
// or the radius do not qualify, a nonzero status that a step failed; the status codes of called
// functions are replaced by this function's own.
void ARC_SPLINE_cre_tri_arc_with_radius_2d(const double p0[2], const double t0[2], const double p1[2],
                                           const double t1[2], double radius, const double* tols,
                                           const double* min_radius, int* convex, char* side, double* max_radius,
                                           int* s0, int* s1, int* kind, int* flag, int flags[3],
                                           ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  *status = 0;
  *chain = nullptr;
  *max_radius = 0.0;
  flags[0] = flags[1] = flags[2] = 0;
  double uv[2], r0[2], r1[2];
  int no_tri_arc = 0, feasible = 0, failure = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, tols, min_radius, convex, uv, side, r0, r1, s0, s1, kind,
                                     &no_tri_arc, &feasible, &failure);
  *flag = no_tri_arc;
  if (failure) {
    *status = 1;
    return;
  }
  if (no_tri_arc) return;
  if (!feasible) {
    *flag = 6;
    return;
  }
  int st = 0;
  if (*s0 == 0 || *s1 == 0) {
    // A missing sign is filled in so that the two ends always come out opposite: 0 and 0 become -1
    // and 1, while 0 and -1 become 1 and -1.
    if (*s0 == 0 && *s1 == 0) *s0 = -1, *s1 = 1;
    else if (*s0 == 0) *s0 = -*s1;
    else *s1 = -*s0;
    double d[2] = {p1[0] - p0[0], p1[1] - p0[1]}, len = 0.0;
    VEC2_unitize(d, 1e-10, &len, d);
    // S = p0 with the full chord length leaves both arcs empty, so the result is just the straight
    // from p0 to p1.
    ARC_SPLINE_assemble_tri_arc_2d(p0, t0, -1.0, *s0, p0, d, len, p1, t1, -1.0, *s1, flags, chain, &st);
    *kind = 2;
    if (st) *status = 13;
    return;
  }
  if (*convex == 1) {
    // Flag, kind, maximal radius and chain go straight through to the caller; only the status is
    // translated.
    ARC_SPLINE_cre_convex_tri_arc_with_radius_2d(p0, t0, p1, t1, radius, tols, min_radius, side, max_radius, kind,
                                                 flag, flags, chain, &st);
    if (st) *status = 3;
    return;
  }
  const double tol = tols ? tols[0] : 0.0, rmin = min_radius ? *min_radius : 0.0;
  // The radius goes to the start arc for 'l' and 'e', to the end arc for
  // 'r'; no other side names an arc.
  const bool named = *side == 'l' || *side == 'e' || *side == 'r';
  const bool left = *side != 'r';
  if (named) *max_radius = left ? r0[1] : r1[1];
  // This check comes before the test of the side, so a radius that is too small gives flag 1 even
  // when the side names no arc.
  if (radius < rmin - tol) {
    *flag = 1;
    return;
  }
  if (!named) {
    *status = 12;
    return;
  }
  if (radius > *max_radius + tol) {
    *flag = 4;
    return;
  }
  // S shape: the circle of the radius at one end and the one touching it
  // from outside that reaches the other end along its tangent.
  const double back1[2] = {-t1[0], -t1[1]};
  // The orientation the second circle must have as it is constructed. For a start-side radius it
  // is built from p1 along the reversed tangent, so its sign is the negated s1; otherwise it is
  // built forwards from p0 and keeps s0.
  const int far_sign = left ? -*s1 : *s0;
  ARC_SPLINE_1_seg_2d_s near, sols[2];
  if (left ? ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p0, t0, radius, *s0, &near)
           : ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p1, back1, radius, -*s1, &near)) {
    *status = left ? 4 : 8;
    return;
  }
  int count = 0, ckind = 0;
  double touch[2];
  if (ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(&near, left ? p1 : p0, left ? back1 : t0, 2, &count,
                                                                touch, sols, &ckind)) {
    *status = left ? 4 : 8;
    return;
  }
  if (count == 2 && ckind == 2) {
    *status = left ? 5 : 9;
    return;
  }
  int pick = -1;
  // Takes the first solution that is a real arc and turns the required way; a straight or a circle
  // bending the wrong way is passed over.
  for (int k = 0; k < count && pick < 0; ++k)
    if (sols[k].type == 1 && sols[k].orientation == far_sign) pick = k;
  if (count < 1 || count > 2 || pick < 0) {
    // When no solution fits, the chord is the fallback. It honours neither the radius nor the end
    // tangents, and flags[0] and flags[2] come back as 1.
    double d[2] = {p1[0] - p0[0], p1[1] - p0[1]}, len = 0.0;
    VEC2_unitize(d, 1e-10, &len, d);
    ARC_SPLINE_assemble_tri_arc_2d(p0, t0, -1.0, *s0, p0, d, len, p1, t1, -1.0, *s1, flags, chain, &st);
    if (st) *status = 12;
    return;
  }
  // The touching point of the chosen circle with the near one.
  const ARC_SPLINE_1_seg_2d_s& other = sols[pick];
  // Circles touching from outside meet on the line between their centres, one near radius away
  // from the near centre. With centres (0,0) and (5,0) and radii 2 and 3 that is (2,0). It is
  // worked out for the chosen circle because touch holds just one point while there may be two
  // solutions.
  double u[2] = {other.center[0] - near.center[0], other.center[1] - near.center[1]};
  VEC2_unitize(u, 1e-12, nullptr, u);
  const double t[2] = {near.center[0] + near.radius_or_length * u[0], near.center[1] + near.radius_or_length * u[1]};
  // For an end-side radius the near circle runs backwards, so its tangent would point against the
  // travel; the other circle starts at p0 along t0 and gives the right direction.
  const ARC_SPLINE_1_seg_2d_s* start = left ? &near : &other;
  double parm = 0, tangent[2];
  if (ARC_SPLINE_ask_parm_at_a_point_2d(start, t, &parm) || ARC_SPLINE_evaluate_1_seg_2d(start, parm, nullptr, tangent)) {
    *status = left ? 6 : 10;
    return;
  }
  ARC_SPLINE_assemble_tri_arc_2d(p0, t0, radius, *s0, t, tangent, 0.0, p1, t1, -1.0, *s1, flags, chain, &st);
  if (st) *status = left ? 7 : 11;
}

// Gives a straight tri-arc if both end tangents follow the chord within angle, in degrees. If they
// do not, or the points coincide, the chain stays null with status 0: that is a plain "no", not a
// failure.
void ARC_SPLINE_cre_straight_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                        const double t1[2], double radius, double angle,
                                        ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  *chain = nullptr;
  *status = 0;
  double d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  double len = 0.0;
  if (VEC2_unitize(d, 1e-10, &len, d)) return;
  // The parallel test takes a sine as its tolerance; an angle of 1 degree gives about 0.01745.
  const double sine = std::sin(angle * optcrv::kDegree);
  if (!VEC2_is_parallel(t0, d, sine) || !VEC2_is_parallel(t1, d, sine)) return;
  // Both tangents must also point forwards along the chord; one at a right angle or pointing back
  // is refused.
  if (t0[0] * d[0] + t0[1] * d[1] <= 0.0 || t1[0] * d[0] + t1[1] * d[1] <= 0.0) return;
  int flags[3];
  // The chord direction replaces both tangents, so small deviations within the tolerance do not
  // enter the chain.
  ARC_SPLINE_assemble_tri_arc_2d(p0, d, radius, -1, p0, d, len, p1, d, radius, 1, flags, chain, status);
  if (*status) {
    ARC_SPLINE_free_seg_chain_2d(chain);
    *status = 1;
    return;
  }
  // The assembler left out the empty end arcs, so the chain is now completed with opposite end
  // orientations and the given radius.
  ARC_SPLINE_make_tri_arc_of_3_segs_2d(-1, 1, radius, *chain);
}

// Changes the chain in place; the caller keeps owning it.
void ARC_SPLINE_make_tri_arc_of_3_segs_2d(int start_orientation, int end_orientation, double radius,
                                          ARC_SPLINE_seg_chain_2d_s* chain) {
  tri_complete_to_three(start_orientation, end_orientation, radius, chain, false);
}

// Presents a single convex arc in three-segment form. Differing end signs are no failure: made and
// convex become 0, the status stays 0 and the chain null. A failed analysis, an unmet criterion or
// a failed arc all end in status 1.
void ARC_SPLINE_cre_mono_arc_as_csc_2d(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                                       const double* tols, const double* min_radius, int* convex, char* side, int* s0,
                                       int* s1, int* made, int flags[3], ARC_SPLINE_seg_chain_2d_s** chain,
                                       int* status) {
  *made = 1;
  *status = 0;
  *chain = nullptr;
  flags[0] = flags[1] = flags[2] = 0;
  Chain2d result;
  const int failed = VORN_REPORT_AND_CONTINUE({
    double uv[2], r0[2], r1[2];
    int arcs = 0, no_tri_arc = 0, feasible = 0, failure = 0;
    ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, tols, min_radius, convex, uv, side, r0, r1, s0, s1, &arcs,
                                       &no_tri_arc, &feasible, &failure);
    if (failure || no_tri_arc)
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_analysis_for_tri_arc_2d failed or a criterion failed.");
    if (*s0 != *s1) {
      *convex = 0;
      *made = 0;
      // Leaves with result still empty, so the release after the block passes on a null chain.
      return;
    }
    *convex = 1;
    char mside = 'n';
    double R = 0;
    int kind = 0, flag = 0, fillet = 0, st = 0;
    ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, -1.0, tols, min_radius, &mside, &R, &kind, &flag, &fillet,
                                      result.slot(), &st);
    if (st || flag || !result.get())
      ARCSPL_RAISE(kHermite, "Unexpected output from ARC_SPLINE_cre_convex_mono_arc_2d failed.");
    const double rmin = min_radius && *min_radius > 1e-10 ? *min_radius : 1.0;
    tri_complete_to_three(*s0, *s1, rmin, result.get(), true);
    const double tol = tols ? tols[0] : 0.0;
    for (int k = 0; k < 3; k += 2) {
      double a[2];
      int ast = 0;
      // Segment numbers start at 1 here, so k = 0 and 2 ask for segments 1 and 3, the two end
      // arcs.
      ARC_SPLINE_ask_ith_seg_angles_2d(k + 1, result.get(), a, &ast);
      if (ast) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_seg_angles_2d failed.");
      // An end arc that sweeps no angle is only a placeholder and is flagged as empty. The middle
      // segment is judged below by its length against the tolerance instead.
      flags[k] = std::fabs(a[1] - a[0]) <= 1e-10 ? 1 : 0;
    }
    int lst = 0;
    flags[1] = ARC_SPLINE_ask_arcl_of_ith_seg_2d(2, result.get(), &lst) <= tol ? 1 : 0;
  }) != 0;
  if (failed) {
    *status = 1;
    *made = 0;
    return;
  }
  *chain = result.release();
}

// Largest distance from the points to the chain or to one of its segments. Measure 0 takes the
// whole chain, 1 to 3 that segment, 10 the first unflagged arc, and 20 prefers the last segment to
// the first. If no such segment exists, the whole chain is measured.
double ARC_SPLINE_compute_approx_error_from_tri_arc_2d(const ARC_SPLINE_seg_chain_2d_s* chain, const int* seg_flags,
                                                       const double* points, int first, int count,
                                                       const double* to_section, const double* tols, int measure,
                                                       ARC_SPLINE_seg_chain_2d_s* scratch) {
  (void)scratch;  // the one-segment copy is made here
  // Raised outside the guarded block below, so a wrong measure or segment count reaches the caller
  // and is not turned into a distance.
  if (!((measure >= 0 && measure <= 3) || measure == 10 || measure == 20))
    ARCSPL_RAISE(kHermite, "The input value of measure_error_from_a_single_seg is invalid.");
  int type = 0;
  const int n = chain ? ARC_SPLINE_ask_last_seg_index_2d(chain, &type) : 0;
  // One to three segments are accepted, as the assembler leaves out empty pieces.
  if (n < 1 || n > 3) ARCSPL_RAISE(kHermite, "The input tri_arc does not have exactly three segments.");
  int st = 0;
  auto whole = [&] {
    // The last index is inclusive: first = 4 and count = 3 cover points 4 to 6.
    return ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(chain, points, first, first + count - 1, to_section, tols, &st);
  };
  if (measure == 0) return whole();
  int pick = -1;
  if (measure <= 3) {
    pick = measure - 1;
  } else {
    for (int k = 0; k < n && pick < 0; ++k)
      if ((!seg_flags || seg_flags[k] == 0) && chain->segs[k] && chain->segs[k]->type == 1) pick = k;
    // With three segments and flags {0, 1, 0}, measure 10 stays at segment 0 if that is an arc,
    // while 20 moves on to segment 2.
    if (measure == 20 && n == 3 && (!seg_flags || seg_flags[2] == 0) && pick == 0) pick = 2;
  }
  // Measure 3 on a chain of two segments gives index 2, which is out of range and falls back to
  // the whole chain.
  if (pick < 0 || pick >= n || !chain->segs[pick]) return whole();
  double error = 0.0;
  // The distance function takes a chain, so the segment is cloned into a chain of its own, which
  // needs its global parameters before it can be measured. The clone keeps the input chain the
  // sole owner of its segment.
  const int failed = VORN_REPORT_AND_CONTINUE({
    Chain2d one;
    ARC_SPLINE_allo_seg_chain_2d(1, one.slot());
    ARC_SPLINE_clone_1_seg_2d(chain->segs[pick], &one->segs[0]);
    int gst = 0;
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(one.get(), &gst);
    error = gst ? ARC_SPLINE_STRAIGHT_RADIUS
                : ARC_SPLINE_ask_max_dist_pts_to_seg_chain_2d(one.get(), points, first, first + count - 1,
                                                                to_section, tols, &st);
  }) != 0;
  // If the single segment could not be measured, the error of the whole chain stands in for it.
  return failed ? whole() : error;
}

// Compares the curvatures that a sagitta and an angle give over the same chord. The result is true
// only if the sagitta's is smaller by more than 1e-10, so equal values give false. The curvature
// handed back is the sagitta's in either case.
bool ARC_SPLINE_compare_chord_curvatures_2d(const double a[2], const double b[2], double angle, double sagitta,
                                            double* curvature) {
  const double chord = dist2d(a, b);
  *curvature = OPTCRV_ask_curvature_from_sagitta_and_chord(sagitta, chord);
  return *curvature < OPTCRV_ask_curvature_from_angle_and_chord(angle, chord) - 1e-10;
}

int ARC_SPLINE_ask_convexity_sign_of_tri_arc_from_end_ones(const double t0[2], const double t1[2], int s0, int s1,
                                                           double angle_tol, double* turning) {
  double a = ARC_SPLINE_ask_angle_between_vectors_2d(t0, t1, 1);
  // Folds the angle so that its sign shows the turning direction: 270 becomes -90, while 180 stays
  // as it is.
  if (a > 180.0 + 1e-10) a -= 360.0;
  // Written before the decisions, so the turning is known whatever the result.
  if (turning) *turning = a;
  // Nearly parallel tangents count as straight whatever the end signs say, so this test has to
  // come first.
  if (std::fabs(a) <= angle_tol) return 0;
  if (s0 != 0 && s0 == s1) return s0;
  // The ends bend in different ways, or have no sign at all, so there is no common convexity.
  return -2;
}

// Sagitta of segment i over its chord, with the curvature and both end points as optional results.
// On failure it returns 0, with the curvature 0 and the end points untouched, so the status must
// be read to tell this from a straight.
double ARC_SPLINE_ask_ith_seg_chord_dev_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, double* curvature,
                                           double ends[4], int* status) {
  *status = 0;
  if (curvature) *curvature = 0.0;
  int type = 0, orientation = 0, st = 0;
  double angles[2], length, curv = 0, centre[2], a[2], ta[2], b[2], tb[2], apex[2];
  ARC_SPLINE_ask_ith_seg_2d_data(i, chain, 0, &type, &orientation, angles, &length, &curv, centre, a, ta, b, tb, apex,
                                 &st);
  if (st) {
    *status = st;
    return 0.0;
  }
  if (curvature) *curvature = curv;
  if (ends) ends[0] = a[0], ends[1] = a[1], ends[2] = b[0], ends[3] = b[1];
  // Straights have no sagitta, and a curvature near zero would blow up in the division below.
  if (type != 1 || std::fabs(curv) < 1e-10) return 0.0;
  // The sign of the curvature only tells the turning direction and is dropped: -0.2 gives a radius
  // of 5.
  return OPTCRV_ask_sagitta_of_arc(1.0 / std::fabs(curv), dist2d(a, b));
}

}  // extern "C"
