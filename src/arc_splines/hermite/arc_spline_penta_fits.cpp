// Penta-arcs fitted to Hermite end data and to the inner part of a chain:
// end straights shortened step by step until the tri-arc with prescribed
// values exists between their inner ends.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_penta.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcseg.h"
#include "numerics/mtx4.h"

using namespace arcspl;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Zero and negative radii both mean free, unlike lengths, where 0 is a real value.
bool pfit_radius_given(double r) { return r > 1e-10; }
// The whole range from -180 up counts as given, including -1, so a free angle has to be passed as
// something like -360.
bool pfit_angle_given(double a) { return a >= -180.0000000001; }
// A length of 0 is a prescribed value, which allows a tri-arc without a middle straight to be
// asked for.
bool pfit_length_given(double l) { return l >= -1e-10; }

// The adjusted section tri-arc from (q0, t0) to (q5, t5) in the xy plane;
// null when unsolved.
ARC_SPLINE_seg_chain_2d_s* pfit_tri(const double q0[2], const double t0[2], const double q5[2], const double t5[2],
                                    double r2, double r4, double angle, double l3, int flag, const double* tols) {
  const double R[4] = {tols[0], tols[1], tols[2], tols[3]};
  Chain3d made;
  int status = 0;
  // The section is the xy plane itself, with origin 0 and normal z, so the planar coordinates go
  // in unchanged. Here -1 marks every free value; a given angle is passed by size only, so that a
  // wall at -1 degree is not taken for a free one.
  ARC_SPLINE_cre_section_tri_arc_adjusted_3d(Vector3{0, 1, 0}, Vector3{0, 0, 1}, Point3{0, 0, 0},
                                             Point3{q0[0], q0[1], 0}, Vector3{t0[0], t0[1], 0},
                                             Point3{q5[0], q5[1], 0}, Vector3{t5[0], t5[1], 0},
                                             pfit_radius_given(r2) ? r2 : -1, pfit_radius_given(r4) ? r4 : -1,
                                             pfit_angle_given(angle) ? std::fabs(angle) : -1,
                                             pfit_length_given(l3) ? l3 : -1, flag, R, &status, made.slot());
  // A status of 0 or below is an ordinary lack of a solution, which the search answers by trying
  // other lengths.
  if (status <= 0 || !made.get()) return nullptr;
  return section_chain_in_xy(made.get());
}

// q0 and q5 are the inner ends of the end straights. They must be the points for which tri was
// solved, because the frame functions draw the straights to them; move them and the joins open.
struct PentaFit {
  Chain2d tri;
  double q0[2], q5[2];
};

// The shrinking passes: from the starting lengths each free end straight
// shortens by tols[4] (to 0 at or below tols[0]); then, unless the end
// straights are kept, the tri-arc between the end points.
bool pfit_search(const double p0[2], const double t0[2], double L1, bool fix1, const double p5[2], const double t5[2],
                 double L5, bool fix5, bool keep_end_straights, const double* tols, double r2, double r4,
                 double angle, double l3, PentaFit* fit) {
  // A fixed end counts as done from the start. With both ends fixed only pass 0 is solved.
  bool done1 = fix1, done5 = fix5;
  // The bound ends the search even when tols[4] is too small to bring the lengths down to 0.
  for (int pass = 0; pass < 1002; ++pass) {
    if (pass > 0) {
      if (!fix1 && !done1) {
        L1 -= tols[4];
        if (L1 <= tols[0]) L1 = 0, done1 = true;
      }
      if (!fix5 && !done5) {
        L5 -= tols[4];
        if (L5 <= tols[0]) L5 = 0, done5 = true;
      }
      // Leaving comes before the solve, so the loop does not try the pair reached when the last
      // end finishes. With both ends starting at 1, a step of 0.25 and tols[0] below that, it
      // solves at 1, 0.75, 0.5 and 0.25, and leaves the case without straights to the code after
      // it.
      if (done1 && done5) break;
    }
    fit->q0[0] = p0[0] + L1 * t0[0], fit->q0[1] = p0[1] + L1 * t0[1];
    fit->q5[0] = p5[0] - L5 * t5[0], fit->q5[1] = p5[1] - L5 * t5[1];
    fit->tri.reset(pfit_tri(fit->q0, t0, fit->q5, t5, r2, r4, angle, l3, 0, tols));
    if (fit->tri.get()) return true;
  }
  // When the end straights must be kept, dropping them is no option and the fit has failed.
  if (keep_end_straights) return false;
  // The last resort gives up both end straights, even a length that was fixed. The frame then gets
  // straights of zero length.
  fit->q0[0] = p0[0], fit->q0[1] = p0[1], fit->q5[0] = p5[0], fit->q5[1] = p5[1];
  const int flag = pfit_radius_given(r2) ? 2 : 1;
  fit->tri.reset(pfit_tri(p0, t0, p5, t5, r2, r4, angle, l3, flag, tols));
  // With the angle prescribed there may be no solution, so it is tried once more with the angle
  // free: -360 fails pfit_angle_given and reaches the solver as -1.
  if (!fit->tri.get() && pfit_angle_given(angle))
    fit->tri.reset(pfit_tri(p0, t0, p5, t5, r2, r4, -360.0, l3, flag, tols));
  return fit->tri.get() != nullptr;
}

// Straight p0..q0, the tri-arc, straight q5..p5 in a chain of five slots.
ARC_SPLINE_seg_chain_2d_s* pfit_frame(const double p0[2], const double t0[2], const PentaFit& fit, const double p5[2],
                                      const double t5[2], int* failure) {
  int type = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(fit.tri.get(), &type);
  // The bound also protects segs: three tri-arc segments and the two straights fill its five slots
  // exactly.
  if (n < 1 || n > 3) ARCSPL_RAISE(kHermite, "The tri_arc has less than 1 or more than three segments.");
  ARC_SPLINE_1_seg_2d_s* segs[5] = {};
  ARC_SPLINE_allo_1_seg_2d(&segs[0]);
  ARC_SPLINE_cre_strt_seg_2d(p0, fit.q0, t0, segs[0]);
  // Clones are put into the new chain, so fit keeps its own tri-arc and releases it independently.
  for (int k = 0; k < n; ++k) ARC_SPLINE_clone_1_seg_2d(fit.tri->segs[k], &segs[1 + k]);
  // The end straight goes directly after the last tri-arc segment, so the used slots have no gap.
  // With n = 1 the slots 0, 1 and 2 are filled and three segments are appended.
  ARC_SPLINE_allo_1_seg_2d(&segs[1 + n]);
  ARC_SPLINE_cre_strt_seg_2d(fit.q5, p5, t5, segs[1 + n]);
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  ARC_SPLINE_allo_seg_chain_2d(5, &chain);
  int st = 0;
  ARC_SPLINE_append_array_of_segs(n + 2, segs, &chain, &st);
  if (st != 0) {
    *failure = 7;
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_insert_in_seg_chain_2d failed.");
  }
  return chain;
}

// Defaults of the radius and the angle when too little is given.
void pfit_defaults(const double p0[2], const double p5[2], const double* tols, double* r2, double r4, double* angle,
                   double l3) {
  if (!pfit_radius_given(*r2) && !pfit_radius_given(r4)) *r2 = tols[2];
  // The angle is needed only while a radius is still free. After the line above r2 may have just
  // been filled in, but r4 is then free, so the default still applies.
  if (!pfit_angle_given(*angle) && !pfit_length_given(l3) && (!pfit_radius_given(*r2) || !pfit_radius_given(r4))) {
    *angle = std::fabs(p5[1] - p0[1]) > tols[0] ? 90.0 - tols[3] : 0.0;
    // The wall leans the way the curve has to go: with p0 = (0, 0), p5 = (10, -4) and tols[3] = 5
    // the angle is 85 and becomes -85.
    if (p5[1] < p0[1] - 1e-10) *angle = -*angle;
  }
}

// The local section of origin, x direction and normal: its x axis is the
// x direction made perpendicular to the normal.
void pfit_section(const Point3& origin, const Vector3& x_dir, const Vector3& normal, MTX4_s* to_abs, MTX4_s* to_sec) {
  local_csys_from_x(&origin.x, &x_dir.x, &normal.x, to_abs, to_sec);
}

// The tri-arc with prescribed data between q0 and q5 (tolerances {t0,
// 0.005}, minimum radius pair {tols[2], tols[3]}); its created value.
int pfit_data_tri(const double q0[2], const double t0[2], const double q5[2], const double t5[2], double r2, double r4,
                  double angle, double l3, const double* tols, Chain2d* out) {
  const double t[2] = {tols[0], 0.005}, rmin[2] = {tols[2], tols[3]};
  int convex, s0, s1, created = 0, flag = 0, failure = 0, degenerate[3];
  char side;
  double range0[2], range1[2];
  // Besides the chain only created, failure and the two values s0 and s1 are used further; the
  // other outputs are there because the call asks for them.
  ARC_SPLINE_ask_tri_arc_with_data_2d(q0, t0, q5, t5, r2, r4, angle, l3, t, rmin, &convex, &side, range0, range1, &s0,
                                      &s1, &created, &flag, degenerate, out->slot(), &failure);
  if (failure != 0 || created <= 0 || !out->get()) {
    // A refused attempt may have left a chain behind. Clearing it keeps a result of 0 and an empty
    // out together.
    out->reset();
    return 0;
  }
  // This has to come before pfit_append_frame, which expects the tri-arc in the three middle
  // slots.
  ARC_SPLINE_make_tri_arc_of_3_segs_2d(s0, s1, tols[2], out->get());
  int type = 0;
  if (ARC_SPLINE_ask_last_seg_index_2d(out->get(), &type) > 3) ARCSPL_RAISE(kHermite, "Too many segments.");
  return created;
}

// Straight p0..q0, the tri-arc, straight q5..p5 by appending.
ARC_SPLINE_seg_chain_2d_s* pfit_append_frame(const double p0[2], const double t0[2], const PentaFit& fit,
                                             const double p5[2], const double t5[2], int* failure) {
  int type = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(fit.tri.get(), &type);
  ARC_SPLINE_1_seg_2d_s* segs[5] = {};
  ARC_SPLINE_allo_1_seg_2d(&segs[0]);
  ARC_SPLINE_cre_strt_seg_2d(p0, fit.q0, t0, segs[0]);
  // The end straight has the fixed slot 4 here, unlike in pfit_frame, so the tri-arc is expected
  // to fill the slots 1 to 3 in full.
  for (int k = 0; k < n && k < 3; ++k) ARC_SPLINE_clone_1_seg_2d(fit.tri->segs[k], &segs[1 + k]);
  ARC_SPLINE_allo_1_seg_2d(&segs[4]);
  ARC_SPLINE_cre_strt_seg_2d(fit.q5, p5, t5, segs[4]);
  ARC_SPLINE_seg_chain_2d_s* chain = nullptr;
  int st = 0;
  ARC_SPLINE_append_array_of_segs(5, segs, &chain, &st);
  if (st != 0) {
    *failure = 3;
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_append_array_of_segs failed.");
  }
  return chain;
}

void pfit_at(const double p0[2], const double t0[2], double L1, const double p5[2], const double t5[2], double L5,
             PentaFit* fit) {
  // Both tangents point along the curve, so the start moves forward and the end moves back. With
  // p5 = (10, 0), t5 = (1, 0) and L5 = 2, q5 is (8, 0).
  fit->q0[0] = p0[0] + L1 * t0[0], fit->q0[1] = p0[1] + L1 * t0[1];
  fit->q5[0] = p5[0] - L5 * t5[0], fit->q5[1] = p5[1] - L5 * t5[1];
}

// The 3D wrapper of a planar fit: the section of origin, x direction and
// normal; the curve is made when something was created.
template <class Fit>
void pfit_in_section(const Point3& p0, const Vector3& t0, const Point3& p5, const Vector3& t5, const Vector3& x_dir,
                     const Vector3& normal, const Point3& origin, const double* tols, int* created, int* failure,
                     ARC_SPLINE_seg_chain_3d_s** out, Fit&& fit) {
  *out = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  MTX4_s to_abs, to_sec;
  // Points and tangents are taken into the section, while lengths, radii and angles reach the
  // planar fit as given. An angle is therefore relative to the x axis of the section.
  pfit_section(origin, x_dir, normal, &to_abs, &to_sec);
  double a[2], ta[2], b[2], tb[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p0.x, &t0.x, to_sec.m, a, ta);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p5.x, &t5.x, to_sec.m, b, tb);
  Chain3d chain;
  ARC_SPLINE_allo_seg_chain_3d(chain.slot());
  *chain->sec_to_abs_mtx = to_abs;
  // The fit writes straight into the 3D chain, so the planar result belongs to it from the start
  // and is released with it on the early return below.
  fit(a, ta, b, tb, &chain->seg_chain_2d);
  if (*failure != 0 || *created <= 0 || !chain->seg_chain_2d) return;
  ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain.get());
  *out = chain.release();
}

}  // namespace

extern "C" {

// Works through up to four stages and stops at the first curve: the wall construction as given,
// shorter end straights, smaller radii, and a framed tri-arc. The digits of optimization_flag
// switch them on: thousands for the tri-arc, hundreds for radii, tens for lengths. The last digit
// names the ends: 0 uses both lengths, 1 keeps l5 with l1 free, 2 keeps l1 with l5 free. So 1102
// allows the radius search and the tri-arc, with l1 kept.
void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_2d(const double p0[2], const double t0[2], double l1,
                                                        const double p5[2], const double t5[2], double l5,
                                                        int optimization_flag, const double* tols, double r2,
                                                        double angle, double l3, double r4, int* created,
                                                        ARC_SPLINE_seg_chain_2d_s** chain, int* failure) {
  *created = 0;
  *failure = 0;
  *chain = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  Chain2d result;
  const int caught = VORN_REPORT_AND_CONTINUE({
    const int fallback = optimization_flag / 1000 % 10, radius_search = optimization_flag / 100 % 10,
              length_search = optimization_flag / 10 % 10, ends = optimization_flag % 10;
    if (ends < 0 || ends > 2) ARCSPL_RAISE(kHermite, "Unrecognizable value of optimization_flag.");
    const double s = std::max(5.0 * tols[0], 0.0), rmin = tols[2];
    auto wall = [&](double a1, double a5, double b2, double b4, double b3) {
      // The codes of an attempt stay local, so that a failed trial does not show up in the
      // caller's failure while later stages can still succeed.
      int feasibility = 0, f = 0;
      Chain2d c;
      // The constructor checks the wall angle and the presence of an end length outside its own
      // caught block. An error there ends the whole fit with failure 4, not just this attempt.
      ARC_SPLINE_cre_penta_arc_from_wall_angle_2d(p0, t0, a1, p5, t5, a5, tols, b2, angle, b3, b4, &feasibility,
                                                  c.slot(), &f);
      if (f == 0 && feasibility > 0 && c.get()) {
        // The finished chain changes owner here; c would otherwise release it on return.
        result.reset(c.release());
        *created = feasibility;
        return true;
      }
      return false;
    };
    const bool both_radii = pfit_radius_given(r2) && pfit_radius_given(r4), no_radius = !pfit_radius_given(r2) && !pfit_radius_given(r4);
    bool done = false;
    if (ends == 0) done = wall(std::max(l1, 0.0), std::max(l5, 0.0), no_radius ? rmin : r2, both_radii ? -1 : r4, -1);
    else if (ends == 1) done = wall(-1, l5, r2, r4, l3);
    else done = wall(l1, -1, r2, r4, l3);
    double L1 = std::max(l1, 0.0), L5 = std::max(l5, 0.0);
    if (!done && length_search) {
      if (ends == 0) {
        for (int k = 0; k < 999 && !done; ++k) {
          done = wall(L1, L5, r2, r4, l3);
          if (done) break;
          // Both ends shrink together by s, five times tols[0], and stop at 0 separately. With s =
          // 0.05, a length of 0.12 goes through 0.07 and 0.02 to 0 while the other may still be
          // shrinking.
          L1 -= s, L5 -= s;
          if (L1 < -1e-10) L1 = 0;
          if (L5 < -1e-10) L5 = 0;
          if (L1 < 1e-10 && L5 < 1e-10) {
            // Once both are at 0 the loop ends without a solve at that pair. The radius search, if
            // switched on, takes over with these zero lengths.
            L1 = L5 = 0;
            break;
          }
        }
      } else if (ends == 1) {
        // The roles change: the first straight is set to 0 and the last one, kept so far, becomes
        // free. The construction then starts from the first arc and needs r2 instead of r4.
        done = wall(0, -1, r2, r4, l3);
      } else {
        // The mirrored case: the last straight is set to 0, the first is free, and r4 is the
        // radius needed.
        done = wall(-1, 0, r2, r4, l3);
      }
    }
    if (!done && radius_search) {
      // With both ends in use, the lengths left by the length search are taken over; without it,
      // the given ones. Otherwise one straight is 0 and the other is free.
      const double e1 = ends == 0 ? (length_search ? L1 : std::max(l1, 0.0)) : (ends == 1 ? 0.0 : -1.0);
      const double e5 = ends == 0 ? (length_search ? L5 : std::max(l5, 0.0)) : (ends == 1 ? -1.0 : 0.0);
      // A free radius is -1 and becomes rmin here, so the search never starts below the smallest
      // allowed radius.
      const double a2 = std::max(r2, rmin), a4 = std::max(r4, rmin);
      // With both lengths fixed the larger radius is the one to reduce, and a tie goes to r2.
      const bool search_r2 = ends == 2 || (ends == 0 && a4 <= a2 + 1e-10);
      const double start = ends == 1 ? a4 : (ends == 2 ? a2 : std::max(a2, a4));
      // A tenth of the way down to rmin, but no less than s. From 10 to an rmin of 5 the step is
      // 0.5, which gives the eleven trials 10, 9.5 and so on to 5 that the loop allows.
      const double step = std::max((start - rmin) / 10.0, s);
      double r = start;
      for (int k = 0; k < 11 && !done; ++k) {
        // With both lengths fixed the wall construction accepts exactly one radius, so the other
        // is passed as -1. With one free end, the radius at the straight of length 0 is needed to
        // start from and is held at rmin or searched.
        const double b2 = search_r2 ? r : (ends == 1 ? rmin : -1.0);
        const double b4 = search_r2 ? (ends == 2 ? rmin : -1.0) : r;
        done = wall(e1, e5, b2, b4, -1);
        // rmin itself has been tried at this point, so nothing smaller is left.
        if (done || std::fabs(r - rmin) <= 1e-10) break;
        // Clamping makes the last trial exactly rmin, even when the step does not divide the range
        // evenly.
        r = std::max(r - (step > 0 ? step : start - rmin), rmin);
      }
    }
    if (!done && fallback) {
      PentaFit fit;
      // The straight at the free end is dropped, and only the kept one holds its given length.
      const double F1 = ends == 1 ? 0.0 : std::max(l1, 0.0), F5 = ends == 2 ? 0.0 : std::max(l5, 0.0);
      // A radius is prescribed only on the side of the kept straight, and at least rmin. With both
      // ends in use the tri-arc is free to choose both radii.
      const double b2 = ends == 2 ? std::max(r2, rmin) : -1.0, b4 = ends == 1 ? std::max(r4, rmin) : -1.0;
      pfit_at(p0, t0, F1, p5, t5, F5, &fit);
      int made = pfit_data_tri(fit.q0, t0, fit.q5, t5, b2, b4, angle, -1.0, tols, &fit.tri);
      if (!made && length_search) {
        // When lengths may be reduced, the final attempt gives up both straights and both radii,
        // and only the angle is still prescribed. fit has to be moved to the new ends before
        // solving.
        pfit_at(p0, t0, 0, p5, t5, 0, &fit);
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, -1.0, -1.0, angle, -1.0, tols, &fit.tri);
      }
      if (made) {
        result.reset(pfit_append_frame(p0, t0, fit, p5, t5, failure));
        *created = made;
      }
    }
  }) != 0;
  if (caught) {
    // pfit_append_frame sets 3 before it raises, and that more precise code is kept.
    if (*failure == 0) *failure = 4;
    *created = 0;
    return;
  }
  *chain = result.release();
  // created and chain have to agree: no chain means nothing was created.
  if (!*chain) *created = 0;
}

// Here l3 is the value to hold and must be given. The last two digits of optimization_flag choose
// the ends, 0, 1, 2 or 12; 12 shortens the first straight step by step and otherwise acts as 1.
// The thousands digit allows attempts with the angle free. With 0, 1 or 2 and no thousands digit
// nothing is tried, and created stays 0.
void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(const double p0[2], const double t0[2], double l1,
                                                        const double p5[2], const double t5[2], double l5,
                                                        int optimization_flag, const double* tols, double r2,
                                                        double angle, double l3, double r4, int* created,
                                                        ARC_SPLINE_seg_chain_2d_s** chain, int* failure) {
  *created = 0;
  *failure = 0;
  *chain = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  Chain2d result;
  const int caught = VORN_REPORT_AND_CONTINUE({
    if (!pfit_length_given(l3)) ARCSPL_RAISE(kHermite, "The straight segment length is not input as expected.");
    const int fallback = optimization_flag / 1000 % 10;
    int ends = optimization_flag % 100;
    if (ends != 0 && ends != 1 && ends != 2 && ends != 12)
      ARCSPL_RAISE(kHermite, "Unrecognizable valueof optimization_flag.");
    const bool search = ends == 12;
    if (search) ends = 1;
    const double rmin = tols[2], s = 5.0 * tols[0];
    PentaFit fit;
    int made = 0;
    if (search) {
      double L1 = std::max(l1, 0.0);
      // Only the first straight shrinks while L5 is held. The step is a hundredth of the starting
      // length or five times tols[0], whichever is larger: L1 = 2 and tols[0] = 0.001 give 0.02.
      const double L5 = std::max(l5, 0.0), step = std::max(0.01 * L1, s);
      for (int k = 0; k < 1000 && !made; ++k) {
        pfit_at(p0, t0, L1, p5, t5, L5, &fit);
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, r2, r4, angle, l3, tols, &fit.tri);
        if (made) break;
        L1 -= step;
        // A length shortened to 0 is not solved here but left to the fallback. A length that
        // starts at 0 has had its one trial above.
        if (L1 <= 0) break;
      }
    }
    if (!made && fallback) {
      if (ends == 0) {
        pfit_at(p0, t0, std::max(l1, 0.0), p5, t5, std::max(l5, 0.0), &fit);
        // All attempts from here on pass -360, which frees the angle, and keep l3. With both
        // straights held, the two radii are free as well.
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, -1, -1, -360.0, l3, tols, &fit.tri);
      } else if (ends == 1) {
        pfit_at(p0, t0, 0, p5, t5, std::max(l5, 0.0), &fit);
        // The first straight is dropped and the radius beside the kept last straight is
        // prescribed, at least rmin. The last branch mirrors this with r2.
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, -1, std::max(r4, rmin), -360.0, l3, tols, &fit.tri);
      } else {
        pfit_at(p0, t0, std::max(l1, 0.0), p5, t5, 0, &fit);
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, std::max(r2, rmin), -1, -360.0, l3, tols, &fit.tri);
      }
      // After a search the same ends are tried once more with r4 free too, so that only l3 and the
      // last straight are still prescribed.
      if (!made && search) {
        pfit_at(p0, t0, 0, p5, t5, std::max(l5, 0.0), &fit);
        made = pfit_data_tri(fit.q0, t0, fit.q5, t5, -1, -1, -360.0, l3, tols, &fit.tri);
      }
    }
    if (made > 0) {
      result.reset(pfit_append_frame(p0, t0, fit, p5, t5, failure));
      *created = made;
    }
  }) != 0;
  if (caught) {
    // An l3 that is not given or an unknown flag ends here as 4, while a code already set by the
    // frame is kept.
    if (*failure == 0) *failure = 4;
    *created = 0;
    return;
  }
  *chain = result.release();
  if (!*chain) *created = 0;
}

void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_3d(Point3 p0, Vector3 t0, double l1, Point3 p5, Vector3 t5,
                                                        double l5, int optimization_flag, Vector3 x_dir,
                                                        Vector3 normal, Point3 origin, const double* tols, double r2,
                                                        double angle, double l3, double r4, int* created,
                                                        ARC_SPLINE_seg_chain_3d_s** out, int* failure) {
  // The lambda receives the end data in section coordinates and writes the planar chain into the
  // slot it is given. created and failure are passed through, and pfit_in_section reads them
  // afterwards to decide whether a 3D chain is returned.
  pfit_in_section(p0, t0, p5, t5, x_dir, normal, origin, tols, created, failure, out,
                  [&](const double* a, const double* ta, const double* b, const double* tb,
                      ARC_SPLINE_seg_chain_2d_s** c) {
                    ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_a_2d(a, ta, l1, b, tb, l5, optimization_flag, tols,
                                                                       r2, angle, l3, r4, created, c, failure);
                  });
}

void ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_3d(Point3 p0, Vector3 t0, double l1, Point3 p5, Vector3 t5,
                                                        double l5, int optimization_flag, Vector3 x_dir,
                                                        Vector3 normal, Point3 origin, const double* tols, double r2,
                                                        double angle, double l3, double r4, int* created,
                                                        ARC_SPLINE_seg_chain_3d_s** out, int* failure) {
  // Same path as the keep_a wrapper; only the planar fit called inside the section differs.
  pfit_in_section(p0, t0, p5, t5, x_dir, normal, origin, tols, created, failure, out,
                  [&](const double* a, const double* ta, const double* b, const double* tb,
                      ARC_SPLINE_seg_chain_2d_s** c) {
                    ARC_SPLINE_fit_penta_arc_to_hermite_data_keep_l_2d(a, ta, l1, b, tb, l5, optimization_flag, tols,
                                                                       r2, angle, l3, r4, created, c, failure);
                  });
}

// A given l1 or l5 fixes that end straight, otherwise it starts at l1_max or l5_max and is
// shortened. When keep_end_straights is 0, even fixed straights may be dropped in the last
// attempt. If no tri-arc fits, created is 0 while failure stays 0.
void ARC_SPLINE_fit_penta_arc_to_hermite_data_2d(const double p0[2], const double t0[2], double l1_max,
                                                 const double p5[2], const double t5[2], double l5_max,
                                                 int keep_end_straights, double l1, double l5, const double* tols,
                                                 double r2, double angle, double l3, double r4, int* created,
                                                 ARC_SPLINE_seg_chain_2d_s** chain, int* failure) {
  *created = 1;
  *failure = 0;
  *chain = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  // The defaults have to be set before the search, so that it has a radius and, where needed, an
  // angle to work with.
  pfit_defaults(p0, p5, tols, &r2, r4, &angle, l3);
  const bool fix1 = pfit_length_given(l1), fix5 = pfit_length_given(l5);
  PentaFit fit;
  if (!pfit_search(p0, t0, fix1 ? l1 : std::max(l1_max, 0.0), fix1, p5, t5, fix5 ? l5 : std::max(l5_max, 0.0), fix5,
                   keep_end_straights != 0, tols, r2, r4, angle, l3, &fit)) {
    *created = 0;
    return;
  }
  *chain = pfit_frame(p0, t0, fit, p5, t5, failure);
}

// Refits the segments first to last in place, taking what the caller leaves free from the existing
// curve: the radius of its first arc, the direction of its middle straight and the lengths of its
// end straights. Its checks are not wrapped in VORN_REPORT_AND_CONTINUE, so failure is set before
// each raise.
void ARC_SPLINE_fit_penta_arc_to_curve_part_2d(ARC_SPLINE_seg_chain_2d_s* chain, int first, int last, int unused,
                                               double l1, double l5, const double* tols, double r2, double angle,
                                               double l3, double r4, int* created, int* failure) {
  (void)unused;
  *created = 1;
  *failure = 0;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  if (!chain) {
    *failure = 1;
    ARCSPL_RAISE(kHermite, "Input seg_chain_2d is null.");
  }
  int type = 0;
  // The segment count must cover last, which counts from 0: a chain of five accepts last = 4 and
  // refuses 5.
  if (last < first || first < 0 || ARC_SPLINE_ask_last_seg_index_2d(chain, &type) < last + 1) {
    *failure = 3;
    ARCSPL_RAISE(kHermite, "The input seg_chain_2d has less than needed segments.");
  }
  if (!pfit_radius_given(r2) && !pfit_radius_given(r4)) {
    int st = 0, t = 0;
    // The ith-segment queries count from 1, unlike chain->segs. For first = 0, index 2 is segs[1],
    // the first arc, and index 3 below is segs[2], the middle straight.
    const double r = ARC_SPLINE_ask_ith_seg_radius_2d(first + 2, chain, &t, &st);
    if (st == 4 || t == 0) {
      *failure = 5;
      ARCSPL_RAISE(kHermite, "seg_2 is not an arc, as expected.");
    }
    if (st != 0) {
      *failure = 4;
      ARCSPL_RAISE(kHermite, "The 1st call to ARC_SPLINE_ask_ith_seg_radius_2d failed.");
    }
    // Only r2 is taken over. r4 stays free, so the second arc may change its radius.
    r2 = r;
  }
  // Without an angle or a middle length the wall is the straight after the
  // first arc.
  if (!pfit_angle_given(angle) && !pfit_length_given(l3)) {
    if (ARC_SPLINE_ask_ith_seg_type_2d(first + 3, chain) != 0) {
      *failure = 6;
      ARCSPL_RAISE(kHermite, "seg_3 is not a straight, as expected.");
    }
    double angles[2];
    int st = 0;
    ARC_SPLINE_ask_ith_seg_angles_2d(first + 3, chain, angles, &st);
    if (st != 0) {
      *failure = 7;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_seg_angles_2d failed.");
    }
    // Brings the angle to at most 180 in size, because pfit_tri passes on only its absolute value.
    // 350 becomes -10 and is used as 10, where 350 itself would be a different wall.
    angle = angles[0] > 180.0 ? angles[0] - 360.0 : angles[0];
  }
  const ARC_SPLINE_1_seg_2d_s* a = chain->segs[first];
  const ARC_SPLINE_1_seg_2d_s* b = chain->segs[last];
  if (!a || !b || a->type != 0 || b->type != 0) {
    *failure = 4;
    ARCSPL_RAISE(kHermite, "The first and last segments of penta_arc are not of straight type.");
  }
  double p0[2], t0[2], p5[2], t5[2];
  if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(a, p0, t0, nullptr, nullptr) != 0) {
    *failure = 5;
    ARCSPL_RAISE(kHermite, "The 1st call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.");
  }
  if (ARC_SPLINE_ask_end_pts_of_1_seg_2d(b, nullptr, nullptr, p5, t5) != 0) {
    *failure = 6;
    ARCSPL_RAISE(kHermite, "The 2nd call to ARC_SPLINE_ask_end_pts_of_1_seg_2d failed.");
  }
  // A given length is only a starting value here, since the search below gets both ends as not
  // fixed. For a straight, radius_or_length holds its length.
  const double L1 = pfit_length_given(l1) ? l1 : a->radius_or_length;
  const double L5 = pfit_length_given(l5) ? l5 : b->radius_or_length;
  PentaFit fit;
  if (!pfit_search(p0, t0, L1, false, p5, t5, L5, false, false, tols, r2, r4, angle, l3, &fit)) {
    *created = 0;
    // No solution is not an error: the chain has not been touched yet and keeps its old part.
    return;
  }
  Chain2d penta(pfit_frame(p0, t0, fit, p5, t5, failure));
  int misfit = 0, st = 0;
  ARC_SPLINE_replace_part_in_seg_chain_2d(chain, penta.get(), first, last, tols, &misfit, &st);
  // A misfit at the joins counts as a failure even when the call reports success.
  if (st != 0 || misfit > 0) {
    *failure = 8;
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_replace_part_in_seg_chain_2d failed.");
  }
}

// Takes the end data into the section, runs the planar fit there and returns a 3D chain only when
// something was created without a failure. out is null in all other cases.
void ARC_SPLINE_fit_penta_arc_to_hermite_data_3d(Point3 p0, Vector3 t0, double l1_max, Point3 p5, Vector3 t5,
                                                 double l5_max, Vector3 x_dir, Vector3 normal, Point3 origin,
                                                 int keep_end_straights, double l1, double l5, const double* tols,
                                                 double r2, double angle, double l3, double r4, int* created,
                                                 ARC_SPLINE_seg_chain_3d_s** out, int* failure) {
  *out = nullptr;
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  MTX4_s to_abs, to_sec;
  pfit_section(origin, x_dir, normal, &to_abs, &to_sec);
  double a[2], ta[2], b[2], tb[2];
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p0.x, &t0.x, to_sec.m, a, ta);
  ARC_SPLINE_transform_pt_vec_3d_to_2d(&p5.x, &t5.x, to_sec.m, b, tb);
  Chain3d chain;
  ARC_SPLINE_allo_seg_chain_3d(chain.slot());
  *chain->sec_to_abs_mtx = to_abs;
  ARC_SPLINE_fit_penta_arc_to_hermite_data_2d(a, ta, l1_max, b, tb, l5_max, keep_end_straights, l1, l5, tols, r2,
                                              angle, l3, r4, created, &chain->seg_chain_2d, failure);
  // chain still owns everything here and releases it, so the caller gets only the two codes.
  if (*failure != 0 || *created <= 0) return;
  ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain.get());
  *out = chain.release();
}

void ARC_SPLINE_fit_penta_arc_to_curve_part_3d(ARC_SPLINE_seg_chain_3d_s* chain, int first, int last, int unused,
                                               double l1, double l5, const double* tols, double r2, double angle,
                                               double l3, double r4, int* created, int* failure) {
  ARCSPL_REQUIRE(kHermite, chain, "seg_chain_3d");
  ARCSPL_REQUIRE(kHermite, tols, "The tolerances are missing.");
  ARC_SPLINE_fit_penta_arc_to_curve_part_2d(chain->seg_chain_2d, first, last, unused, l1, l5, tols, r2, angle, l3, r4,
                                            created, failure);
  // The tag is renewed only after a replacement; with created 0 the curve is the same as before.
  if (*failure == 0 && *created > 0) ARC_SPLINE_cre_tag_under_seg_chain_3d(tols[0], chain);
}

}  // extern "C"
