// Gulf sides, span convexity, straight tangents, the curvature staircase and
// back-draft slots of planar samples.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arcseg.h"
#include "numerics/vec.h"
#include "numerics/arcvec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_turn.h"
#include "foundry/holders.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Reads curve samples by slot index to find the side on which a gulf lies, how a span turns and
// where curvature has changed enough for a new stair; other routines edit the sample by
// overwriting tangents or dropping slots. The gulf filter applies the side test to each pair, and
// the slot form of the convexity test feeds the coordinate form. The staircase first cuts its
// range into monotone runs, then steps through each run. The curvature helpers read side_info_1
// unchecked, so the staircase entry point tests it before calling them.
bool analysis_unit_xy(const double* v, double out[2]) { return VEC2_unitize(v, 1e-10, nullptr, out) == 0; }

// Mean curvature of a slot: the right one at the range start, the left one
// at its end.
double analysis_curvature(const curvsamp_s* s, int slot, int lo, int hi) {
  // y is the left value and z the right one; between the limits they are averaged, so 0.2 and 0.4
  // read as 0.3.
  const Vector3& k = s->side_info_1[slot];
  if (slot <= lo) return k.z;
  if (slot >= hi) return k.y;
  return 0.5 * (k.y + k.z);
}

bool analysis_curvatures_differ(double k1, double k2, double e) {
  return std::fabs(std::fabs(k1) - std::fabs(k2)) > std::fabs(k1 * k2) * e;
}

// Gives the trend from slot i to the next: 1 rising, -1 falling, 0 when the radii agree within e.
// The direction comes from the signed values, although the test for a difference uses magnitudes.
int analysis_step(const curvsamp_s* s, int i, int lo, int hi, double e) {
  const double k0 = analysis_curvature(s, i, lo, hi), k1 = analysis_curvature(s, i + 1, lo, hi);
  if (!analysis_curvatures_differ(k0, k1, e)) return 0;
  return k1 > k0 ? 1 : -1;
}

// Last slot of the monotone curvature run from a within [b, d].
int analysis_monotone_run_end(const curvsamp_s* s, int a, int b, int d, double e) {
  if (a >= d) return d;
  const int first = analysis_step(s, a, b, d, e);
  for (int i = a + 1; i <= d - 1; ++i) {
    const int step = analysis_step(s, i, b, d, e);
    // A rising or falling run passes over level steps and ends only at an opposite one; a run that
    // starts level ends at the first change.
    if ((first > 0 && step < 0) || (first < 0 && step > 0) || (first == 0 && step != 0)) return i;
  }
  // Without a change the run stops one slot short of d, leaving the last step as a run of its own:
  // from 0 with d = 10 it ends at 9. The a + 1 makes sure the caller's loop advances.
  return std::max(d - 1, a + 1);
}

// Places a stair wherever curvature has moved by q = 1 / r since the last stair. With r = 4, and
// curvature rising by 0.125 per slot from 0 at slot 0 to 1 at slot 8, the stairs are 0, 2, 4, 6,
// 8. A run whose total change is no more than q keeps just its two ends.
std::vector<int> analysis_monotone_run_stairs(const curvsamp_s* s, int c, int h, double r, double e) {
  if (r < 1e-10) OPTCRV_RAISE("The input min radius value is zero.");
  if (c == h) OPTCRV_RAISE("The range is a single point.");
  const double q = 1.0 / r;
  const double f = analysis_curvature(s, c, c, h), g = analysis_curvature(s, h, c, h);
  std::vector<int> stairs = {c};
  if (analysis_curvatures_differ(f, g, e) && std::fabs(g - f) > q) {
    const bool increasing = g > f;
    double ref = f;
    int last = c;
    for (;;) {
      int next = -1;
      // The search leaves out h, which is appended after the loop, so the run ends exactly on h.
      for (int k = last + 1; k < h; ++k) {
        const double kk = analysis_curvature(s, k, c, h);
        if (increasing ? kk >= ref + q : kk < ref - q) {
          next = k;
          break;
        }
      }
      if (next < 0) break;
      stairs.push_back(next);
      ref = analysis_curvature(s, next, c, h);
      last = next;
    }
    if (stairs.back() < h) stairs.push_back(h);
    const size_t n = stairs.size();
    if (n >= 3) {
      const double k = analysis_curvature(s, stairs[n - 2], c, h);
      // When the last stair gains less than half of q, the one before it moves to the middle of
      // its neighbours: 4, 10, 11 becomes 4, 7, 11. The check on mid keeps the slots strictly
      // increasing.
      if (std::fabs(std::fabs(g) - std::fabs(k)) < 0.5 * q) {
        const int mid = (stairs[n - 3] + stairs[n - 1]) / 2;
        if (mid > stairs[n - 3]) stairs[n - 2] = mid;
      }
    }
    return stairs;
  }
  return {c, h};
}

}  // namespace

extern "C" {

int ARC_SPLINE_ask_side_of_gulf(curvsamp_s* s, int convention, const int gulf[2], const double* tols) {
  // Reduces the convention to its parity, also for negative values, where % alone would give -1:
  // both -1 and 3 give 1.
  const int negate = ((convention % 2) + 2) % 2;
  if (!s) OPTCRV_RAISE("The discretized closed tangency curve is missing.");
  int i = gulf[0], j = gulf[1];
  const double periodic_tols[2] = {1e-10, 0.001};
  // On a periodic sample i > j means a gulf running through the seam, so the order is kept; on an
  // open one it is just a reversed pair.
  if (OPTCRV_curvsamp_is_periodic(s, 0, periodic_tols) == 0 && i > j) std::swap(i, j);
  if (i < 0 || i > s->last || j < 0 || j > s->last)
    OPTCRV_RAISE("The requested gulf is not from the input discrete curve.");
  double chord = 0.0, curvature = 0.0, deviation = 0.0;
  if (OPTCRV_curvsamp_is_flat(s, i, j, tols, &chord, &curvature, &deviation)) return 0;
  int side = 0, far = -1;
  double distance = 0.0;
  OPTCRV_curvsamp_what_side_of_chord(i, j, s, tols, &side, &distance, &far);
  if (side == 0 || far < 0) return 0;
  // Any other nonzero code leaves the side undecided, so it is taken from the sign found for the
  // farthest point against the chord.
  if (side != 1 && side != -1) {
    int seg_side = 0;
    ARC_SPLINE_ask_dist_pt_to_line_seg_2d(xyz(s->points[far]), xyz(s->points[i]), xyz(s->points[j]), tols[0], 0,
                                          &seg_side, nullptr);
    side = seg_side > 0 ? 1 : (seg_side < 0 ? -1 : 0);
  }
  return negate ? -side : side;
}

void ARC_SPLINE_filter_gulfs_by_side(curvsamp_s* s, int side, int convention, const double* tols, int* n_gulfs,
                                     int** gulfs) {
  // A count of zero or less asks for the gulfs to be computed here; otherwise the caller's own
  // list is filtered.
  if (*n_gulfs <= 0) {
    int n_hull = 0;
    Vorn::PoolArray<int> hull;
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, tols[0], 1, &n_hull, hull.out(), n_gulfs, gulfs);
    hull.reset();
    if (*n_gulfs <= 0) return;
  }
  int* g = *gulfs;
  int kept = 0;
  // Compacts in place: kept never exceeds k, so no unread pair is overwritten. Passing side 0
  // keeps the gulfs that are flat or have no side.
  for (int k = 0; k < *n_gulfs; ++k) {
    const int pair[2] = {g[2 * k], g[2 * k + 1]};
    if (ARC_SPLINE_ask_side_of_gulf(s, convention, pair, tols) != side) continue;
    g[2 * kept] = pair[0];
    g[2 * kept + 1] = pair[1];
    ++kept;
  }
  *n_gulfs = kept;
}

int ARC_SPLINE_ask_span_convexity_2d(const double p0[2], const double d0[2], const double p1[2], const double d1[2],
                                     const double tols[2], double* angle, int* near_end) {
  *near_end = 0;
  *angle = 0.0;
  double u0[2], u1[2];
  analysis_unit_xy(d0, u0);
  analysis_unit_xy(d1, u1);
  double turn = ARC_SPLINE_ask_angle_between_vectors_2d(u0, u1, 1);
  // Brings the turn to a signed angle, so 350 degrees becomes -10.
  if (turn > 180.0) turn -= 360.0;
  *angle = turn;
  const double t[2] = {tols[0], 0.05};
  int code = 0, s0 = 0, s1 = 0;
  double uv[2] = {0.0, 0.0}, X[2], B[2], C[2];
  char which = 'e';
  ARC_SPLINE_ask_convexities_of_tri_arc_2d(t, p0, u0, p1, u1, 0, &code, &s0, &s1, uv, X, B, C, &which);
  if (std::fabs(uv[0]) <= tols[0])
    *near_end = 1;
  else if (std::fabs(uv[1]) <= tols[0])
    *near_end = 2;
  // The angle and near_end are already set here, so they are filled even when the result is 0.
  if (code != 0 || std::fabs(turn) <= tols[1]) return 0;
  // Gives 1 or -1 when both arcs bend the same way, and -2 when their sides do not agree.
  return s0 * s1 == 1 ? s0 : -2;
}

int ARC_SPLINE_ask_span_convexity_of_slots(curvsamp_s* s, int a, int b, const double tols[2], double* angle,
                                           int* near_end) {
  if (!s || !s->d1 || !in_sample(s, a) || !in_sample(s, b)) OPTCRV_RAISE("Invalid input.");
  return ARC_SPLINE_ask_span_convexity_2d(xyz(s->points[a]), xyz(s->d1[a]), xyz(s->points[b]), xyz(s->d1[b]), tols,
                                          angle, near_end);
}

void ARC_SPLINE_straighten_tangents_of_span(int i, int j, int always, curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("The input discretization is missing.");
  if (!(i >= 0 && i < s->last && j > 0 && j <= s->last && i < j)) OPTCRV_RAISE("The input limit indices are invalid.");
  // Unless forced, a span touching the first or last slot is left alone, which preserves the
  // curve's end tangents.
  if (!always && !(i > s->first && j < s->last)) return;
  if (!s->d1) return;
  double u[3];
  difference(xyz(s->points[j]), xyz(s->points[i]), u);
  // Coincident points give no chord direction, so both tangents stay as they were.
  if (VEC3_unitize(u, 1e-10, nullptr, u) != 0) return;
  copy(u, xyz(s->d1[i]));
  copy(u, xyz(s->d1[j]));
}

void ARC_SPLINE_fit_staircase_to_curvature(curvsamp_s* s, const int range[2], double min_radius, double radius_tol,
                                           int* count, int** stairs) {
  *count = 0;
  *stairs = nullptr;
  if (!s || !s->side_info_1) OPTCRV_RAISE("The curve discretization is missing.");
  // The range may come in either order and is clamped to the sample: 9 and 2 with last = 7 become
  // 2 to 7.
  const int start = std::max(0, std::min(range[0], range[1])), end = std::min(s->last, std::max(range[0], range[1]));
  std::vector<int> out;
  out.reserve(static_cast<size_t>(std::max(end - start + 1, 1)));
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    for (int c = start; c < end;) {
      const int h = analysis_monotone_run_end(s, c, start, end, radius_tol);
      const std::vector<int> run = analysis_monotone_run_stairs(s, c, h, min_radius, radius_tol);
      if (!out.empty()) out.pop_back();  // the run starts on the previous one's last stair
      for (int slot : run) out.push_back(slot);  // no range insert: it exports a library symbol
      if (out.back() != h) OPTCRV_RAISE("Something went wrong in ARC_SPLINE__fit_staircase_to_monotone_curvature.");
      c = h;
    }
  });
  // A range that shrinks to one slot yields no stairs, and the caller gets a count of 0 and a null
  // array.
  if (out.empty()) return;
  auto* array = static_cast<int*>(SM_alloc(sizeof(int) * out.size()));
  std::copy(out.begin(), out.end(), array);
  *count = static_cast<int>(out.size());
  *stairs = array;
}

void ARC_SPLINE__curvsamp_remove_back_draft_slots(int kind, double min_dist, double draft, curvsamp_s* s,
                                                  int* failed) {
  *failed = VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The curve discretization is missing.");
    // The bound holds up to round-off: a chord along it (a leg running
    // straight up at draft 0) is not back draft.
    const double bound = 90.0 - draft + 1e-9;
    int kept = s->first;
    for (int budget = slot_count(s); budget > 0 && kept < s->last; --budget) {
      // The candidate is read afresh next to kept, so after a removal the following slot is
      // measured from the same kept slot.
      const int k = kept + 1;
      double v[3];
      bool marked = false;
      if (kind == 0) {
        difference(xyz(s->points[k]), xyz(s->points[kept]), v);
        marked = length(v) < min_dist;
      } else if (kind == 1) {
        if (!s->d1) OPTCRV_RAISE("The curve tangent vectors are not available.");
        copy(xyz(s->d1[k]), v);
      } else if (kind == 2) {
        if (!s->side_info_2) OPTCRV_RAISE("The curve side vectors are not available.");
        copy(xyz(s->side_info_2[k]), v);
      } else {
        OPTCRV_RAISE("Unrecognized vector request.");
      }
      double u[2];
      // A vector too short in xy has no inclination, and its slot goes as well.
      bool remove = marked || !analysis_unit_xy(v, u);
      if (!remove) {
        double incline = ARC_SPLINE_ask_inclination_angle_from_tan_2d(u);
        // The angle is made signed to fit the symmetric bound: at draft 5, 275 becomes -85 and
        // stays, while 100 is removed.
        if (incline > 180.0) incline -= 360.0;
        remove = incline < -bound || incline > bound;
      }
      if (!remove) {
        kept = k;
      } else if (k == s->last) {
        // The final slot is dropped by pulling last back to kept, which ends the loop.
        s->last = kept;
      } else {
        OPTCRV_curvsamp_remove_slot(k, s);
      }
    }
  }) != 0;
}

}  // extern "C"
