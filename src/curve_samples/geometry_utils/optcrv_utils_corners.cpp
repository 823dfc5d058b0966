// Corner detection on samples and on curves lying on sheets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "foundry/holders.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;
using optcrv_utils::pool_copy;

namespace {

// Finds the slots where a sampled curve turns sharply, gives each a convexity flag, picks out
// corners of a wanted kind and recodes breaks that turn out not to be corners. One test decides a
// slot: the one-sided tangents must turn by more than the angle tolerance, and the chords to the
// adjacent slots must confirm it. The collectors run that test over a slot range, with curve
// tangents or with tangents and normal taken on a sheet. The selector filters a collected list,
// and the reset function writes the outcome into the sample's break codes. Flags run through all
// of it: 1 convex, 0 not convex, -1 no decision.
const double kCornerZ[3] = {0.0, 0.0, 1.0};

// A corner list being built: slots and convexity flags.
struct CornerList {
  // Entry k of both vectors describes the same corner, so they must grow together through add.
  std::vector<int> slots, flags;
  void add(int slot, int flag) {
    slots.push_back(slot);
    flags.push_back(flag);
  }
  void publish(int* n, int** s, int** f) const {
    *n = static_cast<int>(slots.size());
    *s = pool_copy(slots);
    *f = pool_copy(flags);
  }
};

// Both pointers are nulled as well, because the selector takes non-null arrays as a list supplied
// by its caller.
void corner_free_pair(int** a, int** b) {
  SM_free(*a);
  SM_free(*b);
  *a = *b = nullptr;
}

bool corner_in(const std::vector<int>& v, int slot) { return std::find(v.begin(), v.end(), slot) != v.end(); }

// The sheet corner test of one slot: sided tangents and the sheet normal
// there, the turn about that normal.
int corner_on_sheet_at(int sheet, tag_t curve_tag, curvsamp_s* s, int slot, const double* tols, int* flag) {
  double point[3], on_sheet[3], normal[3], l[3], r[3], angle, plane_angle, bisector[3];
  // tols[2] is the corner angle in degrees.
  OPTCRV_bisec_turn_ang_on_sheet(sheet, kCornerZ, curve_tag, s->parms[slot], tols, point, on_sheet, normal, l, r,
                                 &angle, &plane_angle, bisector);
  const Vector3 L{l[0], l[1], l[2]}, R{r[0], r[1], r[2]}, N{normal[0], normal[1], normal[2]};
  double a, ca;
  int undecided;
  const int corner = OPTCRV_ask_is_it_really_a_corner(&L, &R, &N, 0, tols[2], slot, s, 1, &a, &ca, flag, &undecided);
  // Callers read -1 as "no corner here"; the seam handling in OPTCRV_ask_corners_of_curve_on_sheet
  // depends on it.
  if (!corner) *flag = -1;
  return corner;
}

// The corners of convexity 0 of a list of the whole sample (mode 1).
void corner_concave_of(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double* tols, int* n, int** slots,
                       int** flags, int* n_concave, int** concave) {
  // The list collected here goes on to the selector as a given one, so a list with entries is not
  // collected twice.
  OPTCRV_ask_corners_on_curve(curve, s, 1, s->first, s->last, tols[2], n, slots, flags);
  if (OPTCRV_ask_corners_of_curve_of_specified_type(0, curve, s, 1, tols, n, slots, flags, n_concave, concave) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_corners_of_curve_of_specified_type failed.");
}

// These values must match the cases of the selection switch. The check runs before the corner
// loop, so an unknown kind fails even for a curve without corners.
bool corner_kind_known(int what) {
  switch (what) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 25: case 50: case 251: case 1251: return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

// Returns 1 for a corner and 0 otherwise. The tangents are tested first; with check_chords the
// chords to the adjacent slots must agree, and their type then replaces the convexity found from
// the tangents. Angles keep the value 180 for a test that was not reached.
int OPTCRV_ask_is_it_really_a_corner(const Vector3* left, const Vector3* right, const Vector3* normal, int mode,
                                     double angle_tol, int slot, curvsamp_s* s, int check_chords, double* angle,
                                     double* chord_angle, int* convexity, int* chord_undecided) {
  *angle = *chord_angle = 180.0;
  *convexity = -1;
  *chord_undecided = 0;
  if (!s) OPTCRV_RAISE("Discrete curve is missing.");
  double n[3] = {0.0, 0.0, 1.0};
  // A missing normal, or one too short to give a direction, is replaced by the z axis.
  if (normal && VEC3_unitize(xyz(*normal), 1e-10, nullptr, n) != 0) copy(kCornerZ, n);
  const double seam_tols[2] = {small_distance(), 0.01};
  const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, seam_tols) != 0;
  // An open curve has no second side at its ends, so they are never corners. On a closed curve the
  // end slots are the seam and are tested like the others.
  if (!periodic && (slot <= s->first || slot >= s->last)) return 0;
  double d1[3], d2[3];
  copy(xyz(*left), d1);
  copy(xyz(*right), d2);
  const int type = ARC_SPLINE_ask_inscribed_angle_and_type(d1, d2, n, mode, angle_tol, angle);
  if (type == -1) return 0;
  *convexity = type == 1 ? 1 : 0;
  if (check_chords) {
    int l = slot, r = slot;
    OPTCRV_curvsamp_ask_adjacent_slots(slot, 1, 1, s, &l, &r);
    difference(xyz(s->points[slot]), xyz(s->points[l]), d1);
    difference(xyz(s->points[r]), xyz(s->points[slot]), d2);
    const int chord_type = ARC_SPLINE_ask_inscribed_angle_and_type(d1, d2, n, 1, angle_tol, chord_angle);
    // The tangents turned but the chords did not, so the corner is rejected; chord_undecided lets
    // the caller tell this case from a plain smooth slot.
    if (chord_type == -1) {
      *convexity = -1;
      *chord_undecided = 1;
      return 0;
    }
    *convexity = chord_type == 1 ? 1 : 0;
  }
  double c[3];
  cross(d1, d2, c);
  // The sign of the turn about n means nothing when the turning axis c is perpendicular to n.
  // Directions (1,0,0) and (0,0,1) give c = (0,-1,0), perpendicular to z, so the convexity is
  // decided again by a test that needs no such sign. Here d1 and d2 are the chords if those were
  // checked, else the tangents.
  if (VEC3_is_perpendicular(n, c, sin_deg(angle_tol))) {
    VEC3_unitize(d1, 1e-10, nullptr, d1);
    VEC3_unitize(d2, 1e-10, nullptr, d2);
    bool parallel = false, in_plane = false;
    double pn[3], dir[3];
    *convexity = OPTCRV_ask_is_corner_convex(angle_tol, angle_tol, n, d1, d2, &parallel, &in_plane, pn, dir);
  }
  return 1;
}

// Collects the corners from start to end. The arrays are published after the whole range is done,
// so an error on the way leaves null outputs. Samples with fewer than three slots give an empty
// list.
void OPTCRV_ask_corners_on_curve(OZ_CURVE_struct_s* curve, curvsamp_s* s, int mode, int start, int end,
                                 double angle_tol, int* n, int** slots, int** convexity) {
  *n = 0;
  *slots = *convexity = nullptr;
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (!curve) OPTCRV_RAISE("The curve geometry is missing.");
  if (slot_count(s) < 3) return;
  // Ten added to the mode asks to leave out slots that already carry a break code: 11 is mode 1
  // with that skip.
  const bool skip_coded = mode >= 10;
  if (skip_coded) mode -= 10;
  const double tols[2] = {0.001, 0.01};
  const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
  if (!in_sample(s, start)) start = s->first;
  if (!in_sample(s, end)) end = s->last;
  // On an open curve a reversed range is just swapped; on a closed one it means a run across the
  // seam.
  if (!periodic && end < start) std::swap(start, end);
  // The first and last slots of a closed curve are the same point, so a full run leaves out the
  // first: with slots 0 to 8, it tests 1 to 8 and meets the seam once.
  if (periodic && start == s->first && end == s->last) start = s->first + 1;
  std::vector<int> order;
  const bool wrapped = start > end;
  if (!wrapped) {
    for (int i = start; i <= end; ++i) order.push_back(i);
  } else {
    // Forward from start across the seam (the closing slot once, as the
    // first) to end.
    for (int i = start; i < s->last; ++i) order.push_back(i);
    // With slots 0 to 8, start 6 and end 2, the order is 6, 7, 0, 1, 2.
    for (int i = s->first; i <= end; ++i) order.push_back(i);
  }
  CornerList list;
  VORN_WITH_SITE({
    for (int slot : order) {
      // This comes before the handling of open ends, so an end slot with a code is left out too.
      if (skip_coded && s->breaks && s->breaks[slot] >= 1) continue;
      double p[3], l[3], r[3], turn, plane_turn, bisector[3], normal[3] = {0.0, 0.0, 1.0};
      OPTCRV_bisec_turn_ang_on_cu(curve, s->parms[slot], p, l, r, &turn, &plane_turn, bisector);
      int test_mode = 1;
      // Mode 1 measures the turn about the normal of the curve's own plane at the corner; other
      // modes keep the z axis.
      if (mode == 1) {
        bool parallel, in_plane;
        OPTCRV_ask_osc_plane_of_curve_at_corner(angle_tol, kCornerZ, l, r, normal, &parallel, &in_plane);
        test_mode = 0;
      }
      const Vector3 L{l[0], l[1], l[2]}, R{r[0], r[1], r[2]}, N{normal[0], normal[1], normal[2]};
      double a, ca;
      int flag, undecided;
      // The ends of an open curve fail the test but are still listed, with flag -1, so users of
      // the list must expect entries that are not corners.
      if (OPTCRV_ask_is_it_really_a_corner(&L, &R, &N, test_mode, angle_tol, slot, s, 1, &a, &ca, &flag,
                                           &undecided))
        list.add(slot, flag);
      else if (!wrapped && !periodic && (slot == s->first || slot == s->last))
        list.add(slot, -1);
    }
  });
  list.publish(n, slots, convexity);
}

// Selects slots by kind from the caller's list, or from one collected here when the count is
// negative or an array is null. A collected list stays with the caller on success and is freed on
// failure, while a given list survives a failure. A missing curve or sample yields an empty
// selection and 0, not an error.
int OPTCRV_ask_corners_of_curve_of_specified_type(int what, OZ_CURVE_struct_s* curve, curvsamp_s* s, int mode,
                                                  const double* tols, int* n, int** slots, int** convexity,
                                                  int* n_selected, int** selected) {
  *n_selected = 0;
  *selected = nullptr;
  if (!curve || !s) return 0;
  const bool given = *n >= 0 && *slots && *convexity;
  ARC_SPLINE_hull_and_gulf_data_of_curve_s hull;
  ARC_SPLINE_init_hull_and_gulf_data(&hull);
  std::vector<int> chosen;
  const int failed = VORN_REPORT_AND_CONTINUE({
    const double flat = OPTCRV_ask_dist_to_detect_flat(curve);
    // Entry 3 only for the kinds that test the turning axis.
    const double perp_sine = what >= 4 ? sin_deg(tols[3]) : 0.0;
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    if (!given) {
      // The collector overwrites both pointers, so an array still held must be freed first.
      corner_free_pair(slots, convexity);
      OPTCRV_ask_corners_on_curve(curve, s, mode, 0, s->last, tols[2], n, slots, convexity);
    }
    if (!corner_kind_known(what)) OPTCRV_RAISE("Unrecognizable setting of the input what_corners_to_extract.");
    const bool wants_hull = what == 2 || what == 3 || what == 25 || what == 50 || what == 251 || what == 1251;
    for (int k = 0; k < *n; ++k) {
      const int slot = (*slots)[k], flag = (*convexity)[k];
      // Open ends carry no real corner, yet kinds defined by a negation, such as 3 or 5, would
      // pick them up.
      if (!periodic && (slot == 0 || slot == s->last)) continue;
      bool extreme = false, perpendicular = false;
      if (wants_hull) {
        // A negative gulf count marks a hull not built yet. It is built at the first corner that
        // needs it and reused for the rest.
        if (hull.n_gulfs < 0) {
          hull.n_gulfs = 0;
          OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, 5.0 * tols[0], 1, &hull.n_hull, &hull.hull, &hull.n_gulfs,
                                                   &hull.gulfs);
        }
        int l = slot, r = slot, found, g1, g2, is_extreme;
        OPTCRV_curvsamp_ask_adjacent_slots(slot, 1, 1, s, &l, &r);
        const double dt[2] = {tols[0], tols[1]};
        ARC_SPLINE_ask_is_part_extreme(s, periodic, &hull, l, r, dt, &found, &g1, &g2, &is_extreme);
        int at;
        // Either test is enough: the part between the two neighbours is extreme, or the slot
        // itself is a hull vertex.
        extreme = is_extreme == 1 || ARC_SPLINE_ask_is_integer_in_array(hull.n_hull, hull.hull, slot, &at) == 1;
      }
      // Perpendicular means that the curve turns out of the xy plane: tangents (1,0,0) and (0,0,1)
      // have the axis (0,-1,0), while (1,0,0) and (0,1,0) have (0,0,1) and do not count.
      if (what >= 4) {
        double lt[3], rt[3], c[3];
        OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[slot], flat, 1, lt, rt);
        cross(lt, rt, c);
        perpendicular = VEC3_is_perpendicular(c, kCornerZ, perp_sine);
      }
      bool take = false;
      switch (what) {
        case 0: take = flag == 0; break;
        case 1: take = flag == 1; break;
        case 2: take = extreme; break;
        case 3: take = !extreme; break;
        case 4: take = perpendicular; break;
        case 5: take = !perpendicular; break;
        case 25: take = extreme && !perpendicular; break;
        case 50: take = !perpendicular && flag == 0; break;
        case 251: take = extreme && !perpendicular && flag == 1; break;
        // For flags 0 and 1 this takes exactly what kind 251 leaves. An extreme, non-perpendicular
        // corner with flag -1 falls to neither.
        case 1251: take = !extreme || perpendicular || flag == 0; break;
      }
      if (take) chosen.push_back(slot);
    }
  }) != 0;
  ARC_SPLINE_free_content_of_hull_and_gulf_data(&hull);
  if (failed) {
    if (!given) {
      corner_free_pair(slots, convexity);
      *n = 0;
    }
    return 1;
  }
  // An empty list goes back as null pointers, even if the caller supplied the arrays.
  if (*n == 0) corner_free_pair(slots, convexity);
  *n_selected = static_cast<int>(chosen.size());
  *selected = pool_copy(chosen);
  return 0;
}

int OPTCRV_ask_corners_of_curve_on_sheet(int sheet, tag_t curve_tag, OZ_CURVE_struct_s* curve, curvsamp_s* s,
                                         const double* tols, int* n_all, int** all, int* n_concave, int** concave) {
  *n_all = *n_concave = 0;
  *all = *concave = nullptr;
  // Without a sheet the curve's own corner search is used. Its list also holds the ends of an open
  // curve, which the sheet search below leaves out.
  if (!sheet) {
    Vorn::PoolArray<int> found, flags, not_convex;
    const int failed = VORN_REPORT_AND_CONTINUE({
      corner_concave_of(curve, s, tols, n_all, found.out(), flags.out(), n_concave, not_convex.out());
    }) != 0;
    if (failed) {
      *n_all = *n_concave = 0;
      return failed;
    }
    *all = found.release();
    *concave = not_convex.release();
    return 0;
  }
  if (!curve_tag) OPTCRV_RAISE("curve is missing.");
  if (!curve) OPTCRV_RAISE("curve geometry is missing.");
  if (!s) OPTCRV_RAISE("curve descretization is missing.");
  // The sample only borrows the curve record. Whoever frees the record must clear this pointer, as
  // OPTCRV_reset_corners_of_curve_on_sheet does.
  if (s->geom) {
    s->geom->curve_tag = curve_tag;
    s->geom->curve = curve;
  }
  std::vector<int> found, not_convex;
  const int failed = VORN_REPORT_AND_CONTINUE({
    int seam = -1;
    if (OPTCRV_curvsamp_is_periodic(s, 0, tols) && s->breaks && s->breaks[s->last] == 0)
      corner_on_sheet_at(sheet, curve_tag, s, s->first, tols, &seam);
    for (int slot = s->first + 1; slot <= s->last; ++slot) {
      // Only slots with break code 0 are candidates; a sample without break codes yields none.
      if (!s->breaks || s->breaks[slot] != 0) continue;
      // The seam was tested at the first slot but is reported once, under the last. An open curve
      // keeps seam at -1, so its last slot is not listed.
      if (slot == s->last) {
        if (seam == -1) continue;
        found.push_back(slot);
        if (seam == 0) not_convex.push_back(slot);
        continue;
      }
      int flag = -1;
      if (corner_on_sheet_at(sheet, curve_tag, s, slot, tols, &flag)) {
        found.push_back(slot);
        if (flag == 0) not_convex.push_back(slot);
      }
    }
  }) != 0;
  if (failed) return 1;
  *n_all = static_cast<int>(found.size());
  *all = pool_copy(found);
  *n_concave = static_cast<int>(not_convex.size());
  *concave = pool_copy(not_convex);
  return 0;
}

// Gives new_code to each slot of break code 0 that the search does not confirm as a corner and,
// with also_type0, to the corners of flag 0 as well. Codes other than 0 are kept, apart from the
// matching of the two seam slots.
int OPTCRV_reset_corners_of_curve_on_sheet(int also_type0, int new_code, const double* tols, tag_t curve_tag,
                                           int sheet, curvsamp_s* s) {
  Vorn::PoolArray<int> all, concave, flags;
  Curve curve;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!curve_tag) OPTCRV_RAISE("tc is missing.");
    if (!s) OPTCRV_RAISE("discrete_tc is not available as expected.");
    curve.reset(evcrvu(curve_tag));
    int n_all = 0, n_concave = 0;
    if (sheet) {
      if (OPTCRV_ask_corners_of_curve_on_sheet(sheet, curve_tag, curve.get(), s, tols, &n_all, all.out(), &n_concave,
                                               concave.out()) != 0)
        OPTCRV_RAISE("The call to failed.");
    } else {
      corner_concave_of(curve.get(), s, tols, &n_all, all.out(), flags.out(), &n_concave, concave.out());
    }
    if (!s->breaks) OPTCRV_RAISE("discrete_tc is not available as expected.");
    const std::vector<int> corners(all.get(), all.get() + n_all), weak(concave.get(), concave.get() + n_concave);
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    bool ends_reset = false, ends_weak = false;
    for (int slot = periodic ? 1 : 0; slot <= s->last; ++slot) {
      // A closed curve starts at slot 1, since the search lists its seam under the last slot; slot
      // 0 is matched to it afterwards.
      if (s->breaks[slot] != 0 || corner_in(corners, slot)) continue;
      s->breaks[slot] = new_code;
      ends_reset = ends_reset || slot == 0 || slot == s->last;
    }
    if (also_type0)
      for (int slot : weak)
        if (s->breaks[slot] == 0) {
          s->breaks[slot] = new_code;
          ends_weak = ends_weak || slot == 0 || slot == s->last;
        }
    if (periodic && ends_reset) s->breaks[0] = s->breaks[s->last];
    if (periodic && ends_weak) {
      // Both seam slots must end with the same code. If only the last was recoded, the first takes
      // its code; otherwise the last follows the first.
      if (s->breaks[0] == 0 && s->breaks[s->last] != 0) s->breaks[0] = s->breaks[s->last];
      else s->breaks[s->last] = s->breaks[0];
    }
  }) != 0;
  // The search may have left the record, freed with the holder, in the sample.
  if (s && s->geom && s->geom->curve == curve.get()) s->geom->curve = nullptr;
  return failed;
}

}  // extern "C"
