// Hermite interpolation with circles in the plane: radius ranges of the end
// arcs, maximal arcs of convex data and mono-arcs.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/hermite/tri_arc_internal.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_formulas.h"

using namespace arcspl;

namespace tri_arcs {

void tri_copy(const double* a, double* out) { out[0] = a[0], out[1] = a[1]; }

// The limit is handed over as a sine: 15 degrees give about 0.259. Callers then replace the whole
// curve by its chord, so widening the angle makes more data collapse into one straight.
bool tri_straight_like(const double* t0, const double* t1) { return VEC2_is_parallel(t0, t1, std::sin(15.0 * optcrv::kDegree)); }

// The single straight runs along the chord, so it ignores the end tangents; use it only where
// these are nearly parallel. The chain has room for further segs, and the caller owns it.
ARC_SPLINE_seg_chain_2d_s* tri_chord_chain(const double* p0, const double* p1, int room) {
  double d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  VEC2_unitize(d, 1e-10, nullptr, d);
  Seg s;
  ARC_SPLINE_allo_1_seg_2d(s.slot());
  ARC_SPLINE_cre_strt_seg_2d(p0, p1, d, s.get());
  Chain2d c;
  ARC_SPLINE_allo_seg_chain_2d(room, c.slot());
  // The seg leaves its guard here, and both the insertion and the free get it by address, so the
  // free acts on whatever the insertion leaves in p.
  ARC_SPLINE_1_seg_2d_s* p = s.release();
  int st = 0;
  ARC_SPLINE_insert_in_seg_chain_2d(c.get(), &p, 2, &st);
  ARC_SPLINE_free_1_seg_2d(&p);
  return c.release();
}

// Returns null when the append reports a status, so callers must test the result before using it.
// The room is raised to n if the caller asks for less.
ARC_SPLINE_seg_chain_2d_s* tri_chain_of(ARC_SPLINE_1_seg_2d_s** segs, int n, int room) {
  Chain2d c;
  ARC_SPLINE_allo_seg_chain_2d(std::max(room, n), c.slot());
  int st = 0;
  ARC_SPLINE_append_array_of_segs(n, segs, c.slot(), &st);
  return st ? nullptr : c.release();
}

// The direction d is taken as given and not derived from a and b, so b has to lie on the line
// through a along d. The caller owns the result.
ARC_SPLINE_1_seg_2d_s* tri_new_straight(const double* a, const double* b, const double* d) {
  Seg s;
  ARC_SPLINE_allo_1_seg_2d(s.slot());
  ARC_SPLINE_cre_strt_seg_2d(a, b, d, s.get());
  return s.release();
}

// Returns null together with a nonzero status on failure. The result can be a straight rather than
// an arc, because chord_end_arc flattens when q lies straight ahead of p.
ARC_SPLINE_1_seg_2d_s* tri_new_arc(const double* p, const double* t, const double* q, int orientation, int* status) {
  Seg s;
  ARC_SPLINE_allo_1_seg_2d(s.slot());
  double r = -1.0;
  *status = chord_end_arc(p, t, q, orientation, &r, s.get());
  return *status ? nullptr : s.release();
}

// Brings a chain of one or two segs to the pattern arc, straight, arc by adding segs of zero
// length. A type of 0 is a straight and 1 a proper arc. Chains that already have three segs stay
// as they are.
void tri_complete_to_three(int start_orientation, int end_orientation, double radius,
                           ARC_SPLINE_seg_chain_2d_s* chain, bool mono) {
  const char* none = mono ? "We expect at least one seg in mono_arc_2d." : "We expect at least one seg in tri_arc_2d.";
  ARCSPL_REQUIRE(kHermite, chain, none);
  int type = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  if (n >= 3) return;
  if (n == 0) ARCSPL_RAISE(kHermite, none);
  // The added arcs have no length but still carry a curvature: a radius of 4 gives 0.25. A radius
  // of 1e-10 or less falls back to 1, which avoids dividing by zero.
  const double k = radius > 1e-10 ? 1.0 / radius : 1.0;
  if (chain->slot_count < 3) ARC_SPLINE_grow_seg_chain_2d(3, chain);
  const int t0 = chain->segs[0]->type;
  if (n == 2) {
    const int t1 = chain->segs[1]->type;
    if (t0 == 0 && t1 == 0)
      ARCSPL_RAISE(kHermite, mono ? "If there are two segs in mono_arc_2d, one must be straight and the other proper arc."
                                  : "If there are two segs in tri_arc_2d, they cannot be both straight.");
    // Straight then arc lacks its first arc, so one goes in front with the start's turning sense.
    if (t0 == 0) {
      ARC_SPLINE_insert_1_degenerate_seg_2d(k, start_orientation, 1, chain);
    } else if (t1 == 1) {
      if (mono) ARCSPL_RAISE(kHermite, "If there are two segs in mono_arc_2d, one must be straight and the other proper arc.");
      // Two arcs lack the straight between them: curvature 0 and no orientation, at place 2.
      ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, 2, chain);
    } else {
      // Arc then straight lacks its closing arc, which takes the turning sense of the end.
      ARC_SPLINE_insert_1_degenerate_seg_2d(k, end_orientation, -1, chain);
    }
    return;
  }
  if (t0 == 0) {
    ARC_SPLINE_insert_1_degenerate_seg_2d(k, start_orientation, 1, chain);
    ARC_SPLINE_insert_1_degenerate_seg_2d(k, end_orientation, -1, chain);
  } else {
    // The order of these two insertions matters, since both append at the end: the straight has to
    // come before the closing arc.
    ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, -1, chain);
    ARC_SPLINE_insert_1_degenerate_seg_2d(k, end_orientation, -1, chain);
  }
}

// Gathers the results of the convexity analysis in one struct, so that the functions below work
// from the same signs, crossing point and side. Only the first tolerance comes from the caller;
// the second is fixed at 0.05.
TriConvexity tri_convexities(const double* p0, const double* t0, const double* p1, const double* t1, double tol) {
  TriConvexity c;
  const double ctols[2] = {tol, 0.05};
  ARC_SPLINE_ask_convexities_of_tri_arc_2d(ctols, p0, t0, p1, t1, 0, &c.code, &c.s0, &c.s1, c.uv, c.X, c.B, c.C,
                                           &c.side);
  return c;
}

}  // namespace tri_arcs

using namespace tri_arcs;

namespace arcspl {

// Builds the arc that leaves p along t and ends in q, and returns 0 on success. The tangent need
// not have unit length, but a zero tangent or coinciding points give 1. Geometrically the radius
// is the squared chord over twice the cross product: p (0,0), t (1,0), q (1,1) give 2 / 2 = 1.
int chord_end_arc(const double p[2], const double t[2], const double q[2], int orientation, double* radius,
                  ARC_SPLINE_1_seg_2d_s* seg) {
  double u[2];
  if (VEC2_unitize(t, 1e-10, nullptr, u)) return 1;
  const double c[2] = {q[0] - p[0], q[1] - p[1]};
  const double len = std::hypot(c[0], c[1]);
  if (!(len > 1e-12)) return 1;
  const double cr = u[0] * c[1] - u[1] * c[0], dt = u[0] * c[0] + u[1] * c[1];
  // The cross product is the chord length times the sine of the angle to the tangent, so scaling
  // the limit by len makes this a test of the angle alone, whatever the size of the data. With q
  // behind p no straight along t can reach it.
  if (std::fabs(cr) <= 1e-12 * len) {
    // q straight ahead: the arc flattens into the straight.
    if (dt <= 0.0) return 1;
    if (radius) *radius = kTriNoRadius;
    return ARC_SPLINE_cre_strt_seg_2d(p, q, u, seg);
  }
  int status = 0;
  ARC_SPLINE_cre_circle_from_chord_end_data_2d(p, u, q, nullptr, orientation, radius, seg, &status);
  return status;
}

}  // namespace arcspl

extern "C" {

// Radius ranges and the convex search -------------------------------------

void ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(const double P1[2], const double T1[2], const double P2[2],
                                                const double T2[2], const double* unused, const double* tols,
                                                double r0, char which, int same_shape, int s1, int s2,
                                                double range1[2], double range2[2], int* status, int* flag,
                                                int* error) {
  (void)unused;
  (void)tols;
  // Outputs are reset first because many exits follow. After an early return a range of 0 to 0
  // means that it was not found.
  range1[0] = range1[1] = range2[0] = range2[1] = 0.0;
  *status = 0;
  *flag = 1;
  *error = 0;
  ARC_SPLINE_1_seg_2d_s c1, c2;
  // Both ends start from their smallest allowed circle, of radius r0. The limits at one end are
  // then found against the smallest circle at the other.
  if (ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(P1, T1, r0, s1, &c1) ||
      ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(P2, T2, r0, s2, &c2)) {
    *error = 1;
    return;
  }
  // Opposite turning senses need end circles that touch from outside. Equal senses reach this
  // branch only if same_shape is not 1; otherwise one circle has to hold the other, which is
  // handled further down.
  if (s1 != s2 || same_shape != 1) {
    const int rel = ARC_SPLINE_ask_where_is_circle_wrt_circle_2d(&c1, &c2);
    if (rel != 0 && rel != 1) {
      *status = 1;
      return;
    }
    // The largest end circle that still clears the circle at the other end.
    auto largest = [&](const ARC_SPLINE_1_seg_2d_s* other, const double* p, const double* t, int side, int e0,
                       double* out) {
      int count = 0, kind = 0;
      double touch[2];
      ARC_SPLINE_1_seg_2d_s sols[2];
      if (ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(other, p, t, 2, &count, touch, sols, &kind))
        return e0;
      if (count < 1) return e0 + 1;
      const ARC_SPLINE_1_seg_2d_s* pick = &sols[0];
      if (count == 2) {
        if (kind == 2) return e0 + 2;
        // The first of two solutions wins only if it is a proper arc of at least r0 and the second
        // does not turn in the wanted sense. In all other cases the second is taken.
        const bool first = sols[0].type > 0 && sols[0].radius_or_length >= r0 && kind == 0 &&
                           sols[1].orientation != side;
        pick = first ? &sols[0] : &sols[1];
      }
      *out = ARC_SPLINE_ask_radius_of_1_seg_2d(pick);
      return 0;
    };
    double w = 0.0, v = 0.0;
    // The base codes 6 and 9 tell the ends apart: the base itself is a failed construction, base +
    // 1 no solution, base + 2 two solutions of kind 2. So 7 means that no circle was found at P2,
    // and 10 the same at P1.
    if ((*error = largest(&c1, P2, T2, s2, 6, &w)) != 0) return;
    if ((*error = largest(&c2, P1, T1, s1, 9, &v)) != 0) return;
    range1[0] = r0, range1[1] = v;
    range2[0] = r0, range2[1] = w;
    return;
  }
  ARC_SPLINE_1_seg_2d_s cv, cw;
  if (ARC_SPLINE_cre_circle_tangent_to_line_and_line_at_pt_2d(P1, T1, P2, T2, s1 == -1 ? 'r' : 'l', &cv)) {
    *error = 1;
    return;
  }
  if (ARC_SPLINE_cre_circle_tangent_to_line_and_line_at_pt_2d(P2, T2, P1, T1, s2 == -1 ? 'r' : 'l', &cw)) {
    *error = 2;
    return;
  }
  const double v = cv.radius_or_length, w = cw.radius_or_length;
  // A circle through P2 can hold the smallest circle at P1 only if P2 does not lie inside that
  // circle, and the same holds with the ends swapped.
  if (ARC_SPLINE_ask_where_is_pt_wrt_circle_2d(P2, &c1) != 1 || ARC_SPLINE_ask_where_is_pt_wrt_circle_2d(P1, &c2) != 1) {
    *status = 1;
    return;
  }
  // Finds the circle through p along t that holds the inner circle and touches it. For an inner
  // circle of radius 0.5 about (0, 0.5), p (1,2) and t (0,1), the centre is (-2, 2) and the radius
  // 3: the centres are 2.5 apart, which is 3 - 0.5.
  auto enclosing = [&](const ARC_SPLINE_1_seg_2d_s* inner, const double* p, const double* t, int e, double* x) {
    int count = 0, kind = 0;
    double touch[2];
    ARC_SPLINE_1_seg_2d_s sols[2];
    if (ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(inner, p, t, 1, &count, touch, sols, &kind)) {
      *error = e;
      return false;
    }
    // A lone straight solution has no radius to report, so the radius of the inner circle is used
    // as the bound.
    if (count == 1 && sols[0].type == 0) {
      *x = inner->radius_or_length;
      return true;
    }
    if (count < 1 || kind == 0) {
      *status = 5;
      return false;
    }
    *x = sols[0].radius_or_length;
    return true;
  };
  double x = 0.0;
  switch (which) {
    case 'e':
      range1[0] = range2[0] = r0;
      range1[1] = range2[1] = v;
      break;
    case 'l':
      range1[0] = r0, range1[1] = v;
      // The arc at the far end has to hold the near one, so its range begins at the enclosing
      // radius x rather than at r0, and it is open upwards. Case 'r' mirrors this.
      if (!enclosing(&c1, P2, T2, 3, &x)) return;
      range2[0] = x, range2[1] = kTriNoRadius;
      break;
    case 'r':
      range2[0] = r0, range2[1] = w;
      if (!enclosing(&c2, P1, T1, 4, &x)) return;
      range1[0] = x, range1[1] = kTriNoRadius;
      break;
    default:
      *error = 5;
      return;
  }
  // The ranges stay filled in here, but the status tells that even the smallest radius is beyond
  // one of the upper limits.
  if (r0 > std::min(v, w)) *status = 1;
}

// Sets up a walk over the radius from parms[0] to a limit taken from the ranges, in steps of the
// fraction a. From 1 to 3 with a = 0.25 the step is 0.5 and the count 4. The count is cut to a
// whole number, and it is 0 if a is not positive.
void ARC_SPLINE__ask_init_values_for_convex_tri_arc(const double* parms, char which, const double left_range[2],
                                                   const double right_range[2], double a, double* start_radius,
                                                   double* end_radius, double angles[3], double* left_radius,
                                                   double* right_radius, double* angle, int* left_side,
                                                   int* right_side, int* unused, double* step, int* count,
                                                   int* status) {
  ARCSPL_REQUIRE(kHermite, parms && left_range && right_range, "The radius ranges are missing.");
  *start_radius = *end_radius = *left_radius = *right_radius = -1.0;
  // Unset angles are marked by -360 and unset radii and sides by -1, the same marks the stepping
  // function below writes for values it does not move.
  angles[0] = angles[1] = angles[2] = *angle = -360.0;
  *left_side = *right_side = *unused = -1;
  *step = 0.0;
  *count = 0;
  *status = 0;
  *start_radius = parms[0];
  // Every letter other than 'r' uses the left range. An upper bound above 1e6 counts as open, so
  // the walk then ends at the lower bound: a range of 3 to 2e6 ends at 3.
  const double* range = which == 'r' ? right_range : left_range;
  *end_radius = range[1] > 1e6 ? range[0] : range[1];
  if (which == 'r') {
    *left_side = -1, *right_side = 1;
    *right_radius = *end_radius;
  } else {
    *left_side = 1, *right_side = -1;
    *left_radius = *end_radius;
  }
  *step = (*end_radius - *start_radius) * a;
  *count = a > 0.0 ? static_cast<int>(1.0 / a) : 0;
}

// Moves two radii and an angle by n steps in one go, in place. A direction of 1 lowers the value,
// 0 raises it, and anything else marks it as unset. Since the values are overwritten, a later call
// continues from the moved ones.
void ARC_SPLINE__step_values_for_convex_tri_arc(const double* tols, double lower, double upper, double angle_lower,
                                               double angle_upper, int dir1, int dir2, int dir_angle,
                                               double radius_step, double angle_step, int n, double* value1,
                                               double* value2, double* angle, int* clamp) {
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  const double t0 = tols[0], t1 = tols[1];
  const double R = n * radius_step, A = n * angle_step;
  *clamp = 0;
  auto step = [&](int dir, double* value, int code) {
    if (dir == 1) {
      *value -= R;
      // The value stops a tolerance inside the bound: with lower 1, t0 0.1 and a move from 2 by
      // 1.5, it becomes 1.1. Each stop adds a decimal digit to clamp, so 1 or 2 names one radius
      // and 12 both.
      if (*value < lower + t0) *value = lower + t0, *clamp = *clamp ? *clamp * 10 + code : code;
    } else if (dir == 0) {
      *value += R;
      if (*value > upper - t0) *value = upper - t0, *clamp = *clamp ? *clamp * 10 + code : code;
    } else {
      *value = -1.0;
    }
  };
  step(dir1, value1, 1);
  step(dir2, value2, 2);
  bool clamped = false;
  if (dir_angle == 1) {
    *angle -= A;
    if (*angle < angle_lower - t0) *angle = angle_lower + t0, clamped = true;
  } else if (dir_angle == 0) {
    *angle += A;
    if (*angle > angle_upper - t1) *angle = angle_upper - t1, clamped = true;
  } else {
    *angle = -360.0;
    // An angle that is not moved adds no digit, so clamp keeps what the radii left there.
    return;
  }
  // The angle's digit comes last: 3 if it alone was stopped, 123 if all three values were.
  if (clamped) *clamp = *clamp * 10 + 3;
}

// Maximal arcs and mono-arcs ------------------------------------------------

void ARC_SPLINE_analysis_for_convex_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                               const double t1[2], const double* tols, const double* min_radius,
                                               char* side, ARC_SPLINE_1_seg_2d_s* arc, int* kind, int* flag,
                                               int* status) {
  *side = 'n';
  *kind = 0;
  *flag = 0;
  *status = 0;
  ARCSPL_REQUIRE(kHermite, arc, "max_radius_arc_seg");
  // The arc is put into its initial state before the analysis, so the exits that build nothing do
  // not hand back an arbitrary seg.
  ARC_SPLINE_init_1_seg_2d(arc);
  const double tol = tols ? tols[0] : 0.0, rmin = min_radius ? *min_radius : 0.0;
  const TriConvexity cv = tri_convexities(p0, t0, p1, t1, tol);
  const int code = cv.code, s0 = cv.s0, s1 = cv.s1;
  const double *B = cv.B, *C = cv.C;
  const char cside = cv.side;
  if (cv.failed()) {
    *status = 1;
    return;
  }
  if (cv.straight_like_case()) {
    // Nearly parallel tangents get the chord as their seg, with kind 0 and side 'n'. If they are
    // not that close, the ordinary cases below go on.
    if (tri_straight_like(t0, t1)) {
      double d[2] = {p1[0] - p0[0], p1[1] - p0[1]};
      VEC2_unitize(d, 1e-10, nullptr, d);
      ARC_SPLINE_cre_strt_seg_2d(p0, p1, d, arc);
      return;
    }
  }
  // Opposite turning senses cannot be joined by one arc with straights. The mono-arc function
  // takes a flag above 1 as its sign to stop without a chain.
  if (s0 != s1) {
    *flag = 2;
    return;
  }
  *side = cside;
  if (code == 1) {
    const double q_ahead = (B[0] - p0[0]) * t0[0] + (B[1] - p0[1]) * t0[1];
    // The half turn starts at B when B lies ahead of p0, which leaves a straight from p0 to B, and
    // otherwise at p0 itself.
    const double* Q = q_ahead > 0.0 ? B : p0;
    if (dist2d(B, p0) > tol) {
      *kind = 2;
    } else {
      *side = 'e';
      *kind = 1;
    }
    // The arc turns by 180 degrees, so B and p1 are the ends of a diameter: B (3,0) and p1 (3,4)
    // give a radius of 2.
    const double r = 0.5 * dist2d(p1, B);
    // A half turn that is too small is not built at all, whereas the arcs below are still returned
    // with flag 1.
    if (r < rmin) {
      *flag = 1;
      *kind = 0;
      return;
    }
    ARC_SPLINE_cre_arc_seg_2d(Q, t0, 180.0, r, s0, arc, nullptr, nullptr);
    return;
  }
  double r = -1.0;
  // The side tells which end the arc reaches: 'e' spans p0 to p1, 'r' starts at B after a
  // straight, and the rest stop at C before one. Kind 1 is the arc alone, kind 2 the arc with a
  // straight.
  if (cside == 'e') {
    if (chord_end_arc(p0, t0, p1, s0, &r, arc)) *status = 2;
    *kind = 1;
  } else if (cside == 'r') {
    if (chord_end_arc(B, t0, p1, s0, &r, arc)) *status = 3;
    *kind = 2;
  } else {
    if (chord_end_arc(p0, t0, C, s0, &r, arc)) *status = 4;
    *kind = 2;
  }
  if (*status) {
    *kind = 0;
    return;
  }
  if (r < rmin) *flag = 1;
}

void ARC_SPLINE_cre_convex_mono_arc_2d(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                                       double radius, const double* tols, const double* min_radius, char* side,
                                       double* max_radius, int* kind, int* flag, int* fillet_used,
                                       ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  *side = 'n';
  *max_radius = 0.0;
  *kind = 0;
  *flag = 0;
  *fillet_used = 0;
  *chain = nullptr;
  *status = 0;
  // A radius of 1e-10 or less means that none was asked for, and the maximal arc is used.
  const bool requested = radius > 1e-10;
  const double tol = tols ? tols[0] : 0.0, rmin = min_radius ? *min_radius : 0.0;
  ARC_SPLINE_1_seg_2d_s maximal;
  int st = 0;
  ARC_SPLINE_analysis_for_convex_tri_arc_2d(p0, t0, p1, t1, tols, min_radius, side, &maximal, kind, flag, &st);
  if (st) {
    *status = 1;
    return;
  }
  // The chain stays null and the status 0 here, so a caller has to look at the flag or the chain
  // as well. Flag 1, an arc below the minimum radius, does not stop the work.
  if (*flag > 1) return;
  *max_radius = ARC_SPLINE_ask_radius_of_1_seg_2d(&maximal);
  // The analysis above does not pass on the crossing point X or the distances uv, which the fillet
  // needs, so they are computed again from the same data.
  const TriConvexity cv = tri_convexities(p0, t0, p1, t1, tol);
  const int code = cv.code, s0 = cv.s0;
  const double *uv = cv.uv, *X = cv.X;
  if (cv.failed()) {
    *status = 1;
    return;
  }
  if (cv.straight_like_case() && tri_straight_like(t0, t1)) {
    *chain = tri_chord_chain(p0, p1, 3);
    *max_radius = kTriNoRadius;
    return;
  }
  const double R = *max_radius;
  // The fillet needs a radius smaller than the maximal one by more than the tolerance. The half
  // turn is left out because its tangent lines run parallel and have no corner to round.
  if (requested && radius >= rmin && radius < R - tol && code != 1) {
    *fillet_used = 1;
    const double theta = ARC_SPLINE_ask_central_angle_between_tangents_2d(t0, t1, s0);
    // The fillet starts at radius times the tangent of half the turning angle from the corner.
    // Theta is in degrees, so pi / 360 halves and converts it at once: 90 degrees and radius 2
    // give w = 2.
    double w = radius * std::tan(theta * optcrv::kPi / 360.0);
    const double m = std::min(std::fabs(uv[0]), std::fabs(uv[1]));
    // The fillet must not begin before p0 or end beyond p1, so w is held to the shorter leg.
    if (w > m + 1e-10) w = m;
    // The tangent lines cross ahead of both ends here (the convexity
    // analysis gives no signs otherwise).
    if (!(uv[0] > 1e-10)) {
      *status = 10;
      return;
    }
    double Bp[2], Cp[2];
    // With the corner X (5,0), t0 (1,0), t1 (0,1) and w = 2, the arc runs from (3,0) to (5,2).
    for (int i = 0; i < 2; ++i) Bp[i] = X[i] - w * t0[i], Cp[i] = X[i] + w * t1[i];
    const double snap = std::max(tol, match_tol());
    // A fillet point that nearly meets an end is set exactly on it, so that no tiny straight is
    // left over.
    if (std::fabs(std::fabs(uv[0]) - w) <= snap) tri_copy(p0, Bp);
    if (std::fabs(std::fabs(uv[1]) - w) <= snap) tri_copy(p1, Cp);
    int ast = 0;
    ARC_SPLINE_1_seg_2d_s* segs[3] = {tri_new_straight(p0, Bp, t0), tri_new_arc(Bp, t0, Cp, s0, &ast),
                                      tri_new_straight(Cp, p1, t1)};
    if (ast) {
      for (auto*& s : segs) ARC_SPLINE_free_1_seg_2d(&s);
      *status = 8;
      return;
    }
    *chain = tri_chain_of(segs, 3, 3);
    if (!*chain) *status = 9;
    return;
  }
  // The maximal arc with the straights it leaves.
  ARC_SPLINE_1_seg_2d_s* arc = nullptr;
  // The copy becomes part of the chain, while maximal stays unchanged as the fallback if the
  // rebuilt arc below fails.
  ARC_SPLINE_clone_1_seg_2d(&maximal, &arc);
  double as[2], at[2], ae[2], aet[2];
  if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(arc, as, at, ae, aet)) {
    ARC_SPLINE_free_1_seg_2d(&arc);
    *status = *side == 'r' ? 6 : 4;
    return;
  }
  // A straight left beside the maximal arc that is shorter than the chains'
  // match tolerance would be skipped by their evaluation and leave the chain
  // short of its end: the arc runs to that end instead.
  const double snap = std::max(tol, match_tol());
  if (code != 1 && ((*side == 'l' && dist2d(ae, p1) < snap) || (*side == 'r' && dist2d(as, p0) < snap))) {
    double r = -1.0;
    // The rebuild writes into arc itself, so on failure the whole seg is restored from maximal. On
    // success the side turns to 'e', and the assembly below then adds no straight.
    if (chord_end_arc(p0, t0, p1, s0, &r, arc) == 0) {
      *side = 'e';
      *max_radius = r;
    } else {
      *arc = maximal;
    }
  }
  ARC_SPLINE_1_seg_2d_s* segs[2] = {nullptr, nullptr};
  int n = 1;
  if (*side == 'e' || code == 1) {
    segs[0] = arc;
    // The half turn gets its straight in front only if B is further than the tolerance from p0.
    if (code == 1 && dist2d(as, p0) > tol) {
      segs[0] = tri_new_straight(p0, as, t0);
      segs[1] = arc;
      n = 2;
    }
  } else if (*side == 'l') {
    segs[0] = arc;
    segs[1] = tri_new_straight(ae, p1, t1);
    n = 2;
  } else {
    segs[0] = tri_new_straight(p0, as, t0);
    segs[1] = arc;
    n = 2;
  }
  *chain = tri_chain_of(segs, n, 3);
  if (!*chain) {
    *status = *side == 'e' ? 3 : (*side == 'l' ? 5 : 7);
    return;
  }
  // The chain is passed by address and may come back changed, so it is tested for null again
  // before use.
  if (requested) ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(rmin, 3, tols, chain);
  if (*chain && requested && radius >= rmin) {
    int type = 0;
    const int count = ARC_SPLINE_ask_last_seg_index_2d(*chain, &type);
    // The chain is filled up to straight, arc, straight with straights of no length. A lone arc
    // gets one at each end; with side 'l' the chain is arc, straight and lacks the first,
    // otherwise it lacks the last.
    if (count == 1) {
      ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, 1, *chain);
      ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, -1, *chain);
    } else if (count == 2) {
      ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, *side == 'l' ? 1 : -1, *chain);
    }
  }
}

// Tri-arcs -----------------------------------------------------------------

void ARC_SPLINE_analysis_for_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                        const double t1[2], const double* tols, const double* min_radius, int* convex,
                                        double uv[2], char* side, double range0[2], double range1[2], int* s0,
                                        int* s1, int* arc_count, int* no_tri_arc, int* feasible, int* failure) {
  *convex = -1;
  *side = 'n';
  range0[0] = range0[1] = range1[0] = range1[1] = 0.0;
  *s0 = *s1 = -2;
  *arc_count = 0;
  *no_tri_arc = 0;
  *feasible = 1;
  *failure = 0;
  const double tol = tols ? tols[0] : 0.0, rmin = min_radius ? *min_radius : 0.0;
  const TriConvexity cv = tri_convexities(p0, t0, p1, t1, tol);
  *s0 = cv.s0, *s1 = cv.s1, *side = cv.side;
  uv[0] = cv.uv[0], uv[1] = cv.uv[1];
  if (cv.failed()) {
    *no_tri_arc = 3;
    return;
  }
  // For nearly parallel tangents no arc is needed, so both ranges are set to the value for no
  // radius. A straight-like case with a larger angle is reported as failure 1.
  if (cv.straight_like_case()) {
    if (tri_straight_like(t0, t1)) {
      range0[0] = range0[1] = range1[0] = range1[1] = kTriNoRadius;
      *convex = 1;
      *arc_count = 0;
    } else {
      *failure = 1;
    }
    return;
  }
  // Equal turning senses make the data convex, and one arc is enough when the side is 'e'. In all
  // other cases two arcs are counted.
  if (*s0 == *s1) {
    *convex = 1;
    *arc_count = *side == 'e' ? 1 : 2;
  } else {
    *convex = 0;
    *arc_count = 2;
  }
  int status = 0, flag = 0, error = 0;
  // The minimum radius serves as the start of the ranges. Passing 1 for same_shape leaves the
  // choice between touching and enclosing circles to the two turning senses.
  ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(p0, t0, p1, t1, uv, tols, rmin, *side, 1, *s0, *s1, range0, range1,
                                             &status, &flag, &error);
  *no_tri_arc = status;
  *feasible = flag;
  if (error) *failure = 2;
}

// With the radius fixed at one end, finds the radius at the other end whose circle touches the
// first, and the point and tangent where they meet. With p0 (0,0), t0 (1,0), p1 (1,2), t1 (0,1),
// both turning left, radius 0.5 at the left gives 3 at the right.
void ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                                         const double t1[2], const double* uv, const double* tols,
                                                         const double* min_radius, double radius, char side, int mode,
                                                         int s0, int s1, double* other_radius, double touch[2],
                                                         double touch_tangent[2], int* flag, int* status) {
  (void)uv;
  (void)tols;
  (void)mode;
  *other_radius = -1.0;
  *flag = 0;
  *status = 0;
  if (side != 'l' && side != 'r') {
    *status = s0 == s1 ? 3 : 10;
    return;
  }
  const bool left = side == 'l';
  const double* p = left ? p0 : p1;
  const double* q = left ? p1 : p0;
  // The far end's line, run towards the near circle from the right end.
  const double tq[2] = {left ? t1[0] : t0[0], left ? t1[1] : t0[1]};
  // From the right end the curve is run backwards, which flips both the tangent and the turning
  // sense. The circle stays the same: a left turn along (0,1) and a right turn along (0,-1) have
  // their centre on the same side.
  const double tp[2] = {left ? t0[0] : -t1[0], left ? t0[1] : -t1[1]};
  const int sp = left ? s0 : -s1, sq = left ? s1 : -s0;
  ARC_SPLINE_1_seg_2d_s near;
  if (ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p, tp, radius, sp, &near)) {
    *status = 1;
    return;
  }
  const double tqr[2] = {left ? tq[0] : -tq[0], left ? tq[1] : -tq[1]};
  // One turning sense: the far circle holds the near one (internal
  // tangency); opposite senses: the circles touch from outside.
  const bool same = s0 == s1;
  // The far circle passes through q and has to hold the near one, which is impossible if q lies
  // inside it.
  if (same && ARC_SPLINE_ask_where_is_pt_wrt_circle_2d(q, &near) != 1) {
    *flag = 1;
    return;
  }
  int count = 0, kind = 0;
  double tp_[2];
  ARC_SPLINE_1_seg_2d_s sols[2];
  // Outside each other: 4, 5, 6 at the left end, 7, 8, 9 at the right.
  const int base = left ? 4 : 7;
  if (ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(&near, q, tqr, same ? 1 : 2, &count, tp_, sols, &kind)) {
    *status = same ? 1 : base;
    return;
  }
  if (count < 1) {
    // With equal senses a missing solution is an ordinary outcome and goes into the flag. With
    // opposite senses it is a status, 5 at the left and 8 at the right.
    if (same) *flag = 5;
    else *status = base + 1;
    return;
  }
  const double rmin = min_radius ? *min_radius : 0.0;
  const ARC_SPLINE_1_seg_2d_s* pick = &sols[0];
  if (count == 2) {
    if (kind == 2) {
      *status = same ? 2 : base + 2;
      return;
    }
    // The second unless the first is a proper arc and only the second
    // turns against the far end.
    const bool first = kind == 0 && sols[0].type > 0 && sols[0].radius_or_length >= rmin && sols[1].orientation != sq;
    pick = first ? &sols[0] : &sols[1];
  }
  *other_radius = ARC_SPLINE_ask_radius_of_1_seg_2d(pick);
  // Touching point on the near circle and the near circle's tangent there.
  double foot[2];
  if (pick->type == 1) {
    const double* c = near.center;
    double u[2] = {pick->center[0] - c[0], pick->center[1] - c[1]};
    // The touching point lies on the line through both centres. If the far circle holds the near
    // one, it lies on the side away from the far centre: near centre (0, 0.5) with radius 0.5 and
    // far centre (-2, 2) give (0.4, 0.2).
    if (same && pick->radius_or_length >= near.radius_or_length) u[0] = -u[0], u[1] = -u[1];
    VEC2_unitize(u, 1e-12, nullptr, u);
    foot[0] = c[0] + near.radius_or_length * u[0];
    foot[1] = c[1] + near.radius_or_length * u[1];
  } else {
    // A straight has no centre to aim from, so the touching point reported by the construction is
    // used.
    tri_copy(tp_, foot);
  }
  tri_copy(foot, touch);
  double parm = 0.0, tg[2];
  ARC_SPLINE_ask_parm_at_a_point_2d(&near, foot, &parm);
  ARC_SPLINE_evaluate_1_seg_2d(&near, parm, nullptr, tg);
  // The near circle was run backwards from the right end, so its tangent is turned round to point
  // from p0 towards p1 again.
  if (!left) tg[0] = -tg[0], tg[1] = -tg[1];
  tri_copy(tg, touch_tangent);
}

}  // extern "C"
