// Distances, chord deviation, coincident runs and boxes of a sample.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/services.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "reckon/facetops.h"
#include "reckon/foot_search.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Measures how far a run of slots strays from its chord, how near a sample comes to a point,
// another sample or its curve, which neighbouring slots coincide, and how large the sample is. The
// polygon distances share one path: gather checks the indices and copies the slots into a flat
// array, a library routine compares the polygons, and slot_of and place turn its segment and
// fraction back into slot, parameter and position. If the first index is greater than the second,
// the part runs across the closing point and the sample must be closed. That test can overwrite
// the last point with the first.
struct Deviation {
  double distance = 0.0;
  int slot = -1;
  Point3 foot;
};

// Finds the point of slots i1 to i2 farthest from the chord between them, and its foot on that
// chord.
Deviation chord_dev(const curvsamp_s* s, int i1, int i2, int mode) {
  Deviation d;
  const Point3& a = s->points[i1];
  const Point3& b = s->points[i2];
  // Below any squared distance, so the first point tested is always recorded.
  double largest = -1.0;
  for (int k = i1; k <= i2; ++k) {
    double p[3], pa[3], pb[3];
    copy(xyz(s->points[k]), p);
    copy(xyz(a), pa);
    copy(xyz(b), pb);
    // Mode 2 measures in the xy plane. Only the local copies are flattened; the foot below is
    // still built from the full 3D end points.
    if (mode == 2) p[2] = pa[2] = pb[2] = 0.0;
    double h, foot[3], squared;
    int outside;
    FACETOPS_pt_to_side_min_dist(p, pa, pb, &h, foot, &squared, &outside);
    // On a tie the later slot wins, so a run lying exactly on its chord reports i2.
    if (squared >= largest) {
      largest = squared;
      d.slot = k;
      for (int c = 0; c < 3; ++c) xyz(d.foot)[c] = (1 - h) * xyz(a)[c] + h * xyz(b)[c];
    }
  }
  d.distance = std::sqrt(std::max(largest, 0.0));
  return d;
}

bool closed_for_parts(curvsamp_s* s) {
  // The second value is an angle and is not read, since the tangent check is off.
  const double tols[2] = {0.001, 0.01};
  return OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
}

// The points of a part, and how its polygon's segments map back to slots.
struct Part {
  // Three doubles for each point, x, y and z in turn.
  std::vector<double> points;
  int i1 = 0, i2 = 0;
  // Set when the part runs from i1 over the closing point to i2.
  bool across = false;
  int count() const { return static_cast<int>(points.size() / 3); }
};

// The wording of the errors, so that a message tells which sample and which side of the closing
// point it concerns.
struct PartTexts {
  const char* assertion;
  const char* unexpected;
  const char* left;
  const char* right;
};

Part gather(curvsamp_s* s, int i1, int i2, const PartTexts& texts) {
  if (!s) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "%s", texts.assertion);
    OPTCRV_RAISE("Curve sample is empty.");
  }
  if (s->last < s->first) OPTCRV_RAISE("Curve sample is empty.");
  Part p;
  p.i1 = i1;
  p.i2 = i2;
  // One coordinate at a time: a range insert would export a standard-library
  // object from the library.
  auto add = [&](int k) {
    p.points.push_back(s->points[k].x);
    p.points.push_back(s->points[k].y);
    p.points.push_back(s->points[k].z);
  };
  if (i1 <= i2) {
    if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("The input indices are invalid.");
    for (int k = i1; k <= i2; ++k) add(k);
    return p;
  }
  if (!closed_for_parts(s)) OPTCRV_RAISE("The 2nd index is less than the 1st and the sample is not closed.");
  // With i1 greater than i2, these two tests are enough to place both indices inside the sample.
  if (i2 < s->first || i1 > s->last)
    OPTCRV_RAISE("The part across the closing point is considered amd the input indices are invalid.");
  p.across = true;
  for (int k = i1; k <= s->last; ++k) add(k);
  // first is left out because it repeats last. On slots 0 to 10, a part from 8 to 2 gathers 8, 9,
  // 10, 1 and 2, and the count below agrees: 3 + 2 = 5.
  for (int k = s->first + 1; k <= i2; ++k) add(k);
  if (p.count() != (s->last - i1 + 1) + (i2 - s->first)) OPTCRV_RAISE("Something went wrong with the counting index.");
  return p;
}

// Slot of polygon segment seg of the part.
int slot_of(const curvsamp_s* s, const Part& p, int seg, const PartTexts& texts) {
  if (!p.across) {
    const int g = p.i1 + seg;
    if (g < p.i1 || g > p.i2) OPTCRV_RAISE(texts.unexpected);
    return g;
  }
  // In the part 8 to 2 of slots 0 to 10, segments 0 and 1 begin at slots 8 and 9.
  if (seg < s->last - p.i1) {
    const int g = p.i1 + seg;
    if (g < p.i1 || g > s->last) OPTCRV_RAISE(texts.left);
    return g;
  }
  // Segment 2 of that part joins slots 10 and 1. Since 10 and 0 coincide, it maps to 2 + 0 + 8 -
  // 10 = 0, and segment 3 maps to slot 1.
  const int g = seg + s->first + p.i1 - s->last;
  if (g < s->first || g > p.i2) OPTCRV_RAISE(texts.right);
  return g;
}

// Interpolates the parameter within slot g: parameters 10 and 12 with h = 0.25 give 10.5. The last
// slot has no following parameter to use, so its own is taken.
void place(const curvsamp_s* s, const Part& p, int g, double h, double library_position, double* t,
           double* position) {
  *t = g == s->last ? s->parms[g] : s->parms[g] + h * (s->parms[g + 1] - s->parms[g]);
  // The library counts positions from the start of the array it was given, so its value is kept
  // only for a whole sample. For a part, position is the slot plus the fraction, such as 4.25.
  const bool whole = !p.across && p.i1 == s->first && p.i2 == s->last;
  *position = whole ? library_position : g + h;
}

const PartTexts kPoint = {"curvsamp_ptr", "Unexpected index value at the minimum.",
                          "Closed sample, left_piece, unexpected index value at the minimum.",
                          "Closed sample, right_piece, unexpected index value at the minimum."};
const PartTexts kFirst = {"curvsamp_ptr_i", "1st sample, unexpected index value at the minimum.",
                          "1st sample, closed sample, left piece, unexpected index value at the minimum.",
                          "1st sample, closed sample, right_piece, unexpected index value at the minimum."};
const PartTexts kSecond = {"curvsamp_ptr_i", "2nd sample, unexpected index value at the minimum.",
                           "2nd sample, closed sample, left piece, unexpected index value at the minimum.",
                           "2nd sample, closed sample, right_piece, unexpected index value at the minimum."};

}  // namespace

extern "C" {

// slot and foot may be null. Equal indices give 0 without writing slot, and foot is written only
// if the index lies in the sample.
double OPTCRV_curvsamp_part_chord_dev(curvsamp_s* s, int i1, int i2, int mode, int* slot, Point3* foot) {
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (i1 == i2) {
    if (in_sample(s, i1) && foot) *foot = s->points[i1];
    return 0.0;
  }
  Deviation d;
  if (i1 < i2) {
    if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("Invalid input indices.");
    d = chord_dev(s, i1, i2, mode);
  } else {
    if (!closed_for_parts(s)) OPTCRV_RAISE("First index is greater than the second and the sample is not closed.");
    if (i2 < s->first || i1 > s->last) OPTCRV_RAISE("Invalid input indices for the case across the closing point.");
    // Across the closing point the two pieces are measured each against its own chord, not against
    // one chord from i1 to i2. The larger deviation is returned, and the first piece wins a tie.
    const Deviation a = chord_dev(s, i1, s->last, mode), b = chord_dev(s, s->first, i2, mode);
    d = b.distance > a.distance ? b : a;
  }
  if (slot) *slot = d.slot;
  if (foot) *foot = d.foot;
  return d.distance;
}

void OPTCRV_curvsamp_dist_to_pt(const double* tols, const Point3* point, curvsamp_s* s, int i1, int i2, double* d,
                                Point3* foot, double* t, double* position) {
  *d = -1.0;
  *foot = Point3{};
  *t = *position = 0.0;
  // The point is passed as a polygon of one point, so the results for the sample are those of the
  // second polygon. The outputs were preset above, with -1 as the distance, before anything here
  // can fail.
  VORN_WITH_SITE({
    const Part p = gather(s, i1, i2, kPoint);
    FACETOPS_discrete_dist_s r;
    if (FACETOPS_dist_of_discrete_curvs(1, xyz(*point), p.count(), p.points.data(), tols, 1, &r) != 0)
      OPTCRV_RAISE("The distance of the discrete curves failed.");
    const int g = slot_of(s, p, r.segment2, kPoint);
    *d = r.distance;
    copy(r.foot2, xyz(*foot));
    place(s, p, g, r.fraction2, r.position2, t, position);
  });
}

void OPTCRV_curvsamp_dist_to_another(const double* tols, curvsamp_s* s1, int i1, int j1, curvsamp_s* s2, int i2,
                                     int j2, double* d, Point3* foot1, Point3* foot2, double* t1, double* t2,
                                     double* position1, double* position2) {
  *d = -1.0;
  *foot1 = *foot2 = Point3{};
  *t1 = *t2 = *position1 = *position2 = 0.0;
  // Each sample is gathered with its own texts and mapped back on its own, so either part may
  // cross its closing point independently of the other.
  VORN_WITH_SITE({
    const Part a = gather(s1, i1, j1, kFirst);
    const Part b = gather(s2, i2, j2, kSecond);
    FACETOPS_discrete_dist_s r;
    if (FACETOPS_dist_of_discrete_curvs(a.count(), a.points.data(), b.count(), b.points.data(), tols, 1, &r) != 0)
      OPTCRV_RAISE("The distance of the discrete curves failed.");
    const int g1 = slot_of(s1, a, r.segment1, kFirst);
    const int g2 = slot_of(s2, b, r.segment2, kSecond);
    *d = r.distance;
    copy(r.foot1, xyz(*foot1));
    copy(r.foot2, xyz(*foot2));
    place(s1, a, g1, r.fraction1, r.position1, t1, position1);
    place(s2, b, g2, r.fraction2, r.position2, t2, position2);
  });
}

// Tries a direct search on the curve first and turns to the sample if that result is not accepted.
double OPTCRV_ask_dist_pt_to_curve_with_sample(OZ_CURVE_struct_s* curve, curvsamp_s* s, const Point3* point,
                                               int mode, const double limits[2], double* t, Point3* foot) {
  if (!curve || !point) OPTCRV_RAISE("Curve is missing.");
  double lim[2];
  evcrvp(curve, lim);
  int status = -1;
  // Large enough to fail the comparison with a usual limits[1] if the search finds nothing.
  double distance = 1e19;
  if (em015a(curve, xyz(*point), 0.5 * (lim[0] + lim[1]), t, xyz(*foot), nullptr, &status) == 0 && status == 1)
    distance = Vorn::Math::distance(*point, *foot);
  // A successful search is accepted at once unless mode is 1; then its distance must also be
  // within limits[1].
  if ((status == 1 && mode != 1) || distance <= limits[1]) return distance;
  const double tols[2] = {limits[0], 0.05};
  double d, position, ts;
  Point3 sample_foot;
  OPTCRV_curvsamp_dist_to_pt(tols, point, s, s->first, s->last, &d, &sample_foot, &ts, &position);
  double e[3];
  // The sample supplies just the parameter. The curve is evaluated there, so foot and distance
  // refer to the curve and not to the chord polygon.
  if (evcrve(curve, 0, ts, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  *t = ts;
  copy(e, xyz(*foot));
  return Vorn::Math::distance(*point, *foot);
}

// Returns the number of slots in the run around slot, counting slot itself, or 0 with range -1 for
// a missing sample or bad slot. If slots 4, 5 and 6 coincide, slot 5 gives 1 + 1 + 1 = 3 and range
// 4 to 6. A periodic run over the closing point can have range[0] greater than range[1].
int OPTCRV_curvsamp_ask_coincident_pts_at_pt(int periodic, int slot, double tol, curvsamp_s* s, int range[2]) {
  range[0] = range[1] = -1;
  if (!s || !in_sample(s, slot)) return 0;
  range[0] = range[1] = slot;
  auto walk = [&](char dir, int* end) {
    int current = slot, count = 0;
    for (int step = 0; step < s->last - s->first; ++step) {
      int next = -1;
      const double l = OPTCRV_curvsamp_ask_chord_to_adjacent_slot(periodic, dir, current, s, nullptr, &next);
      // Stops at an open end, at a chord longer than tol, or on coming back to the start. tol
      // applies to single chords, so a long run may spread further than tol in total.
      if (l < 0.0 || l > tol || next == slot) {
        *end = current;
        return count;
      }
      current = next;
      ++count;
    }
    return count;
  };
  const int left = walk('l', &range[0]);
  const int right = walk('r', &range[1]);
  return left + right + 1;
}

void OPTCRV_curvsamp_box_3d(curvsamp_s* s, double box[6]) {
  if (!s || s->last < s->first) OPTCRV_RAISE("Curve sample is empty.");
  // The points are handed over as one block of coordinates starting at the first slot, hence the
  // check for an empty sample before it.
  FACETOPS_polygon_coord_box_3d(slot_count(s), xyz(s->points[s->first]), box);
}

void OPTCRV_curvsamp_box_xy(curvsamp_s* s, double box[4]) {
  if (!s || s->last < s->first) OPTCRV_RAISE("Curve sample is empty.");
  FACETOPS_polygon_coord_box_xy(slot_count(s), xyz(s->points[s->first]), box);
}

// The tolerance shrinks as the box diagonal grows and is at most 1: a diagonal of 100 with factor
// 0.5 gives 1 / 50 = 0.02, while a product below 1 gives 1.
double OPTCRV_ask_flatness_tol_from_sm(curvsamp_s* s, double factor) {
  double box[6];
  OPTCRV_curvsamp_box_3d(s, box);
  // The box holds the three minima first and then the three maxima.
  const double d[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  return 1.0 / std::max(length(d) * factor, 1.0);
}

}  // extern "C"
