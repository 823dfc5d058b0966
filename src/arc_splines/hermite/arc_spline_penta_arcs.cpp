// Penta-arcs: straight, arc, straight, arc, straight with the middle straight
// along a wall direction; from four given values or from the wall angle, and
// the convex mono-arc that replaces a penta-arc's inner part.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_penta.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arc_spline_ode.h"
#include "numerics/arcmove.h"
#include "numerics/vec.h"

using namespace arcspl;
using optcrv::kDegree;

namespace {

struct PentaV {
  double x, y;
};
PentaV pv(const double* a) { return {a[0], a[1]}; }
PentaV operator+(PentaV a, PentaV b) { return {a.x + b.x, a.y + b.y}; }
PentaV operator-(PentaV a, PentaV b) { return {a.x - b.x, a.y - b.y}; }
PentaV operator*(double s, PentaV a) { return {s * a.x, s * a.y}; }
PentaV operator-(PentaV a) { return {-a.x, -a.y}; }
double penta_dot(PentaV a, PentaV b) { return a.x * b.x + a.y * b.y; }
double penta_cross(PentaV a, PentaV b) { return a.x * b.y - a.y * b.x; }
double penta_len(PentaV a) { return std::hypot(a.x, a.y); }

// The smaller turn from a to b: degrees in [0, 180] and its orientation.
double penta_turn(PentaV a, PentaV b, int* orientation) {
  // Asking for the counterclockwise angle alone is enough: up to 180 it is the smaller turn, above
  // that the clockwise turn is 360 minus it. From (1, 0) to (0, -1) the angle is 270, so the
  // result is 90 with orientation -1. An exact reversal counts as counterclockwise.
  const double ta[2] = {a.x, a.y}, tb[2] = {b.x, b.y};
  const double ccw = ARC_SPLINE_ask_central_angle_between_tangents_2d(ta, tb, 1);
  if (ccw <= 180.0) {
    *orientation = 1;
    return ccw;
  }
  *orientation = -1;
  return 360.0 - ccw;
}

ARC_SPLINE_1_seg_2d_s* penta_new_seg() {
  ARC_SPLINE_1_seg_2d_s* s = nullptr;
  ARC_SPLINE_allo_1_seg_2d(&s);
  return s;
}

ARC_SPLINE_1_seg_2d_s* penta_straight(PentaV a, PentaV b, PentaV d) {
  ARC_SPLINE_1_seg_2d_s* s = penta_new_seg();
  const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, dd[2] = {d.x, d.y};
  ARC_SPLINE_cre_strt_seg_2d(pa, pb, dd, s);
  return s;
}

// The arc from a along t to b (a zero-sweep arc of the radius when b is a);
// null when it cannot be made.
ARC_SPLINE_1_seg_2d_s* penta_chord_arc(PentaV a, PentaV t, PentaV b, int orientation, double radius) {
  ARC_SPLINE_1_seg_2d_s* s = penta_new_seg();
  const double pa[2] = {a.x, a.y}, tt[2] = {t.x, t.y}, pb[2] = {b.x, b.y};
  int st = 0;
  // A chord this short has no usable direction, so the arc is made from tangent, zero sweep and
  // radius. Only this case uses radius; otherwise chord and start tangent fix the circle.
  if (penta_len(b - a) <= 1e-12)
    st = ARC_SPLINE_cre_arc_seg_2d(pa, tt, 0.0, radius, orientation, s, nullptr, nullptr);
  else
    st = chord_end_arc(pa, tt, pb, orientation, nullptr, s);
  // The return below hands back s as the free call leaves it, so the null that callers test for
  // depends on that call clearing the pointer.
  if (st != 0) ARC_SPLINE_free_1_seg_2d(&s);
  return s;
}

// The five segments as a chain; the segments are taken.
ARC_SPLINE_seg_chain_2d_s* penta_chain(ARC_SPLINE_1_seg_2d_s* segs[5]) {
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  int st = 0;
  ARC_SPLINE_append_array_of_segs(5, segs, &chain, &st);
  if (st != 0) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_append_array_of_segs failed.");
  return chain;
}

// Tangent length r tan(phi / 2), 0 for a turn below the smallest central
// angle that leaves the chord by twice the tolerance.
double penta_tangent_length(double r, double phi, double tol) {
  // Such a small turn is treated as no turn: the join points then coincide and penta_chord_arc
  // makes a zero-sweep arc. Otherwise, with r = 2 and phi = 90 the length is 2 tan 45 = 2.
  if (phi < ARC_SPLINE_ask_min_central_angle(r, 2.0 * tol)) return 0.0;
  return r * std::tan(0.5 * phi * kDegree);
}

// The joins of the wall-angle construction from the start side: A ends the
// first straight, B the first arc, C the middle straight, D the second arc.
struct PentaJoins {
  PentaV A, B, C, D;
  // The radii travel with the joins because a pair of equal joins (A = B or C = D) has no chord
  // from which penta_chord_arc could find its radius.
  double r2 = 0, r4 = 0;
};

// From the start: l1 and r2 known; l5, r4 and l3 each given (>= 0, > 1e-10
// for radii) or free (-1). base is the group's first feasibility code.
int penta_from_start(PentaV p0, PentaV t0, double l1, PentaV p5, PentaV t5, double l5, PentaV W, double r2, double r4,
                     double l3, double default_radius, double tol, int base, PentaJoins* out) {
  int o = 0;
  // Only the sizes of the turns matter here, so both calls overwrite the same o. The caller asks
  // for the orientations again when it builds the arcs.
  const double phi2 = penta_turn(t0, W, &o), phi4 = penta_turn(W, t5, &o);
  // The small negative limit lets a length that rounding pushed just below zero still count as
  // given, while -1 stays free.
  const bool l5_given = l5 >= -1e-10, l3_given = l3 >= -1e-10, r4_given = r4 > 1e-10;
  out->r2 = r2;
  out->A = p0 + l1 * t0;
  const double t2 = penta_tangent_length(r2, phi2, tol);
  // The corner of the first arc is A + t2 t0, and B lies the same tangent length beyond it along
  // the wall. With A = (0, 0), t0 = (1, 0), W = (0, 1), r2 = 2 and a right-angle turn, t2 is 2 and
  // B is (2, 2).
  out->B = out->A + t2 * t0 + t2 * W;
  // The second line starts at p5 and runs backwards along -t5, so a valid corner has a nonnegative
  // parameter on both lines.
  const double a[2] = {out->B.x, out->B.y}, w[2] = {W.x, W.y}, e[2] = {p5.x, p5.y}, d[2] = {-t5.x, -t5.y};
  const double line_tols[2] = {tol, std::cos(1e-6 * kDegree)};
  double X2[2], params[2] = {0, 0};
  const int meet = ARC_SPLINE_inter_line_line_2d(a, w, e, d, line_tols, 1, X2, params);
  double mid = 0.0, end = 0.0;
  if (meet != 0) {
    // The wall runs along the end tangent: the second arc vanishes.
    out->r4 = r4_given ? r4 : default_radius;
    // A given l3 without r4 sets the middle straight and leaves the rest to the last one. If p5 is
    // 10 along the wall from B and l3 is 4, mid is 4 and end is 6; with l3 free, mid is 10 and end
    // is 0.
    mid = l3_given && !r4_given ? l3 : penta_dot(p5 - out->B, W);
    // No second arc can make up a sideways offset here, so p5 itself has to lie on the wall line
    // through B within the tolerance.
    if (std::fabs(penta_cross(p5 - out->B, W)) > tol) return base;
    out->C = out->D = out->B + mid * W;
    end = penta_dot(p5 - out->D, W);
  } else {
    const PentaV X = pv(X2);
    // X is the corner of the second arc. It may lie neither beyond p5 on the end line (base) nor
    // behind B on the wall line (base - 1).
    if (params[1] < -1e-10) return base;
    if (params[0] < -1e-10) return base - 1;
    // What is left between the corner and the start of a prescribed last straight is the longest
    // tangent length the second arc can have.
    const double reach = penta_len(p5 - X) - (l5_given ? l5 : 0.0);
    // Written as a negated comparison, so that a NaN reach is rejected too.
    if (!(reach > 1e-10)) return base - 3;
    const double half = std::tan(0.5 * phi4 * kDegree);
    if (0.5 * phi4 * kDegree < 1e-10) ARCSPL_RAISE(kHermite, "Unexpectedly phi_4 is zero.");
    double t4 = 0.0;
    if (l5_given) {
      // With l5 fixed the arc has to use up the whole reach, and the radius follows. For a 90
      // degree turn half is 1, so a reach of 3 gives r4 = 3, which must not fall below the default
      // radius.
      t4 = reach;
      out->r4 = t4 / half;
      if (out->r4 < default_radius - tol) return base - 2;
    } else if (l3_given) {
      // With l3 fixed, C is known and the tangent length is what remains from C to the corner. A
      // given r4 is then only a lower bound for the resulting radius, not the radius itself.
      t4 = penta_dot(X - (out->B + l3 * W), W);
      out->r4 = t4 / half;
      if (out->r4 < (r4_given ? r4 : default_radius) - tol) return base - 2;
    } else {
      out->r4 = r4_given ? r4 : default_radius;
      // reach / half is the largest radius whose tangent length still fits before p5, so a larger
      // wanted radius is refused.
      if (reach / half < out->r4 - tol) return base - 2;
      t4 = penta_tangent_length(out->r4, phi4, tol);
    }
    // Both tangent points of an arc are equally far from its corner, so the same t4 is taken back
    // along the wall for C and forward along t5 for D.
    out->C = X - t4 * W;
    out->D = X + t4 * t5;
    mid = penta_dot(out->C - out->B, W);
    end = penta_dot(p5 - out->D, t5);
  }
  // A negative projection means that the two arcs overlap along the wall, or for end below that
  // the second arc runs past p5. This also catches a tangent length from l3 that was not compared
  // with reach. Lengths within the tolerance collapse onto one point, so that no tiny straight
  // remains.
  if (mid < -tol) return base - 4;
  if (mid < tol) out->C = out->B;
  if (end < -tol) return base - 5;
  if (end < tol) out->D = p5;
  return 1;
}

void penta_free_segs(ARC_SPLINE_1_seg_2d_s* segs[5]) {
  for (int k = 0; k < 5; ++k) ARC_SPLINE_free_1_seg_2d(&segs[k]);
}

}  // namespace

extern "C" {

// Builds the curve forward from p0, so the end direction is a result and not an input. The first
// straight, the arc of radius r2 turning to the angle a3, and the middle straight l3 follow in
// order. A circle of radius r4 turning the other way is then placed at P3, and the tangent from p5
// to it fixes the second arc and the last straight. A free radius becomes tols[2], and a negative
// l1 becomes 0.
void ARC_SPLINE_fit_penta_arc_from_1234_2d(const double p0[2], const double t0[2], double l1, const double p5[2],
                                           const double* tols, double r2, double a3, double l3, double r4,
                                           int* created, ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  *created = 0;
  *status = 0;
  *chain = nullptr;
  // This check and the next one come before VORN_REPORT_AND_CONTINUE, so their errors are not
  // turned into status 1 below.
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  if (l3 <= -1e-10) ARCSPL_RAISE(kHermite, "The straight segment length is not input as expected.");
  ARC_SPLINE_1_seg_2d_s* segs[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  const int failed = VORN_REPORT_AND_CONTINUE({
    const double tol = tols[0];
    if (r2 <= 1e-10) r2 = tols[2];
    if (r4 <= 1e-10) r4 = tols[2];
    const PentaV P0 = pv(p0), T0 = pv(t0), P5 = pv(p5);
    const PentaV P1 = P0 + std::fmax(l1, 0.0) * T0;
    segs[0] = penta_straight(P0, P1, T0);
    double w[2];
    ARC_SPLINE_ask_tan_2d_from_inclination_angle(a3, w);
    const PentaV W = pv(w);
    int o2 = 1;
    const double phi2 = penta_turn(T0, W, &o2);
    const double p1[2] = {P1.x, P1.y};
    double p2[2], w2[2];
    segs[1] = penta_new_seg();
    if (ARC_SPLINE_cre_arc_seg_2d(p1, t0, phi2, r2, o2, segs[1], p2, w2) != 0)
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
    const PentaV P3 = pv(p2) + l3 * W;
    segs[2] = penta_straight(pv(p2), P3, W);
    const double p3[2] = {P3.x, P3.y};
    ARC_SPLINE_1_seg_2d_s circle{};
    if (ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p3, w, r4, -o2, &circle) != 0)
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_circle_from_point_tangent_radius_2d failed.");
    int count = 0;
    double touch[4];
    ARC_SPLINE_ask_tangents_thru_a_point_2d(p5, &circle, &count, touch);
    if (count == 0) {
      // No tangent line reaches p5 when it lies inside the circle. This is an ordinary outcome,
      // not an error: created stays 0 and status stays 0, and the three segments made so far are
      // released here.
      penta_free_segs(segs);
      return;
    }
    const PentaV Q = pv(touch);
    PentaV T5 = P5 - Q;
    if (penta_len(T5) <= tol) {
      // The end lies on the circle: the arc runs on to it.
      const PentaV radial = P5 - pv(circle.center);
      // The radius direction turned by 90 degrees in the sense of the second arc, -o2. With the
      // center at (0, 0), P5 = (1, 0) and o2 = -1 the tangent is (0, 1).
      T5 = (-o2 / penta_len(radial)) * PentaV{-radial.y, radial.x};
    } else {
      // touch can hold two points, and Q is the first of them. Q to P5 is the direction of the
      // last straight and needs unit length for the angle and segment calls below.
      T5 = (1.0 / penta_len(T5)) * T5;
    }
    const double t5[2] = {T5.x, T5.y};
    const double phi4 = ARC_SPLINE_ask_central_angle_between_tangents_2d(w, t5, -o2);
    double q[2];
    segs[3] = penta_new_seg();
    if (ARC_SPLINE_cre_arc_seg_2d(p3, w, phi4, r4, -o2, segs[3], q, nullptr) != 0)
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
    segs[4] = penta_straight(pv(q), P5, T5);
    *created = 1;
    *chain = penta_chain(segs);
  }) != 0;
  if (failed) {
    // Runs over all five slots; those the construction had not reached are still null from their
    // initialization.
    penta_free_segs(segs);
    ARC_SPLINE_free_seg_chain_2d(chain);
    *status = 1;
    *created = 0;
  }
}

void ARC_SPLINE_fit_penta_arc_from_1234_3d(Vorn::Math::Point3 p0, Vorn::Math::Vector3 t0, double l1,
                                           Vorn::Math::Point3 p5, Vorn::Math::Vector3 y_dir,
                                           Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin, const double* tols,
                                           double r2, double a3, double l3, double r4, int* created,
                                           ARC_SPLINE_seg_chain_3d_s** chain, int* status) {
  *chain = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  MTX4_s to_abs, to_sec;
  // The lengths, radii and a3 are used as they are in this section, so a3 is an inclination within
  // the section and not in absolute space.
  ARC_SPLINE_cre_local_csys(origin, y_dir, normal, &to_abs, &to_sec);
  double a[2], ta[2], b[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p0.x, &t0.x, to_sec.m, a, ta);
  // Only the point of the end is transformed, because the planar fit finds the end direction
  // itself.
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p5.x, nullptr, to_sec.m, b, nullptr);
  Chain3d out;
  ARC_SPLINE_allo_seg_chain_3d(out.slot());
  *out->sec_to_abs_mtx = to_abs;
  ARC_SPLINE_fit_penta_arc_from_1234_2d(a, ta, l1, b, tols, r2, a3, l3, r4, created, &out->seg_chain_2d, status);
  // Leaving here lets out release the partly filled chain, while the caller keeps a null chain
  // with the created and status values of the planar fit.
  if (*status != 0 || *created <= 0) return;
  ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], out.get());
  *chain = out.release();
}

// penta_from_start first finds the four joins, and the segments are built only if that succeeds.
// An impossible geometry gives a feasibility below 1 with failure 0 and no chain; a segment or
// input problem inside the caught block gives a nonzero failure.
void ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(const double p0[2], const double t0[2], double l1,
                                                 const double p5[2], const double t5[2], double l5,
                                                 const double* tols, double r2, double wall, double l3, double r4,
                                                 int* feasibility, ARC_SPLINE_seg_chain_2d_s** chain, int* failure) {
  *feasibility = 1;
  *failure = 0;
  *chain = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  // Angles below -180 mean that no angle is given, as with the -360 that other fits pass for a
  // free angle. This construction cannot do without the wall.
  if (wall < -180.0 - 1e-10) ARCSPL_RAISE(kHermite, "Invalid input: The inclination wall angle is not input.");
  if (l1 < -1e-10 && l5 < -1e-10) ARCSPL_RAISE(kHermite, "Invalid input:Both input lengths l1 and l5 are negative.");
  const double tol = tols[0], default_radius = tols[2];
  // Lengths below the tolerance become exactly 0, but a clearly negative one keeps its meaning of
  // free.
  if (l1 >= -1e-10 && l1 < tol) l1 = 0.0;
  if (l5 >= -1e-10 && l5 < tol) l5 = 0.0;
  ARC_SPLINE_1_seg_2d_s* segs[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  const int failed = VORN_REPORT_AND_CONTINUE({
    double w[2];
    ARC_SPLINE_ask_tan_2d_from_inclination_angle(wall, w);
    const PentaV P0 = pv(p0), T0 = pv(t0), P5 = pv(p5), T5 = pv(t5), W = pv(w);
    const bool l1_given = l1 >= -1e-10, l5_given = l5 >= -1e-10;
    const bool r2_given = r2 > 1e-10, r4_given = r4 > 1e-10, l3_given = l3 >= -1e-10;
    // Which side the construction starts from, and its feasibility codes.
    bool from_end = false;
    int base = -1;
    if (l1_given && l5_given) {
      // With both end straights fixed, one radius settles everything: its arc fixes the wall line,
      // and the other radius follows from the remaining reach. A second radius or a middle length
      // would overdetermine the curve.
      if (r2_given == r4_given || l3_given) {
        *feasibility = 0;
        ARCSPL_RAISE(kHermite, "Invalid input: Two from r2, r4, l3 are invalid.");
      }
      from_end = r4_given;
      // penta_from_start returns base down to base - 5, so bases six apart keep the codes
      // distinct: -1 to -6, -7 to -12, -13 to -18 and -19 to -24. The code thus tells both the
      // starting side and the condition that failed.
      base = from_end ? -7 : -1;
    } else if (l1_given) {
      if (!r2_given) {
        *feasibility = 0;
        ARCSPL_RAISE(kHermite, "Invalid input: The construction is to start from seg_2 and r2 is not input.");
      }
      base = -13;
    } else {
      if (!r4_given) {
        *feasibility = 0;
        ARCSPL_RAISE(kHermite, "Invalid input: The construction is to start from seg_4 and r4 is not input.");
      }
      from_end = true;
      base = -19;
    }
    PentaJoins j;
    if (!from_end) {
      *feasibility = penta_from_start(P0, T0, l1, P5, T5, l5, W, r2, r4, l3, default_radius, tol, base, &j);
    } else {
      // The reversed problem: the end becomes the start.
      PentaJoins r;
      *feasibility = penta_from_start(P5, -T5, l5, P0, -T0, l1, -W, r4, r2, l3, default_radius, tol, base, &r);
      // Going backwards, the first straight of the reversed problem is the last one here, so its A
      // is our D and its B is our C. The radii were swapped on the way in and are swapped back.
      j.A = r.D, j.B = r.C, j.C = r.B, j.D = r.A, j.r2 = r.r4, j.r4 = r.r2;
    }
    if (*feasibility < 1) return;
    int o2 = 1, o4 = 1;
    penta_turn(T0, W, &o2);
    penta_turn(W, T5, &o4);
    segs[0] = penta_straight(P0, j.A, T0);
    segs[1] = penta_chord_arc(j.A, T0, j.B, o2, j.r2);
    if (!segs[1]) {
      *failure = 1;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
    }
    segs[2] = penta_straight(j.B, j.C, W);
    segs[3] = penta_chord_arc(j.C, W, j.D, o4, j.r4);
    if (!segs[3]) {
      *failure = 2;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
    }
    segs[4] = penta_straight(j.D, P5, T5);
    *chain = penta_chain(segs);
  }) != 0;
  if (failed) {
    penta_free_segs(segs);
    ARC_SPLINE_free_seg_chain_2d(chain);
    // The codes 1 and 2 name the arc that failed and were set before the raise, so only other
    // errors become 3.
    if (*failure == 0) *failure = 3;
  }
}

// Replaces the segments first to last, both straights, by a convex mono-arc from the start of the
// first to the end of the last. result is 1 after a replacement, 0 when no arc was made, and -flag
// when the construction raised a flag. In the last two cases without an error the chain is left as
// it was.
void ARC_SPLINE_fit_mono_arc_to_curve_part_2d(ARC_SPLINE_seg_chain_2d_s* chain, int first, int last,
                                              const double* tols, double radius, int* result, int* status) {
  *result = 1;
  *status = 0;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  if (!chain) {
    *status = 1;
    ARCSPL_RAISE(kHermite, "Input seg_chain_2d is null.");
  }
  int type = 0;
  // first and last count from 0, while ARC_SPLINE_ask_last_seg_index_2d serves as a segment count.
  // In a chain of five, last = 4 needs 5 and passes; last = 5 needs 6 and is refused.
  if (last < first || first < 0 || ARC_SPLINE_ask_last_seg_index_2d(chain, &type) < last + 1) {
    *status = 3;
    ARCSPL_RAISE(kHermite, "The input seg_chain_2d has less than needed segments.");
  }
  Chain2d mono;
  const int failed = VORN_REPORT_AND_CONTINUE({
    const ARC_SPLINE_1_seg_2d_s* a = chain->segs[first];
    const ARC_SPLINE_1_seg_2d_s* b = chain->segs[last];
    if (!a || !b || a->type != 0 || b->type != 0) {
      *status = 4;
      ARCSPL_RAISE(kHermite, "The first and last segments of penta_arc are not of straight type.");
    }
    double p0[2], t0[2], p1[2], t1[2];
    if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(a, p0, t0, nullptr, nullptr) != 0) {
      *status = 5;
      ARCSPL_RAISE(kHermite, "The 1st call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.");
    }
    if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(b, nullptr, nullptr, p1, t1) != 0) {
      *status = 6;
      ARCSPL_RAISE(kHermite, "The 2nd call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.");
    }
    char side = 'n';
    double max_radius = 0.0;
    int kind = 0, flag = 0, fillet = 0, st = 0;
    ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, radius, tols, &tols[2], &side, &max_radius, &kind, &flag,
                                      &fillet, mono.slot(), &st);
    if (st != 0) {
      *status = 7;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_insert_in_seg_chain_2d failed.");
    }
    if (flag > 0) {
      *result = -flag;
      // A flagged construction is reported through result alone, with status still 0 and before
      // the chain is touched.
      return;
    }
    if (kind == 0 || !mono.get()) {
      *result = 0;
      return;
    }
    int misfit = 0;
    st = 0;
    ARC_SPLINE_replace_part_in_seg_chain_2d(chain, mono.get(), first, last, tols, &misfit, &st);
    if (st != 0 || misfit > 0) {
      *status = 8;
      // A misfit counts as an error even if the call itself reported success, because the new part
      // has to join its neighbors.
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_replace_part_in_seg_chain_2d failed.");
    }
  }) != 0;
  if (failed) {
    *result = 0;
    if (*status == 0) *status = 9;
  }
}

void ARC_SPLINE_fit_mono_arc_to_curve_part_3d(ARC_SPLINE_seg_chain_3d_s* chain, int first, int last,
                                              const double* tols, double radius, int* result, int* status) {
  ARCSPL_REQUIRE(kHermite, chain, "seg_chain_3d");
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  ARC_SPLINE_fit_mono_arc_to_curve_part_2d(chain->seg_chain_2d, first, last, tols, radius, result, status);
  // The tag is renewed only when the planar chain has really changed; results of 0 and below leave
  // the old one valid.
  if (*status == 0 && *result > 0) ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain);
}

}  // extern "C"
