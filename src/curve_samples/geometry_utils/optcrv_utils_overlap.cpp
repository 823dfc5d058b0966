// Overlap tests between curves and their removal.

#include <cmath>

#include "docutil/bcurve_entity.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_utils_overlap.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;
using optcrv_utils::discard_curve;

namespace {

// Indexed directly by the call number, which starts at 1. Entry 0 is only a filler.
const char* const kOverlapCallTexts[8] = {
    "",
    "The 1st call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 2nd call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 3rd call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 4th call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 5th call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 6th call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
    "The 7th call to OPTCRV_ask_dist_pt_to_curve_tag failed.",
};

// Distance from the point to the curve and the foot's parameter; call
// names the failure text.
double overlap_dist(const double* p, tag_t curve, double tol, int call, double* foot_t) {
  double closest[6];
  int status = 0;
  const double d = OPTCRV_ask_dist_pt_to_curve_tag(2, 0, tol, p, curve, 0, 0, 0, foot_t, closest, &status);
  // Only -1 and values above 3 count as failures. For the other statuses the distance is returned
  // as it stands.
  if (status == -1 || status > 3) OPTCRV_RAISE(kOverlapCallTexts[call]);
  return d;
}

// Holds a curve record with its parameter limits and both end points, worked out once on
// construction. A missing curve raises there, so an existing object has a usable record.
struct OverlapCurve {
  Curve c;
  double lim[2] = {0, 0}, start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  explicit OverlapCurve(tag_t tag) : c(evcrvu(tag)) {
    if (!c) OPTCRV_RAISE("The curve is missing.");
    evcrvp(c.get(), lim);
    evcrve(c.get(), 0, lim[0], start);
    evcrve(c.get(), 0, lim[1], end);
  }
  void at(double t, double* p) const { evcrve(c.get(), 0, t, p); }
};

// 0 for neither end, 1 for the start, 2 for the end and 12 for both.
int overlap_code(bool s, bool e) { return s && e ? 12 : s ? 1 : e ? 2 : 0; }

void overlap_set(double* r, double a, double b) {
  r[0] = a;
  r[1] = b;
}

}  // namespace

extern "C" {

// Tests the four end points against the other curve, then one mid point of the supposed common
// stretch. The return value names the case. range1 and range2 are parameters on the first and
// second curve, and both stay 0, 0 when there is no overlap.
int OPTCRV_ask_do_2_curves_overlap(tag_t first, tag_t second, double tol, double range1[2], double range2[2]) {
  overlap_set(range1, 0, 0);
  overlap_set(range2, 0, 0);
  const OverlapCurve A(first), B(second);
  double sa, ea, sb, eb;
  // Each foot is a parameter on the other curve: sa and ea lie on the second, sb and eb on the
  // first.
  const bool sa_on = overlap_dist(A.start, second, tol, 1, &sa) <= tol;
  const bool ea_on = overlap_dist(A.end, second, tol, 2, &ea) <= tol;
  const bool sb_on = overlap_dist(B.start, first, tol, 3, &sb) <= tol;
  const bool eb_on = overlap_dist(B.end, first, tol, 4, &eb) <= tol;
  const int code_a = overlap_code(sa_on, ea_on), code_b = overlap_code(sb_on, eb_on);
  if (code_a == 0 && code_b == 0) return OPTCRV_OVERLAP_NONE;
  double mid[3], foot;
  if (code_a == 12) {
    // Two curves can share both ends and still part in between, as an arc and its chord do. The
    // middle of the first curve tells these apart.
    A.at((A.lim[0] + A.lim[1]) / 2, mid);
    if (overlap_dist(mid, second, tol, code_b == 12 ? 4 : 5, &foot) > tol) return OPTCRV_OVERLAP_NONE;
    overlap_set(range1, A.lim[0], A.lim[1]);
    if (code_b == 12) {
      overlap_set(range2, B.lim[0], B.lim[1]);
      return OPTCRV_OVERLAP_COINCIDENT;
    }
    // The feet are given in the first curve's direction, so the range can descend: curves running
    // in opposite senses may give 0.8, 0.2.
    overlap_set(range2, sa, ea);
    return OPTCRV_OVERLAP_FIRST_ON_SECOND;
  }
  if (code_b == 12) {
    B.at((B.lim[0] + B.lim[1]) / 2, mid);
    if (overlap_dist(mid, first, tol, 5, &foot) > tol) return OPTCRV_OVERLAP_NONE;
    overlap_set(range1, sb, eb);
    overlap_set(range2, B.lim[0], B.lim[1]);
    return OPTCRV_OVERLAP_SECOND_ON_FIRST;
  }
  // A single end touching the other curve, with no end of the other touching back, is a contact
  // and not an overlap.
  if (code_a == 0 || code_b == 0) return OPTCRV_OVERLAP_NONE;
  // One end of each on the other, at two distinct places.
  const bool a_start = code_a == 1, b_start = code_b == 1;
  const double* pa = a_start ? A.start : A.end;
  const double* pb = b_start ? B.start : B.end;
  // Curves that merely meet end to end also have one end each on the other, but at the same place.
  // Such a joint is not an overlap.
  if (distance(pa, pb) <= tol) return OPTCRV_OVERLAP_NONE;
  // The common stretch on the first curve runs from its own end to the foot of the second curve's
  // end. With limits 0 to 1, the end at 1 and the foot at 0.6, the middle is tested at 0.8 and
  // range1 becomes 0.6, 1.
  const double a_end_t = a_start ? A.lim[0] : A.lim[1], b_foot = b_start ? sb : eb;
  A.at((a_end_t + b_foot) / 2, mid);
  const int call = a_start ? (b_start ? 5 : 6) : 7;
  if (overlap_dist(mid, second, tol, call, &foot) > tol) return OPTCRV_OVERLAP_NONE;
  if (a_start) overlap_set(range1, A.lim[0], b_foot);
  else overlap_set(range1, b_foot, A.lim[1]);
  const double a_foot = a_start ? sa : ea;
  if (b_start) overlap_set(range2, B.lim[0], a_foot);
  else overlap_set(range2, a_foot, B.lim[1]);
  return OPTCRV_OVERLAP_PARTIAL;
}

// Compares each pair and trims or drops one of the two, usually the later. Dropped entries become
// 0 during the loops and are closed up at the end, so the array is edited in place and *n shrinks.
void OPTCRV_remove_overlaps_of_curves(double tol, int* n, tag_t* curves) {
  for (int i = 0; i < *n; ++i) {
    for (int j = i + 1; j < *n && curves[i]; ++j) {
      if (!curves[j]) continue;
      int code = OPTCRV_OVERLAP_NONE;
      double r1[2], r2[2];
      // A test that fails counts as no overlap, so both curves stay.
      if (VORN_REPORT_AND_CONTINUE({ code = OPTCRV_ask_do_2_curves_overlap(curves[i], curves[j], tol, r1, r2); }) != 0)
        code = OPTCRV_OVERLAP_NONE;
      if (code == OPTCRV_OVERLAP_PARTIAL) {
        double lim[2] = {0, 0};
        {
          // The extra scope releases this record before j0037 is called on the same curve.
          Curve c(evcrvu(curves[j]));
          if (c) evcrvp(c.get(), lim);
        }
        double keep[2];
        // Keeps the part of the later curve outside the overlap. With limits 0 to 1, an overlap of
        // 0.7 to 1 keeps 0 to 0.7, and one of 0 to 0.3 keeps 0.3 to 1.
        if (std::fabs(r2[0] - lim[0]) > 1e-10) overlap_set(keep, lim[0], r2[0]);
        else overlap_set(keep, r2[1], lim[1]);
        if (!(keep[1] > keep[0])) OPTCRV_RAISE("Invalid trimming values.");
        // Starts as failed, so a caught error and a nonzero return both lead to the curve being
        // dropped.
        int failed = 1;
        if (VORN_REPORT_AND_CONTINUE({ failed = j0037(curves[j], keep); }) != 0) failed = 1;
        if (failed) {
          discard_curve(curves[j]);
          curves[j] = 0;
        }
      } else if (code == OPTCRV_OVERLAP_SECOND_ON_FIRST || code == OPTCRV_OVERLAP_COINCIDENT) {
        discard_curve(curves[j]);
        curves[j] = 0;
      } else if (code == OPTCRV_OVERLAP_FIRST_ON_SECOND) {
        // Here the earlier curve is the redundant one. Setting it to 0 also ends the inner loop,
        // whose condition tests curves[i].
        discard_curve(curves[i]);
        curves[i] = 0;
      }
    }
  }
  // Closes the gaps in order: a, 0, b, 0 becomes a, b, 0, 0 with *n at 2.
  int kept = 0;
  for (int i = 0; i < *n; ++i)
    if (curves[i]) curves[kept++] = curves[i];
  for (int i = kept; i < *n; ++i) curves[i] = 0;
  *n = kept;
}

}  // extern "C"
