// Interpolation errors per span and the reset of breaks where they are
// large.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_shape.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The state of the reset around one worst span.
struct Reset {
  // Borrowed and edited in place. The const on the methods below covers the pointer and not the
  // slots behind it, so they still change points, codes and tangents.
  curvsamp_s* s;
  // Serves both as the length at or below which a stretch counts as short and as the first
  // flatness criterion.
  double tol;
  bool periodic;

  double chord(int a, int b) const {
    double l = 0.0;
    OPTCRV_curvsamp_ccl(a, b, s, &l);
    return l;
  }
  bool is_short(int a, int b) const { return chord(a, b) <= tol; }
  bool corner(int k) const { return s->breaks[k] == 0; }
  // Corners (code 0) keep their code, so callers may apply this to a slot without testing it
  // first.
  void soft(int k) const {
    if (!corner(k)) s->breaks[k] = OPTCRV_BREAK_SOFT;
  }
  // At the seam of a periodic sample slot 0 goes with the last slot.
  void soft_with_seam(int k) const {
    soft(k);
    if (periodic && k == s->last && !corner(s->first)) s->breaks[s->first] = OPTCRV_BREAK_SOFT;
  }
  // Gives both ends the same unit direction from x to y, which makes the stretch between them
  // straight in its end tangents. A sample without d1 is left alone.
  void tangents(int x, int y) const {
    double d[3];
    difference(xyz(s->points[y]), xyz(s->points[x]), d);
    VEC3_unitize(d, 1e-10, nullptr, d);
    if (!s->d1) return;
    copy(d, xyz(s->d1[x]));
    copy(d, xyz(s->d1[y]));
  }
  // Moves slot k onto the segment a-b and makes it regular whatever its code was, so callers must
  // have excluded a corner at k. The slots a and b must keep their points until every foot on that
  // segment is taken.
  void to_foot(int k, int a, int b) const {
    double h, foot[3], squared;
    int outside;
    FACETOPS_pt_to_side_min_dist(xyz(s->points[k]), xyz(s->points[a]), xyz(s->points[b]), &h, foot, &squared, &outside);
    copy(foot, xyz(s->points[k]));
    s->breaks[k] = OPTCRV_BREAK_REGULAR;
  }
  bool flat(int a, int b) const {
    const double criteria[2] = {tol, 0.05};
    double c, k, dev;
    return OPTCRV_curvsamp_is_flat(s, a, b, criteria, &c, &k, &dev);
  }
};

}  // namespace

extern "C" {

// Finds for every interpolation point the index of a knot whose curve point lies within tol.
// Returns 1 for unusable input, 2 for a curve that is no B-curve and 3 when a point has no such
// knot; *map is then null. On success the caller owns the n entries.
int OPTCRV__ask_knots_at_interp_pts(double tol, OZ_CURVE_struct_s* curve, int knot_count, const KNOT_DATA* knots, int n,
                                    const Point3* pts, int** map) {
  *map = nullptr;
  if (!curve || !knots || !pts || knot_count < 2 || n < 2) return 1;
  if (curve->type != OZ_CURVE_BCURVE) return 2;
  const int order = static_cast<const BCURVE_DATA*>(curve->data)->order;
  Vorn::PoolArray<int> m(static_cast<int*>(SM_alloc(sizeof(int) * n)));
  // Equal counts are taken as a one-to-one match, without evaluating the curve.
  if (knot_count == n) {
    for (int j = 0; j < n; ++j) m[j] = j;
  } else {
    int start = 0;
    for (int j = 0; j < n; ++j) {
      int found = -1;
      for (int k = start; k < knot_count; ++k) {
        double p[3];
        if (evcrve(curve, 0, knots[k].value, p) == 0 && distance(p, xyz(pts[j])) <= tol) {
          found = k;
          break;
        }
      }
      if (found < 0) return 3;
      m[j] = found;
      // The search for the next point starts a little behind its own index: with order 4, after j
      // = 5 it begins at knot 1.
      start = std::max(j - order, 0);
    }
  }
  *map = m.release();
  return 0;
}

// Measures how far the curve strays from the chord a-b. The parameters lie strictly inside the
// span: three samples over 0 to 1 give 0.25, 0.5 and 0.75. *worst counts from 1, and stays -1 with
// a zero error when the span is shorter than 1e-10.
void OPTCRV__ask_interp_error_in_span(int samples, OZ_CURVE_struct_s* curve, const double a[3], const double b[3],
                                      double t0, double t1, double* error, int* worst) {
  *error = 0.0;
  *worst = -1;
  if (std::fabs(t1 - t0) < 1e-10) return;
  double best = -1.0;
  for (int i = 1; i <= samples; ++i) {
    double p[3], h, foot[3], squared;
    int outside;
    if (evcrve(curve, 0, t0 + i * (t1 - t0) / (samples + 1), p) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    FACETOPS_pt_to_side_min_dist(p, a, b, &h, foot, &squared, &outside);
    if (squared >= best) {
      best = squared;
      *worst = i;
    }
  }
  *error = std::sqrt(std::max(best, 0.0));
}

int OPTCRV_ask_interp_error_in_all_spans(double tol, int samples, OZ_CURVE_struct_s* curve, int n, const Point3* pts,
                                         double** errors, int* worst) {
  *errors = nullptr;
  *worst = -1;
  // Declared outside the guarded block so that the results are still there for the hand-over after
  // it; the outputs are set on success only.
  Vorn::PoolArray<double> out;
  int w = -1;
  const int rc = VORN_REPORT_AND_CONTINUE({
    int first, last, count;
    Vorn::PoolArray<KNOT_DATA> knots;
    if (OPTCRV_ask_knots_of_natural_domain(curve, &first, &last, &count, knots.out()) != 0)
      OPTCRV_RAISE("The call to OPTCRV_ask_knots_of_natural_domain failed.");
    const KNOT_DATA* domain = knots.get() + first;
    const int domain_count = last - first + 1;
    Vorn::PoolArray<int> map;
    if (OPTCRV__ask_knots_at_interp_pts(tol, curve, domain_count, domain, n, pts, map.out()) != 0)
      OPTCRV_RAISE("The call to OPTCRV__ask_knots_at_interp_pts failed.");
    out.reset(static_cast<double*>(SM_calloc(std::max(n - 1, 1), sizeof(double))));
    double largest = -1.0;
    for (int i = 0; i + 1 < n; ++i) {
      // A point on the last knot has no span to its right, so it takes the last span: with 5 knots
      // index 4 becomes 3, and domain[k + 1] stays inside the array.
      const int k = std::min(map[i], domain_count - 2);
      int worst_sample;
      OPTCRV__ask_interp_error_in_span(samples, curve, xyz(pts[i]), xyz(pts[i + 1]), domain[k].value,
                                       domain[k + 1].value, &out[i], &worst_sample);
      // On equal errors the later span wins.
      if (out[i] >= largest) {
        largest = out[i];
        w = i;
      }
    }
  }) != 0;
  if (rc != 0) return 1;
  *errors = out.release();
  *worst = w;
  return 0;
}

// Finds the first unbroken run of spans over the threshold from start on. For n = 6, threshold 1
// and errors 0, 3, 5, 0, 9 the run is 1 to 2 and the largest error sits in span 2. Finding none
// still returns 0, so the caller must test run[0] for -1.
int OPTCRV__ask_run_of_large_errors(double threshold, int n, const double* errors, const int* codes, int start,
                                    int run[2], int* max_index, double* max_error) {
  run[0] = run[1] = -1;
  *max_index = -1;
  *max_error = 0.0;
  if (!errors || start < 0 || start > n - 2) return 1;
  threshold += 1e-10;
  for (int i = start; i <= n - 2; ++i) {
    if (errors[i] > threshold) {
      if (run[0] < 0) run[0] = i;
      run[1] = i;
      if (errors[i] >= *max_error) {
        *max_error = errors[i];
        *max_index = i;
      }
    } else if (run[0] >= 0) {
      break;
    }
    // Slot i + 1 ends span i; a corner there closes the scan, so a run does not reach across a
    // corner.
    if (codes && codes[i + 1] == 0) break;
  }
  return 0;
}

// Treats the one worst span of the next run and sets *next to the slot where the search resumes.
// Returns 2 when the scan finds no large error. The errors array needs one entry per span, s->last
// in total.
int OPTCRV__reset_breaks_at_large_error(const double* tols, double threshold, const double* errors, int start,
                                        curvsamp_s* s, int* next) {
  *next = -1;
  if (!errors || !s || start < 0 || start > s->last - 1) return 1;
  const double periodic_tols[2] = {tols[0], tols[1]};
  const Reset r{s, tols[0], OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) != 0};
  int run[2], e;
  double worst;
  OPTCRV__ask_run_of_large_errors(threshold, s->last + 1, errors, s->breaks, start, run, &e, &worst);
  if (run[0] < 0) return 2;
  const int last = s->last;
  const int L1 = e == 0 && r.periodic ? 0 : std::max(e - 1, 0);
  // Span e runs from slot e to R1. Near the end the indices collapse: for e = 7 and last = 9, R2,
  // R3 and R4 are all 9.
  const int R1 = std::min(e + 1, last), R2 = std::min(e + 2, last), R3 = std::min(e + 3, last),
            R4 = std::min(e + 4, last);
  if (!r.is_short(L1, e) && e != L1 && s->breaks[L1] < 2) {
    if (!r.corner(e)) {
      s->breaks[e] = OPTCRV_BREAK_REGULAR;
      *next = R1;
    } else {
      *next = start < e ? e : R1;
    }
    return 0;
  }
  if (r.corner(R1)) {
    r.soft(e);
    r.tangents(e, R1);
    *next = R1;
    return 0;
  }
  if (r.is_short(R1, R2)) {
    r.soft(e);
    r.soft_with_seam(R1);
    r.tangents(e, R1);
    *next = R1;
    return 0;
  }
  if (!r.is_short(R2, R3) && !r.corner(R2)) {
    if (!r.is_short(R3, R4) && !r.corner(R3)) {
      // Two spans that are flat together become one straight piece. For e = 3 slot 4 moves onto
      // the segment 3-5, slots 3 and 5 turn soft unless 3 is a corner, slot 6 becomes regular and
      // the search resumes at 7.
      if (r.flat(e, R2)) {
        r.to_foot(R1, e, R2);
        r.soft(e);
        s->breaks[R2] = OPTCRV_BREAK_SOFT;
        s->breaks[R3] = OPTCRV_BREAK_REGULAR;
        r.tangents(e, R2);
        *next = R4;
      } else {
        r.soft(e);
        s->breaks[R1] = OPTCRV_BREAK_SOFT;
        s->breaks[R2] = s->breaks[R3] = OPTCRV_BREAK_REGULAR;
        r.tangents(e, R1);
        *next = R3;
      }
    } else if (r.flat(e, R3)) {
      r.to_foot(R1, e, R3);
      r.to_foot(R2, e, R3);
      r.soft(e);
      // Only a regular R3 is changed, so a break already there keeps its code.
      if (s->breaks[R3] == OPTCRV_BREAK_REGULAR) r.soft_with_seam(R3);
      r.tangents(e, R3);
      *next = R3;
    } else {
      r.soft(e);
      s->breaks[R1] = OPTCRV_BREAK_SOFT;
      s->breaks[R2] = OPTCRV_BREAK_REGULAR;
      r.tangents(e, R1);
      *next = R3;
    }
    return 0;
  }
  // What is left is the case where R2 is a corner or the stretch after it is short, so the
  // straight piece has to end at R2.
  r.to_foot(R1, e, R2);
  r.soft(e);
  r.soft_with_seam(R2);
  r.tangents(e, R2);
  *next = R2;
  return 0;
}

int OPTCRV_reset_continuity_breaks(const double* tols, OZ_CURVE_struct_s* curve, double threshold,
                                   const double* errors, curvsamp_s* s) {
  (void)curve;
  if (!errors || !s) return 1;
  int start = 0, rc = 0;
  // The round limit bounds the loop. The errors are not measured again between rounds, so only the
  // moving start prevents a span from being treated twice.
  for (int round = 0; round <= s->last; ++round) {
    int next = -1;
    rc = OPTCRV__reset_breaks_at_large_error(tols, threshold, errors, start, s, &next);
    // Code 2 means that nothing more was found to reset, which is the normal end and counts as
    // success.
    if (rc != 0) return rc == 2 ? 0 : rc;
    if (next < 0 || next == start) break;
    start = next;
  }
  return 0;
}

}  // extern "C"
