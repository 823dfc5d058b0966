// Closure, corners and breaks of a sample.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Decides whether a sampled curve closes on itself, and reads or rewrites the integer break code
// held for each slot. The closure test underlies much of the rest: it compares the first and last
// points, optionally the end derivatives too, and copies the first over the last when they agree,
// so even functions that look like queries can change the sample. Code 0 counts as a corner here,
// and codes below 2 stop the search for a neighbouring break. Turning angles come from the curve's
// sided tangents, or from chords between slots. The last functions work on plain code arrays, with
// entries 0 and n - 1 as the ends.
void check_sample(const curvsamp_s* s, const char* text) {
  if (!s) OPTCRV_RAISE(text);
}

void check_slot(const curvsamp_s* s, int slot) {
  if (!in_sample(s, slot)) OPTCRV_RAISE("The input index value is not within acceptable range.");
}

int closure(curvsamp_s* s, double distance, double angle, int check_tangent) {
  const double tols[2] = {distance, angle};
  return OPTCRV_curvsamp_is_periodic(s, check_tangent, tols);
}

// |angle - 180| of the corner between the curve's sided tangents at t.
double turn_at(OZ_CURVE_struct_s* curve, double t, double dist_3d) {
  // Starting at 180 means a turn of 0 if the angle call leaves the value alone.
  double l[3], r[3], angle = 180.0;
  OPTCRV_eval_left_and_right_tans_of_curve(curve, t, dist_3d, 1, l, r);
  ARC_SPLINE_ask_inscribed_angle_and_type(l, r, nullptr, 0, 0.001, &angle);
  return std::fabs(angle - 180.0);
}

}  // namespace

extern "C" {

// Returns 1 for a closed sample. tols[0] is the distance allowed between the end points; tols[1],
// in degrees, is read only when check_tangent is positive.
int OPTCRV_curvsamp_is_periodic(curvsamp_s* s, int check_tangent, const double* tols) {
  check_sample(s, "Input pointer is null.");
  // Two slots or fewer cannot enclose a loop, even if their points coincide.
  if (slot_count(s) <= 2) return 0;
  if (distance2(s->points[s->first], s->points[s->last]) > tols[0] * tols[0]) return 0;
  // The ends are made identical so that later code can treat them as one point. This stays in
  // force even if the tangent test below then returns 0.
  s->points[s->last] = s->points[s->first];
  if (check_tangent <= 0) return 1;
  if (!s->d1) OPTCRV_RAISE("First derivatives pointer is null.");
  if (!VEC3_is_parallel(xyz(s->d1[s->first]), xyz(s->d1[s->last]), sin_deg(tols[1]))) return 0;
  s->d1[s->last] = s->d1[s->first];
  return 1;
}

// Both parameters must match the curve's own limits in order. With limits 0 and 1, the range 0 to
// 1 gives 1, but 0.5 to 1.5 gives 0 although it is also one period long.
int OPTCRV_is_full_period(OZ_CURVE_struct_s* curve, double t0, double t1) {
  double lim[2];
  if (!curve || !EVC_is_curve_periodic(curve) || !(std::fabs(t1 - t0) > 1e-10) ||
      EVC_ask_curve_limits(curve, lim) != 0)
    return 0;
  return std::fabs(t0 - lim[0]) <= 1e-10 && std::fabs(t1 - lim[1]) <= 1e-10 ? 1 : 0;
}

// Brings the codes of the first and last slots into line and returns whether the sample is closed,
// not whether it has a corner there; that goes to corner_at_closure.
int OPTCRV_curvsamp_end_continuity(const double* tols, curvsamp_s* s, int* corner_at_closure) {
  check_sample(s, "Input pointer is null.");
  *corner_at_closure = 0;
  const int closed = OPTCRV_curvsamp_is_periodic(s, 0, tols);
  // References, so the assignments below write straight into the sample's break array.
  int& a = s->breaks[s->first];
  int& b = s->breaks[s->last];
  if (!closed) {
    a = b = OPTCRV_BREAK_CORNER;
    return 0;
  }
  // On a closed sample the two ends are one point, so a 0 on either end is copied to the other.
  if (a == 0) {
    *corner_at_closure = 1;
    b = 0;
  } else if (b == 0) {
    *corner_at_closure = 1;
    a = 0;
  } else if (s->d1 && dot(xyz(s->d1[s->first]), xyz(s->d1[s->first])) > 1e-20) {
    if (OPTCRV_curvsamp_is_periodic(s, 1, tols)) {
      a = b = OPTCRV_BREAK_SOFT;
    } else {
      *corner_at_closure = 1;
      a = b = OPTCRV_BREAK_CORNER;
    }
  }
  return 1;
}

// Counts interior slots coded 0 and adds one for the closing point if it is a corner. A closed
// square with three interior corners and a 0 at its first slot gives 3 + 1 = 4.
int OPTCRV_curvsamp_has_corners(curvsamp_s* s) {
  check_sample(s, "Input pointer is null.");
  if (s->last < s->first) return 0;
  const double distance = OPTCRV_adjust_dist_tol(0.0);
  int count = 0;
  for (int i = s->first + 1; i < s->last; ++i)
    if (s->breaks[i] == 0) ++count;
  // The ends of an open sample are marked as corners but left out of the count.
  if (!closure(s, distance, 2.4, 0)) {
    s->breaks[s->first] = s->breaks[s->last] = OPTCRV_BREAK_CORNER;
    return count;
  }
  if (s->breaks[s->first] == 0 || s->breaks[s->last] == 0) return count + 1;
  // The check on d1 has to come first, because the closure test raises an error when tangents are
  // requested without derivatives.
  if (s->d1 && dot(xyz(s->d1[s->first]), xyz(s->d1[s->first])) > 1e-20 && !closure(s, distance, 2.4, 1))
    return count + 1;
  return count;
}

// Finds the nearest slots coded 0 on both sides of a slot, and the chord lengths to them.
// ends_used is 0 if both were found, 1 if the left fell back to the first slot, 2 if the right
// fell back to the last, and 12 for both.
void OPTCRV_curvsamp_adj_corners(curvsamp_s* s, Point3* point, double tol, int* slot, int* left, double* left_length,
                                 int* right, double* right_length, int* ends_used) {
  check_sample(s, "Tangency curve discretization is missing.");
  *left = *right = -1;
  *left_length = *right_length = 0.0;
  *ends_used = 0;
  // A negative slot asks for the slot to be found from the point; the slot chosen is written back
  // to the caller.
  int a = *slot;
  if (a >= 0) {
    if (!in_sample(s, a)) OPTCRV_RAISE("Ivalid index was input.");
  } else {
    if (!point) OPTCRV_RAISE("Neither point nor valid index were input.");
    double t;
    int between;
    OPTCRV_curvsamp_place_xyz_pt(point, tol, s, &t, &between, &a);
    // Between two slots, the one nearer in parameter wins: for t = 0.7 between parameters 0 and 1
    // the upper slot is taken.
    if (between && std::fabs(s->parms[a + 1] - t) < std::fabs(t - s->parms[a])) ++a;
    *slot = a;
  }
  const bool closed = closure(s, tol, 2.4, 0) != 0;
  auto search = [&](int from, int to, int step) {
    for (int i = from; step < 0 ? i >= to : i <= to; i += step)
      if (s->breaks[i] == 0) return i;
    return -1;
  };
  int l = search(a - 1, s->first, -1);
  // The search goes on across the closing point. It starts at last - 1, since last repeats the
  // first slot just examined, and stops before a so that a is not its own neighbour.
  if (l < 0 && closed) l = search(s->last - 1, a + 1, -1);
  if (l < 0) {
    l = s->first;
    *ends_used = 1;
  }
  int r = search(a + 1, s->last, 1);
  if (r < 0 && closed) r = search(s->first + 1, a - 1, 1);
  if (r < 0) {
    r = s->last;
    *ends_used = *ends_used == 1 ? 12 : 2;
  }
  *left = l;
  *right = r;
  // If l came from beyond the closing point it is greater than a, and the length routine then sums
  // l to last plus first to a.
  OPTCRV_curvsamp_ccl(l, a, s, left_length);
  OPTCRV_curvsamp_ccl(a, r, s, right_length);
}

// Looks left for 'l' and right for any other dir, without crossing the closing point. If no code
// below 2 turns up, the end slot is returned with whatever code it has; starting at that end
// returns the slot itself.
void OPTCRV_curvsamp_ask_adjacent_break(curvsamp_s* s, char dir, int slot, int* break_slot, int* code) {
  check_sample(s, "The curve descretization is missing.");
  check_slot(s, slot);
  int b = slot;
  if (dir == 'l') {
    for (int i = slot - 1; i >= s->first; --i) {
      b = i;
      if (s->breaks[i] < 2) break;
    }
  } else {
    for (int i = slot + 1; i <= s->last; ++i) {
      b = i;
      if (s->breaks[i] < 2) break;
    }
  }
  *break_slot = b;
  *code = s->breaks[b];
}

// Both limits are included. If i1 is greater than i2 the range runs over the closing point.
void OPTCRV_curvsamp_ask_for_breaks_in_range(curvsamp_s* s, int kind, int i1, int i2, int* count) {
  check_sample(s, "The curve descretization is missing.");
  if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("An input index value is not within acceptable range.");
  int n = 0;
  auto visit = [&](int from, int to) {
    for (int i = from; i <= to; ++i)
      if (kind_selects(kind, s->breaks[i])) ++n;
  };
  if (i1 <= i2) {
    visit(i1, i2);
  } else {
    visit(i1, s->last);
    // first is skipped because it is the same point as last. With slots 0 to 10, the range 8 to 2
    // visits 8, 9, 10, 1 and 2.
    visit(s->first + 1, i2);
  }
  *count = n;
}

bool OPTCRV_curvsamp_ask_is_slot_a_corner(OZ_CURVE_struct_s* curve, const Vector3* normal, const double* tols,
                                          curvsamp_s* s, int slot) {
  check_sample(s, "The curve discretization is missing.");
  check_slot(s, slot);
  const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
  const bool end = slot == s->first || slot == s->last;
  // The ends of an open sample have a direction on one side only, so they cannot be corners.
  if (end && !closed) return false;
  double L[3], R[3];
  if (!end) {
    if (curve) {
      OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[slot], OPTCRV_ask_dist_to_detect_flat(curve), 1, L, R);
    } else {
      // Without a curve, the chords into and out of the slot stand in for the tangents.
      difference(xyz(s->points[slot]), xyz(s->points[slot - 1]), L);
      difference(xyz(s->points[slot + 1]), xyz(s->points[slot]), R);
    }
  } else if (curve) {
    double e[6];
    // At the closing point the curve arrives at the last parameter and leaves at the first, hence
    // this order. The evaluation puts the point in e[0..2] and the derivative in e[3..5].
    if (evcrve(curve, 1, s->parms[s->last], e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    copy(e + 3, L);
    if (evcrve(curve, 1, s->parms[s->first], e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    copy(e + 3, R);
  } else {
    difference(xyz(s->points[s->last]), xyz(s->points[s->last - 1]), L);
    difference(xyz(s->points[s->first + 1]), xyz(s->points[s->first]), R);
  }
  VEC3_unitize(L, 1e-10, nullptr, L);
  VEC3_unitize(R, 1e-10, nullptr, R);
  double n[3];
  if (normal) {
    copy(xyz(*normal), n);
  } else {
    // Nearly parallel directions give no usable cross product for a normal, so they are reported
    // as no corner before it is formed.
    if (VEC3_is_parallel(L, R, sin_deg(std::min(tols[1], 0.001)))) return false;
    cross(L, R, n);
    VEC3_unitize(n, 1e-10, nullptr, n);
  }
  double angle;
  return ARC_SPLINE_ask_inscribed_angle_and_type(L, R, n, 0, tols[OPTCRV_CORNER_TURN], &angle) != -1;
}

// Tells whether a corner has another corner closer than near_length that turns at least as much.
bool OPTCRV_curvsamp_is_weaker_double_corner(OZ_CURVE_struct_s* curve, double near_length, double dist_3d, int slot,
                                             curvsamp_s* s) {
  check_sample(s, "The curve discretization is missing.");
  if (!(slot > s->first && slot < s->last - 1) || s->breaks[slot] != 0) return false;
  const bool left_corner = s->breaks[slot - 1] == 0, right_corner = s->breaks[slot + 1] == 0;
  if (!left_corner && !right_corner) return false;
  const double g = turn_at(curve, s->parms[slot], dist_3d);
  auto weaker_than = [&](int other) {
    const double h = turn_at(curve, s->parms[other], dist_3d);
    // At least one turn must exceed 15 degrees. Turns of 10 and 40 make the first one weaker,
    // while 10 and 12 leave both in place.
    return (g > 15.0 || h > 15.0) && g <= h;
  };
  if (left_corner && distance(s->points[slot], s->points[slot - 1]) < near_length && weaker_than(slot - 1)) return true;
  return right_corner && distance(s->points[slot], s->points[slot + 1]) < near_length && weaker_than(slot + 1);
}

// Demotes code 1 to 2 at slots that do not end a straight. A negative count asks for the list of
// straights to be computed here; otherwise the caller's list is used and left alone.
int OPTCRV_curvsamp_remove_c1_pts_not_ends_of_strts(const double* tols, tag_t curve_tag, curvsamp_s* s,
                                                    int keep_list, int* count, int** straight_slots) {
  Vorn::PoolArray<int> computed;
  bool made_here = false;
  int n = *count;
  const int rc = VORN_REPORT_AND_CONTINUE({
    check_sample(s, "The curve descretization is missing.");
    if (n < 0) {
      Curve curve(evcrvu(curve_tag));
      const double straight_tols[3] = {tols[0], tols[1], 15.0};
      double longest = 0.0;
      int index = -1, failed = 0;
      ARC_SPLINE_ask_straights_from_breaks(straight_tols, curve.get(), s, &n, computed.out(), &longest, &index,
                                           &failed);
      // Set before the failure check, so that an error raised there still clears the caller's
      // count and pointer below.
      made_here = true;
      if (failed) OPTCRV_RAISE("The call to ARC_SPLINE_ask_straights_from_breaks failed.");
    }
    const int* list = made_here ? computed.get() : *straight_slots;
    for (int i = 0; i <= s->last; ++i) {
      if (s->breaks[i] != 1) continue;
      int at;
      // The list holds two slots per straight, hence 2 * n entries. With no straights, all slots
      // coded 1 become 2.
      if (n <= 0 || !ARC_SPLINE_ask_is_integer_in_array(2 * n, list, i, &at)) s->breaks[i] = 2;
    }
  }) != 0;
  if (made_here) {
    // The caller takes ownership of the list only on success with keep_list set; otherwise the
    // outputs are zeroed.
    if (keep_list && rc == 0) {
      *count = n;
      *straight_slots = computed.release();
    } else {
      *count = 0;
      *straight_slots = nullptr;
    }
  }
  return rc;
}

int OPTCRV_curvsamp_ask_num_of_interior_breaks(int n, const int* codes, int kind) {
  if (!codes || n < 3) return 0;
  int count = 0;
  for (int i = 1; i <= n - 2; ++i)
    if (kind_selects(kind, codes[i])) ++count;
  return count;
}

void OPTCRV_curvsamp_extract_interior_breaks_3d_pts(int n, const Point3* points, const int* codes, int kind,
                                                    int* count, Point3** break_points) {
  *count = 0;
  *break_points = nullptr;
  if (!points || !codes || n < 3) return;
  // Counting first fixes the size of the array. The filling loop uses the same bounds and test, so
  // k must end equal to m.
  const int m = OPTCRV_curvsamp_ask_num_of_interior_breaks(n, codes, kind);
  if (m == 0) return;
  Vorn::PoolArray<Point3> out(static_cast<Point3*>(SM_alloc(sizeof(Point3) * (m + 2))));
  int k = 0;
  for (int i = 1; i <= n - 2; ++i)
    if (kind_selects(kind, codes[i])) out[k++] = points[i];
  if (k != m) OPTCRV_RAISE("The counting of the break points was wrong.");
  *count = m;
  *break_points = out.release();
}

void OPTCRV_curvsamp_ask_break_slots_with_ends(int n, const int* codes, int kind, int* count, int** slots) {
  *count = 0;
  *slots = nullptr;
  if (!codes || n < 1) return;
  const int m = OPTCRV_curvsamp_ask_num_of_interior_breaks(n, codes, kind);
  // A single entry is both ends at once and is listed once. With n = 5 and only entry 2 selected,
  // the result is 0, 2, 4.
  const int total = n > 1 ? m + 2 : 1;
  Vorn::PoolArray<int> out(static_cast<int*>(SM_alloc(sizeof(int) * total)));
  int k = 0;
  out[k++] = 0;
  for (int i = 1; i <= n - 2; ++i)
    if (kind_selects(kind, codes[i])) out[k++] = i;
  if (n > 1) out[k++] = n - 1;
  if (k != total) OPTCRV_RAISE("The counting of the break points was wrong.");
  *count = total;
  *slots = out.release();
}

}  // extern "C"
