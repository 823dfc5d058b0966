// Bi-arc and tri-arc fits to parts of a planar sample: the end data are
// analysed, initial radii and a search interval found, and the free radius
// stepped down the interval while the deviation from the sample shrinks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_part_fits.h"
#include "arc_splines/arc_spline_tri_arc_data.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"

using namespace arcspl;
using Vorn::Math::Point3;

namespace {

// These two values are passed in place of a central angle or a length when the search does not
// prescribe one.
constexpr double kPartFitNoAngle = -360.0;
constexpr double kPartFitNoLength = -1.0;

// Runs a step of an attempt; a failure raised inside sets the attempt's
// failure code on its way out.
template <class Body>
void part_fit_step(int code, int* failure, Body&& body) {
  // The error is passed on unchanged. It is caught in part_fit_with_retry, which by then finds the
  // code of the failed step already in place and does not replace it with the general code 1.
  try {
    body();
    // Notes the step's failure code as the error passes on; nothing ends here.
  } catch (Vorn::Error::Exception&) {
    *failure = code;
    throw;
  }
}

// The points a piece is measured against, 3 doubles each.
struct PartFitPoints {
  // Points are stored flat because the error measure takes a plain array of doubles with a count.
  // add appends three values at a time, which keeps the size a multiple of 3.
  std::vector<double> xyz;
  int count() const { return static_cast<int>(xyz.size() / 3); }
  // An empty set is passed as a null pointer together with a count of 0.
  const double* data() const { return xyz.empty() ? nullptr : xyz.data(); }
  void add(const double* p) {
    xyz.push_back(p[0]);
    xyz.push_back(p[1]);
    xyz.push_back(p[2]);
  }
};

// The sample slots strictly inside the piece, or 5 points of the source
// curve at equal parameter steps when there are at most 5 of them.
PartFitPoints part_fit_points(curvsamp_s* sample, const double p0[2], double u0, const double p1[2], double u1,
                              const double* tols) {
  PartFitPoints pts;
  // Without a usable sample the set stays empty. part_fit_tunes then refuses the search, and the
  // initial chain is returned as it is.
  if (!sample || !sample->points || sample->last < sample->first) return pts;
  const double tol = tols[0];
  Point3 a{p0[0], p0[1], 0.0}, b{p1[0], p1[1], 0.0};
  int sa = 0, sb = 0, on = 0;
  OPTCRV_curvsamp_locate_parm(sample, u0, &a, tol, &sa, &on);
  OPTCRV_curvsamp_locate_parm(sample, u1, &b, tol, &sb, &on);
  const int periodic = OPTCRV_curvsamp_is_periodic(sample, 0, tols);
  const int first = sample->first, last = sample->last;
  // Slots d to c lie strictly between the slots of the two ends: sa = 3 and sb = 9 give 4 to 8.
  int d = sa + 1, c = sb - 1;
  // On a periodic sample the first and last slots are the same point. An end located on that point
  // must continue from its twin: with slots 0 to 10, sa = 10 gives d = 1, and sb = 0 gives c = 9.
  if (periodic && sa == last) d = first + 1;
  if (periodic && sb == first) c = last - 1;
  auto slot_point = [&](int i) { return Vorn::Math::xyz(sample->points[i]); };
  if (d <= c) {
    const int inside = c - d + 1;
    OZ_CURVE_struct_s* curve = sample->geom ? sample->geom->curve : nullptr;
    // Resampling needs both the source curve and the slot parameters. If either is missing, the
    // few slots themselves are used.
    if (inside <= 5 && curve && sample->parms) {
      int lo = d, hi = c;
      // A single inside slot would make lo and hi equal and leave no parameter interval to divide,
      // so the interval is widened to its neighbours.
      if (inside == 1) OPTCRV_curvsamp_ask_adjacent_slots(d, 1, 1, sample, &lo, &hi);
      // Room for the 5 points asked for, 3 doubles each.
      double buf[15];
      int kept = 0;
      ARC_SPLINE_ask_pts_at_equal_parm_steps(curve, sample->parms[lo], sample->parms[hi], 5, tol, &kept, buf);
      for (int k = 0; k < kept; ++k) pts.add(buf + 3 * k);
      return pts;
    }
    for (int i = d; i <= c; ++i) pts.add(slot_point(i));
  } else if (periodic && d > c + 1) {
    // The piece runs over the closing slot, which counts once.
    for (int i = d; i <= last; ++i) pts.add(slot_point(i));
    // With slots 0 to 10, sa = 8 and sb = 2, d is 9 and c is 1. The piece takes 9 and 10, then 1,
    // and skips slot 0, which repeats slot 10. When d is just c + 1 the ends are neighbours and no
    // point is added.
    for (int i = first + 1; i <= c; ++i) pts.add(slot_point(i));
  }
  return pts;
}

// Errors are comparable only under the same measure code, so an attempt uses one code for its
// first chain and for every trial after it.
double part_fit_error(const ARC_SPLINE_seg_chain_2d_s* chain, const int flags[3], const PartFitPoints& pts,
                      const double* tols, int measure) {
  return ARC_SPLINE_compute_approx_error_from_tri_arc_2d(chain, flags, pts.data(), 0, pts.count(), nullptr, tols,
                                                         measure, nullptr);
}

// Degeneracy flags of a convex mono-arc by its side code.
void part_fit_mono_flags(const ARC_SPLINE_seg_chain_2d_s* chain, char side, double tol, int flags[3]) {
  // A segment whose length cannot be obtained counts as degenerate, just like one shorter than the
  // tolerance. An empty slot comes back with length 0 and is flagged too.
  auto is_short = [&](int i) {
    int st = 0;
    const double l = ARC_SPLINE_ask_arcl_of_ith_seg_2d(i, chain, &st);
    return st != 0 || l < tol ? 1 : 0;
  };
  // The flags go by position in a three-arc chain, while the mono-arc chain numbers its own
  // segments from 1. For 'l' those segments take positions 1 and 2. For 'r' they take 2 and 3, so
  // lengths 0 and 4 give the flags {1, 1, 0}.
  if (side == 'l') {
    flags[0] = is_short(1), flags[1] = is_short(2), flags[2] = 1;
  } else if (side == 'r') {
    flags[0] = 1, flags[1] = is_short(1), flags[2] = is_short(2);
  } else {
    // For other side codes one arc makes up the whole piece, and the second and third positions
    // are marked degenerate.
    flags[0] = is_short(1), flags[1] = 1, flags[2] = 1;
  }
}

void part_fit_copy_flags(const int from[3], int to[3]) { to[0] = from[0], to[1] = from[1], to[2] = from[2]; }

// The maximal convex mono-arc (radius 0) or the one of the given radius.
void part_fit_mono(const double p0[2], const double t0[2], const double p1[2], const double t1[2], double radius,
                   const double* tols, const double* shape, char* side, double* max_radius, int* flag,
                   ARC_SPLINE_seg_chain_2d_s** chain, int* status) {
  int kind = 0, fillet = 0;
  ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, radius, tols, shape, side, max_radius, &kind, flag, &fillet, chain,
                                    status);
}

// Shared shape of both general initial searches.
void part_fit_init_values(bool tri, const double* points, int first, int last, const double p0[2],
                          const double t0[2], const double p1[2], const double t1[2], const double* tols,
                          const double* shape, const double start_range[2], const double end_range[2], double* lower,
                          double* upper, double* start_radius, double* end_radius, int* selector, int* selector2,
                          double* step, int* count, ARC_SPLINE_seg_chain_2d_s** chain, int degenerate[3],
                          int* created, int* failure) {
  *lower = *upper = *start_radius = *end_radius = -1.0;
  *selector = *selector2 = -1;
  *step = 0.0;
  *count = 0;
  *chain = nullptr;
  degenerate[0] = degenerate[1] = degenerate[2] = 0;
  *created = 1;
  *failure = 0;
  const double t = tols[0];
  // The range is inclusive. An empty point set arrives as 0 to -1 and gives n = 0.
  const int n = last - first + 1;
  Chain2d best;
  double best_error = 1e19, ra = -1.0, rb = -1.0;
  int best_created = 0;
  // Each trial fixes one end radius and passes -1 for the other. With t = 0.1, a start range of 1
  // to 10 and an end range of 2 to 8, the pairs are {-1, 7.9}, {9.9, -1} and {1.1, -1}. The
  // tolerance keeps the fixed radius just inside its range.
  const double trials[3][2] = {{-1.0, end_range[1] - t}, {start_range[1] - t, -1.0}, {start_range[0] + t, -1.0}};
  for (const auto& radii : trials) {
    Chain2d trial;
    char side = 'n';
    double r0[2], r1[2];
    int convex = -1, s0 = 0, s1 = 0, made = 0, flag = 0, flags[3] = {0, 0, 0}, status = 0;
    // An error raised while building one trial is reported and ends that trial only; the next one
    // still runs.
    const int caught = VORN_REPORT_AND_CONTINUE({
      ARC_SPLINE_ask_tri_arc_with_data_2d(p0, t0, p1, t1, radii[0], radii[1], kPartFitNoAngle, kPartFitNoLength,
                                          tols, shape, &convex, &side, r0, r1, &s0, &s1, &made, &flag, flags,
                                          trial.slot(), &status);
    });
    if (caught || status != 0 || made <= 0 || !trial.get()) continue;
    int type = 0, st1 = 0, st3 = 0;
    const double a = ARC_SPLINE_ask_ith_seg_radius_2d(1, trial.get(), &type, &st1);
    const double b = ARC_SPLINE_ask_ith_seg_radius_2d(3, trial.get(), &type, &st3);
    // The slots 1 and 3 of a trial must both hold arcs, because the radius getter gives a nonzero
    // status for an empty slot or a straight segment. The raise leaves this function, and
    // part_fit_step records code 4 for it.
    if (st1 || st3) ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_ask_ith_seg_radius_2d failed.");
    const double e = n > 0 ? ARC_SPLINE_compute_approx_error_from_tri_arc_2d(trial.get(), flags, points, first, n,
                                                                              nullptr, tols, 0, nullptr)
                           : 0.0;
    // The first usable trial is taken whatever its error, and a later one must be strictly better.
    // Without points every error is 0, so the first usable trial stays.
    if (!best.get() || e < best_error) {
      best_error = e;
      ra = a, rb = b;
      best_created = made;
      part_fit_copy_flags(flags, degenerate);
      // Ownership moves to best, so the trial's destructor has nothing left to free. The flags,
      // the radii and the chain must be taken over together, since they describe one fit.
      best.reset(trial.release());
    }
    // When both radii of this trial are already near the bottoms of their ranges, the remaining
    // trials are skipped.
    if (std::fabs(a - start_range[0]) <= 3 * t && std::fabs(b - end_range[0]) <= 3 * t) break;
  }
  // Having no trial is an answer and not a failure: created becomes 0, the chain stays null and
  // failure stays 0. The caller turns this into a flag.
  if (!best.get()) {
    *created = 0;
    return;
  }
  *created = best_created;
  *start_radius = ra, *end_radius = rb;
  const double start_top = start_range[1] - t, end_top = end_range[1] - t;
  // The start radius counts as free when the best trial did not leave it at the top of its range.
  // This test and the one on the end radius decide the search interval and the selectors.
  const bool start_free = std::fabs(ra - start_top) > t;
  double straight = 1e19;
  // Only the tri-arc search measures the middle segment. The test that uses the length also
  // requires tri, so the large default never decides anything.
  if (tri) straight = ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(2, best.get());
  if (start_free && std::fabs(rb - end_top) <= t) {
    *upper = start_top, *lower = end_range[0] + t;
    *selector = 0, *selector2 = 1;
  } else if (tri && straight < t) {
    // With a negligible middle segment the interval runs from the smaller radius down to the
    // bottom of that side's range. With ra = 5, rb = 3, an end range starting at 1 and t = 0.1, it
    // is 3 down to 1.1. Nearly equal radii take the start side.
    if (rb + 1e-10 <= ra) {
      *upper = rb, *lower = end_range[0] + t;
    } else {
      *upper = ra, *lower = start_range[0] + t;
    }
    *selector = 1, *selector2 = 1;
  } else if (start_free) {
    *upper = std::min(end_top, start_top), *lower = std::min(ra, rb);
    *selector = 0, *selector2 = 0;
  } else {
    *upper = end_top, *lower = start_range[0] + t;
    *selector = 1, *selector2 = 0;
  }
  *step = (*upper - *lower) * shape[4];
  *count = shape[4] > 0.0 ? static_cast<int>(1.0 / shape[4]) : 0;
  *chain = best.release();
}

// What an attempt found before tuning.
struct PartFitStart {
  // The flags always belong to the chain in best, so a better trial must replace both. The bounds,
  // step and count describe the radius search that follows.
  Chain2d best;
  int flags[3] = {0, 0, 0};
  double lower = -1.0, upper = -1.0, step = 0.0;
  int count = 0;
};

// The search is skipped when both end arcs are degenerate, when the lower bound is above 1e6, when
// there are no points to measure against, or when there is no chain to improve.
bool part_fit_tunes(const PartFitStart& s, const PartFitPoints& pts) {
  return !(s.flags[0] && s.flags[2]) && s.lower <= 1e6 && pts.count() > 0 && s.best.get();
}

// Error of the chain so far; a failure of the measure is failure 6.
double part_fit_first_error(const PartFitStart& s, const PartFitPoints& pts, const double* tols, int measure,
                            int* failure) {
  double e = 0.0;
  // The code is set before raising again, so the retry wrapper sees 6 and not its general code.
  if (VORN_REPORT_AND_CONTINUE({ e = part_fit_error(s.best.get(), s.flags, pts, tols, measure); })) {
    *failure = 6;
    ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_compute_approx_error_from_tri_arc_2d failed.");
  }
  return e;
}

// The attempts' common analysis; false when a flag ends the attempt.
struct PartFitAnalysis {
  // The members start from neutral values and are filled by part_fit_analyse. The ranges may later
  // be replaced by the tri-arc attempt.
  int convex = -1, s0 = 0, s1 = 0;
  char side = 'n';
  double uv[2] = {0, 0}, range0[2] = {0, 0}, range1[2] = {0, 0};
};

// There are three outcomes. A failed analysis raises with code 1, a piece that cannot be fitted
// returns false with a nonzero flag, and otherwise the result is true. convex is handed out before
// these checks, so the caller has it even when the attempt ends here.
bool part_fit_analyse(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                      const double* tols, const double* shape, const char* text, PartFitAnalysis* a, int* convex,
                      int* flag, int* failure) {
  int arcs = 0, no_tri = 0, feasible = 1, afail = 0;
  ARC_SPLINE_analysis_for_tri_arc_2d(p0, t0, p1, t1, tols, shape, &a->convex, a->uv, &a->side, a->range0, a->range1,
                                     &a->s0, &a->s1, &arcs, &no_tri, &feasible, &afail);
  *convex = a->convex;
  if (afail) {
    *failure = 1;
    ARCSPL_RAISE(kHermite, text);
  }
  if (no_tri) {
    *flag = no_tri;
    return false;
  }
  if (!feasible) {
    *flag = 6;
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

void ARC_SPLINE__ask_init_values_for_bi_arc(const double* points, int first, int last, const double p0[2],
                                            const double t0[2], const double p1[2], const double t1[2],
                                            const double* tols, const double* shape, int s0, int s1, char side,
                                            const double uv[2], const double start_range[2],
                                            const double end_range[2], double* lower, double* upper,
                                            double* start_radius, double* end_radius, int* selector, int* selector2,
                                            double* step, int* count, ARC_SPLINE_seg_chain_2d_s** chain,
                                            int degenerate[3], int* created, int* failure) {
  (void)s0, (void)s1, (void)side, (void)uv;
  // Passing false leaves out the length of the middle segment, so the case of a negligible middle
  // is not considered for a bi-arc.
  part_fit_init_values(false, points, first, last, p0, t0, p1, t1, tols, shape, start_range, end_range, lower, upper,
                       start_radius, end_radius, selector, selector2, step, count, chain, degenerate, created,
                       failure);
}

void ARC_SPLINE__ask_init_values_for_tri_arc(const double* points, int first, int last, const double p0[2],
                                             const double t0[2], const double p1[2], const double t1[2],
                                             const double* tols, const double* shape, int s0, int s1, char side,
                                             const double uv[2], const double start_range[2],
                                             const double end_range[2], double* lower, double* upper,
                                             double* start_radius, double* end_radius, int* selector, int* selector2,
                                             double* step, int* count, double angles[3],
                                             ARC_SPLINE_seg_chain_2d_s** chain, int degenerate[3], int* created,
                                             int* failure) {
  (void)s0, (void)s1, (void)side, (void)uv;
  // No angle is prescribed in this search. The values are set first, so they are defined even when
  // no chain is found.
  angles[0] = angles[1] = angles[2] = kPartFitNoAngle;
  part_fit_init_values(true, points, first, last, p0, t0, p1, t1, tols, shape, start_range, end_range, lower, upper,
                       start_radius, end_radius, selector, selector2, step, count, chain, degenerate, created,
                       failure);
}

// One attempt without a retry. Failures are raised with their code in failure, while a refusal
// returns normally with a flag and a null chain. On success the caller owns the chain.
void ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(curvsamp_s* sample, const double p0[2], const double t0[2],
                                                        double u0, const double p1[2], const double t1[2], double u1,
                                                        const double* tols, const double* shape,
                                                        ARC_SPLINE_seg_chain_2d_s** chain, int* convex, int* flag,
                                                        int* failure) {
  *chain = nullptr;
  *convex = -1;
  *flag = 0;
  *failure = 0;
  PartFitAnalysis a;
  if (!part_fit_analyse(p0, t0, p1, t1, tols, shape, "The call to ARC_SPLINE_analysis_for_convex_tri_arc_2d failed.",
                        &a, convex, flag, failure))
    return;
  const PartFitPoints pts = part_fit_points(sample, p0, u0, p1, u1, tols);
  const bool convex_data = a.convex == 1;
  PartFitStart s;
  // Convex data starts from the largest mono-arc and shrinks its radius. Other data starts from
  // the best of the trial bi-arcs. Both branches fill the same PartFitStart, so one loop can tune
  // either.
  if (convex_data) {
    double start_r = 0, end_r = 0, angles[3], left_r = 0, right_r = 0, angle = 0;
    int left_side = 0, right_side = 0, unused = 0, st = 0;
    ARC_SPLINE__ask_init_values_for_convex_tri_arc(shape, a.side, a.range0, a.range1, shape[4], &start_r, &end_r,
                                                   angles, &left_r, &right_r, &angle, &left_side, &right_side, &unused,
                                                   &s.step, &s.count, &st);
    if (st) {
      *failure = 2;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE__ask_init_values_for_bi failed.");
    }
    // The lower bound comes from the initial values. The upper bound is filled below with the
    // maximum radius that the mono-arc call reports.
    s.lower = start_r;
    char mside = 'n';
    int mflag = 0;
    part_fit_step(3, failure, [&] {
      part_fit_mono(p0, t0, p1, t1, 0.0, tols, shape, &mside, &s.upper, &mflag, s.best.slot(), &st);
    });
    // A raise inside the call and a bad status both end with code 3, so the caller sees one
    // failure for this step.
    if (st || !s.best.get()) {
      *failure = 3;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_convex_mono_arc_2d failed.");
    }
    part_fit_mono_flags(s.best.get(), mside, tols[0], s.flags);
  } else {
    double ra = 0, rb = 0;
    int sel = 0, sel2 = 0, made = 0, ifail = 0;
    part_fit_step(4, failure, [&] {
      // The points are passed as an inclusive index range, so an empty set becomes 0 to -1.
      ARC_SPLINE__ask_init_values_for_bi_arc(pts.data(), 0, pts.count() - 1, p0, t0, p1, t1, tols, shape, a.s0, a.s1,
                                             a.side, a.uv, a.range0, a.range1, &s.lower, &s.upper, &ra, &rb, &sel,
                                             &sel2, &s.step, &s.count, s.best.slot(), s.flags, &made, &ifail);
    });
    if (ifail) {
      *failure = 4;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE__ask_init_values_for_bi_arc failed.");
    }
    // No bi-arc could be made, which is reported as flag 1 and not raised, and the chain stays
    // null.
    if (!made || !s.best.get()) {
      *flag = 1;
      return;
    }
  }
  if (part_fit_tunes(s, pts)) {
    double e = part_fit_first_error(s, pts, tols, 10, failure);
    // shape[3] is the error that is good enough. If the first chain is already below it, the loop
    // makes no trial.
    bool accepted = e < shape[3];
    // An error raised in a trial ends the search but keeps the best chain so far, since best
    // changes only after a trial has been built and measured.
    const int caught = VORN_REPORT_AND_CONTINUE({
      double v = s.upper;
      for (int i = 1; i < s.count && !accepted; ++i) {
        // The step is taken before the first trial, because a convex start already has the upper
        // radius. With non-convex data, bounds 10 and 2 and shape[4] = 0.25, the step is 2 and the
        // count 4, so the trials use 8, 6 and 4.
        v -= s.step;
        if (v < s.lower) break;
        Chain2d trial;
        int flags[3] = {0, 0, 0}, st = 0, tflag = 0;
        char tside = 'n';
        double max_r = 0;
        if (convex_data) {
          part_fit_mono(p0, t0, p1, t1, v, tols, shape, &tside, &max_r, &tflag, trial.slot(), &st);
          // A radius that gives no chain ends this search. The tri-arc attempt goes on to its next
          // step instead.
          if (st || !trial.get()) break;
          part_fit_mono_flags(trial.get(), tside, tols[0], flags);
        } else {
          int cv = -1, ts0 = 0, ts1 = 0, kind = 0;
          ARC_SPLINE_cre_tri_arc_with_radius_2d(p0, t0, p1, t1, v, tols, shape, &cv, &tside, &max_r, &ts0, &ts1,
                                                &kind, &tflag, flags, trial.slot(), &st);
          if (st || !trial.get()) break;
        }
        const double te = part_fit_error(trial.get(), flags, pts, tols, 10);
        // The search is greedy: errors of 0.5, 0.3 and 0.4 stop it at 0.4 and keep the chain with
        // 0.3, even if a smaller radius might do better. An error that is not a number stops it as
        // well.
        if (!(te < e)) break;
        e = te;
        part_fit_copy_flags(flags, s.flags);
        s.best.reset(trial.release());
        accepted = e < shape[3];
      }
    }) != 0;
    if (caught && !s.best.get()) ++*failure;
  }
  *chain = s.best.release();
}

void ARC_SPLINE_fit_tri_arc_to_curve_part_once_2d(curvsamp_s* sample, const double p0[2], const double t0[2],
                                                  double u0, const double p1[2], const double t1[2], double u1,
                                                  const double* tols, const double* shape,
                                                  ARC_SPLINE_seg_chain_2d_s** chain, int* convex, int* created,
                                                  int* flag, int* failure) {
  *chain = nullptr;
  *convex = -1;
  *created = 1;
  *flag = 0;
  *failure = 0;
  PartFitAnalysis a;
  if (!part_fit_analyse(p0, t0, p1, t1, tols, shape, "The call to ARC_SPLINE_analysis_for_tri_arc_2d failed.", &a,
                        convex, flag, failure))
    return;
  const PartFitPoints pts = part_fit_points(sample, p0, u0, p1, u1, tols);
  // Data that is not convex goes straight to the general search. Convex data joins it when the
  // extreme radii can be found, and otherwise falls back to a mono-arc.
  bool general = a.convex != 1;
  if (!general) {
    // Convex data searched as a tri-arc whose arcs may shrink to the
    // minimum radius at both ends.
    double r0[2] = {0, 0}, r1[2] = {0, 0};
    int st = 0, xflag = 0, error = 0;
    ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(p0, t0, p1, t1, a.uv, tols, shape[0], a.side, 0, a.s0, a.s1, r0, r1, &st,
                                               &xflag, &error);
    // The ranges are replaced only on full success, so the fallback still works with those of the
    // analysis.
    if (st == 0 && error == 0) {
      std::copy(r0, r0 + 2, a.range0);
      std::copy(r1, r1 + 2, a.range1);
      general = true;
    }
  }
  PartFitStart s;
  double v1 = -1.0, v2 = -1.0;
  // A direction of -1 means that the radius at that end stays put, and 0 or more means that it
  // moves. The initial-value calls fill both.
  int dir1 = -1, dir2 = -1;
  if (general) {
    double angles[3];
    int made = 0, ifail = 0;
    part_fit_step(4, failure, [&] {
      ARC_SPLINE__ask_init_values_for_tri_arc(pts.data(), 0, pts.count() - 1, p0, t0, p1, t1, tols, shape, a.s0,
                                              a.s1, a.side, a.uv, a.range0, a.range1, &s.lower, &s.upper, &v1, &v2,
                                              &dir1, &dir2, &s.step, &s.count, angles, s.best.slot(), s.flags, &made,
                                              &ifail);
    });
    if (ifail) {
      *failure = 4;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE__ask_init_values_for_tri_arc failed.");
    }
    // A search that produced nothing ends with flag 1 and passes its own result on in created.
    if (!made || !s.best.get()) {
      *created = made;
      *flag = 1;
      return;
    }
  } else {
    double start_r = 0, end_r = 0, angles[3], angle = 0;
    int unused = 0, st = 0;
    ARC_SPLINE__ask_init_values_for_convex_tri_arc(shape, a.side, a.range0, a.range1, shape[4], &start_r, &end_r,
                                                   angles, &v1, &v2, &angle, &dir1, &dir2, &unused, &s.step, &s.count,
                                                   &st);
    if (st) {
      *failure = 2;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE__ask_init_values_for_convex_tri_arc failed.");
    }
    // Here both bounds come from the initial values. The maximum radius reported by the mono-arc
    // call is not used as the upper bound, unlike in the bi-arc attempt.
    s.lower = start_r, s.upper = end_r;
    char mside = 'n';
    double max_r = 0;
    int mflag = 0;
    part_fit_step(3, failure,
                  [&] { part_fit_mono(p0, t0, p1, t1, 0.0, tols, shape, &mside, &max_r, &mflag, s.best.slot(), &st); });
    // A missing chain is a failure only without a positive flag, because a positive flag is the
    // call's own way to say that no arc fits.
    if (st || (!s.best.get() && mflag <= 0)) {
      *failure = 3;
      ARCSPL_RAISE(kHermite, "The call to ARC_SPLINE_cre_convex_mono_arc_2d failed.");
    }
    // A chain that came with the flag is dropped. The attempt returns with failure and flag both
    // 0, so the retry wrapper accepts created = 0 as the answer and tries no chord.
    if (mflag > 0) {
      s.best.reset();
      *created = 0;
      return;
    }
    *created = 1;
    part_fit_mono_flags(s.best.get(), mside, tols[0], s.flags);
  }
  if (part_fit_tunes(s, pts)) {
    // One arc alone is measured when only its radius moves.
    const int measure = dir1 >= 0 && dir2 < 0 ? 10 : (dir2 >= 0 && dir1 < 0 ? 20 : 0);
    // The first error has to use the measure of the trials, or the comparison in the loop would
    // mean nothing. After the general search both directions are 0 or 1, so its measure is 0.
    double e = part_fit_first_error(s, pts, tols, measure, failure);
    bool accepted = e < shape[3];
    const int caught = VORN_REPORT_AND_CONTINUE({
      for (int i = 1; i < s.count && !accepted; ++i) {
        // The radii start again from v1 and v2 in each round and the step number is passed along,
        // so no change carries over from the round before.
        double w1 = v1, w2 = v2, angle = kPartFitNoAngle;
        int clamp = 0;
        ARC_SPLINE__step_values_for_convex_tri_arc(tols, s.lower, s.upper, kPartFitNoAngle, 180.0, dir1, dir2, -1,
                                                   s.step, 0.0, i, &w1, &w2, &angle, &clamp);
        // A value that had to be clamped means the interval is used up.
        if (clamp) break;
        Chain2d trial;
        int flags[3] = {0, 0, 0};
        if (general) {
          char tside = 'n';
          double r0[2], r1[2];
          int cv = -1, ts0 = 0, ts1 = 0, made = 0, tflag = 0, tfail = 0;
          ARC_SPLINE_ask_tri_arc_with_data_2d(p0, t0, p1, t1, w1, w2, kPartFitNoAngle, kPartFitNoLength, tols, shape,
                                              &cv, &tside, r0, r1, &ts0, &ts1, &made, &tflag, flags, trial.slot(),
                                              &tfail);
          // Radii that give no tri-arc are passed over, since the next step may work. A chain that
          // is built but is no better ends the search below.
          if (tfail || made <= 0 || !trial.get()) continue;
        } else {
          char tside = 'n';
          double max_r = 0;
          int tflag = 0, st = 0;
          // The mono-arc takes a single radius, so it gets the one that moves: w1 if the first
          // direction is set, else w2.
          part_fit_mono(p0, t0, p1, t1, dir1 >= 0 ? w1 : w2, tols, shape, &tside, &max_r, &tflag, trial.slot(), &st);
          if (st || !trial.get()) continue;
          part_fit_mono_flags(trial.get(), tside, tols[0], flags);
        }
        const double te = part_fit_error(trial.get(), flags, pts, tols, measure);
        // An equal error stops the search too, so it does not wander along a flat stretch.
        if (!(te < e)) break;
        e = te;
        part_fit_copy_flags(flags, s.flags);
        s.best.reset(trial.release());
        accepted = e < shape[3];
      }
    }) != 0;
    if (caught) {
      // An error during tuning does not spoil a chain already found. failure must go back to 0,
      // because the wrapper treats any other value as a failed attempt and would not accept the
      // chain.
      if (s.best.get()) {
        *failure = 0;
        *created = 1;
      } else {
        ++*failure;
        *created = 0;
      }
    }
  }
  *chain = s.best.release();
}

}  // extern "C"

namespace {

// The retry shared by both wrappers: an attempt, the chord, an attempt
// with the radius tolerance as the minimum radius.
template <class Attempt>
void part_fit_with_retry(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                         const double* tols, const double* shape, ARC_SPLINE_seg_chain_2d_s** chain, int* convex,
                         int* flag, int* created, Attempt&& attempt) {
  Chain2d got;
  int failure = 0;
  // Each run clears the code, the flag and the chain, so nothing from an earlier attempt can pass
  // for its result. It succeeds only with both failure and flag at 0.
  auto run = [&](const double* settings) {
    failure = 0;
    *flag = 0;
    got.reset();
    // An error raised without a step code still has to count as a failure, so it gets code 1. A
    // code that is already set is kept.
    if (VORN_REPORT_AND_CONTINUE({ attempt(settings, got.slot(), &failure); }) && failure == 0) failure = 1;
    return failure == 0 && *flag == 0;
  };
  if (!run(shape)) {
    got.reset();
    *flag = 0;
    int st = 0;
    // The chord comes before the relaxed attempt, so the smaller minimum radius is tried only when
    // no straight solution is accepted.
    ARC_SPLINE_cre_straight_tri_arc_2d(p0, t0, p1, t1, shape[0], 15.0, got.slot(), &st);
    // The flag stays 0 for an accepted chord, so the caller gets it as an ordinary result.
    if (st == 0 && got.get()) {
      *convex = 1;
      // created is null when the call comes from the bi-arc wrapper.
      if (created) *created = 1;
    } else {
      got.reset();
      // Only entry 0 changes. The copy needs all five entries, as the attempts read up to
      // shape[4], and it must outlive the call below, which receives a plain pointer.
      const double relaxed[5] = {tols[3], shape[1], shape[2], shape[3], shape[4]};
      // A failure ends as flag 1, while a refusal keeps the flag value that the attempt itself
      // set.
      if (!run(relaxed) && failure) *flag = 1;
    }
  }
  *chain = got.release();
}

}  // namespace

extern "C" {

void ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(curvsamp_s* sample, const double p0[2], const double t0[2],
                                                   double u0, const double p1[2], const double t1[2], double u1,
                                                   const double* tols, const double* shape,
                                                   ARC_SPLINE_seg_chain_2d_s** chain, int* convex, int* flag) {
  *chain = nullptr;
  *convex = -1;
  *flag = 0;
  // The bi-arc fit has no created output, so a null goes in its place.
  part_fit_with_retry(p0, t0, p1, t1, tols, shape, chain, convex, flag, nullptr,
                      [&](const double* settings, ARC_SPLINE_seg_chain_2d_s** out, int* failure) {
                        // settings replaces shape here: the caller's values on the first run, the
                        // relaxed copy on the last. Passing shape instead would make the retry
                        // repeat the first attempt.
                        ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(sample, p0, t0, u0, p1, t1, u1, tols,
                                                                           settings, out, convex, flag, failure);
                      });
}

void ARC_SPLINE_fit_tri_arc_to_curve_part_2d(curvsamp_s* sample, const double p0[2], const double t0[2], double u0,
                                             const double p1[2], const double t1[2], double u1, const double* tols,
                                             const double* shape, ARC_SPLINE_seg_chain_2d_s** chain, int* convex,
                                             int* created, int* flag) {
  *chain = nullptr;
  *convex = -1;
  *created = 0;
  *flag = 0;
  part_fit_with_retry(p0, t0, p1, t1, tols, shape, chain, convex, flag, created,
                      [&](const double* settings, ARC_SPLINE_seg_chain_2d_s** out, int* failure) {
                        // convex, created and flag are written straight into the caller's
                        // variables, so they hold the values of a failed attempt until the chord
                        // or the next run sets them again.
                        ARC_SPLINE_fit_tri_arc_to_curve_part_once_2d(sample, p0, t0, u0, p1, t1, u1, tols, settings,
                                                                     out, convex, created, flag, failure);
                      });
}

}  // extern "C"
