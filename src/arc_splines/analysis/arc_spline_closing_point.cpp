// The closing point of a closed curve moved to an extreme point: a corner
// on its hull, a point of extreme curvature, or the middle of a straight or
// of the longest part on the hull.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_closing.h"
#include "arc_splines/arc_spline_curves.h"
#include "arc_splines/arc_spline_extreme.h"
#include "arc_splines/arc_spline_osc.h"
#include "arc_splines/analysis/arc_spline_projection.h"
#include "arc_splines/arc_spline_internal.h"
#include "docshape/gen_vxtpad.h"
#include "docutil/bcurve_entity.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "reckon/entity.h"
#include "vxengine/vx_owners.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Stands in for the reference direction when the caller gives none of unit length, and serves as
// both normal and projection direction of the plane z = 0 in the projected searches.
const double kClosingZ[3] = {0.0, 0.0, 1.0};

// Decides whether a slot range may run across the closing point. The corner search and the closing
// point move return without a result when it is false, while the curvature search uses it to
// choose between a wrapped and an ordered range.
bool closing_periodic(curvsamp_s* s) {
  const double tols[2] = {match_tol(), 0.001};
  return OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
}

}  // namespace

extern "C" {

// Picks one corner among those not strictly inside a gulf. Request 0 keeps the slot with the
// smallest angle, request 1 the slot whose two tangents span a plane with its normal nearest to
// the reference, in either sense. The result stays -1 when the sample is not periodic or no corner
// qualifies, so callers must test for a negative slot as well as for a raised error.
void ARC_SPLINE_ask_extreme_corner(int request, tag_t curve, curvsamp_s* s, const double* reference,
                                   const double* tols, int* n_hull, int** hull, int* n_gulfs, int** gulfs,
                                   int* corner) {
  *corner = -1;
  if (!curve) ARCSPL_RAISE(kDiscrete, "The curve is missing.");
  if (!s) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  if (!closing_periodic(s)) return;
  VORN_WITH_SITE({
    Curve rec(evcrvu(curve));
    if (!rec) ARCSPL_RAISE(kDiscrete, "The curve is missing.");
    int n = 0;
    Vorn::PoolArray<int> slots, types;
    OPTCRV_ask_corners_on_curve(rec.get(), s, 1, s->first, s->last, tols[2], &n, slots.out(), types.out());
    if (n >= 1 && *n_hull == 0) {
      // The hull is made on demand, when there are corners to judge and the caller's hull count is
      // 0. The old arrays are released here and the new ones go back through the same pointers, so
      // a caller must not keep another copy of the old addresses.
      SM_free(*hull);
      SM_free(*gulfs);
      *hull = nullptr;
      *gulfs = nullptr;
      *n_gulfs = 0;
      // The hull is built at five times the distance tolerance: tols[0] = 0.01 gives 0.05.
      OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, 5.0 * tols[0], 1, n_hull, hull, n_gulfs, gulfs);
    }
    if (request != 0 && request != 1) ARCSPL_RAISE(kDiscrete, "The input value of output_request is not recognizable.");
    double ref[3];
    if (reference && std::fabs(length(reference) - 1.0) <= 1e-10)
      copy(reference, ref);
    else
      copy(kClosingZ, ref);
    double best = request == 0 ? 1e300 : -1.0;
    for (int k = 0; k < n; ++k) {
      // Corners of any other type do not compete, even when they lie on the hull.
      if (types[k] != 1) continue;
      const int slot = slots[k];
      int found[2], nested = 0, ends = 0;
      // The two counts are compared because a slot that bounds a gulf still lies on the hull. A
      // slot that ends one gulf and lies in no other gives 1 against 1 and stays; a slot in the
      // middle of a gulf gives 1 against 0 and is dropped.
      const int holding = ARC_SPLINE_ask_gulfs_of_slot(s, std::max(*n_gulfs, 0), *gulfs, slot, found, &nested, &ends);
      if (holding > ends) continue;  // strictly inside a gulf
      double point[3], left[3], right[3], angle = 0.0, plane_angle = 0.0, bisector[3];
      OPTCRV_bisec_turn_ang_on_cu(rec.get(), s->parms[slot], point, left, right, &angle, &plane_angle, bisector);
      if (request == 0) {
        // The strict comparison keeps the first of several corners with equal angles.
        if (angle < best) {
          best = angle;
          *corner = slot;
        }
      } else {
        double normal[3];
        cross(left, right, normal);
        // Left and right tangents that are almost parallel span no plane, so there is no normal to
        // compare and the corner is passed over.
        if (VEC3_unitize(normal, 1e-10, nullptr, normal) != 0) continue;
        const double value = std::fabs(dot(normal, ref));
        // Equality counts here, so the last of several equal corners wins, unlike in request 0.
        // Starting from -1 lets even a normal at right angles to the reference, with value 0, be
        // chosen.
        if (value >= best) {
          best = value;
          *corner = slot;
        }
        // The product of two unit vectors cannot exceed 1 in size, so once this value is reached
        // no later corner can improve on it.
        if (std::fabs(best - 1.0) <= 1e-10) break;
      }
    }
  });
}

// Walks the slots from first to last and keeps one by signed curvature. Criterion 1 rejects values
// above the flatness tolerance and keeps the smallest size; criterion 2 rejects values below its
// negative and keeps the largest size. A run of acceptable slots noted on the way can then replace
// that slot by its middle. Errors come back as a nonzero status, and a slot of -1 with status 0
// means that nothing qualified.
void ARC_SPLINE_ask_min_curvature_of_curve_part(const double* tols, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                                curvsamp_s* s, int project, int criterion, int stop_at_corner,
                                                tag_t plane, void* projection, int first, int last, int* slot,
                                                int* corner, double centre[3], double centre_vector[3],
                                                double* curvature, int* status) {
  *slot = -1;
  *corner = 0;
  std::fill_n(centre, 3, 0.0);
  std::fill_n(centre_vector, 3, 0.0);
  *curvature = criterion == 2 ? 0.0 : -1e19;
  // A plane z = 0 and a projection record made here for a projected search.
  Vorn::ScratchEntity made_sheet;
  // Both holders stand outside the guarded block, so what they own lives through the whole search
  // and is released on the error path too.
  Vorn::PoolArray<OPTCRV_proj_curve_s> made_record;
  *status = VORN_REPORT_AND_CONTINUE({
    if (!curve || !s) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
    if (criterion != 1 && criterion != 2) ARCSPL_RAISE(kDiscrete, "Invalid input value for criterion_flag.");
    tag_t sheet = plane;
    void* record = projection;
    if (project) {
      // A plane or record handed in by the caller is used as it is and stays the caller's. Only a
      // missing one is made here, and the holder then owns it.
      if (sheet == 0) {
        made_sheet.reset(projection_sheet(s, nullptr, kClosingZ));
        sheet = static_cast<tag_t>(made_sheet.get());
      }
      if (!record) {
        made_record.reset(OPTCRV_fillin_proj_curve(2, 1, static_cast<int>(sheet), curve_tag, nullptr, s->parms[first],
                                                   kClosingZ, nullptr, tols));
        record = made_record.get();
      }
    }
    const double f = OPTCRV_ask_flatness_tol_from_cu(curve, 10.0), flat_dist = OPTCRV_ask_dist_to_detect_flat(curve);
    auto signed_at = [&](int i, double* v, double c[3], double cv[3], bool* perpendicular, bool* parallel) {
      EVM_curv_eval_data_s eval;
      double normal[3];
      int st = 0;
      ARC_SPLINE_ask_signed_curvature_of_curve(tols, curve_tag, curve, s, project, nullptr, kClosingZ,
                                               project ? &sheet : nullptr, project ? &record : nullptr, s->parms[i],
                                               &eval, c, normal, cv, v, perpendicular, parallel, &st);
      // The failure is raised so that the guarded block around the search turns it into this
      // function's own status.
      if (st != 0) ARCSPL_RAISE(kDiscrete, "The 1st call to ARC_SPLINE_ask_signed_curvature_of_curve failed.");
    };
    const int count = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, first, last);
    int run_start = -1, run_end = -1, run_len = 0, cand_start = -1, cand_end = -1;
    bool stopped = false;
    auto end_run = [&]() {
      // Both ends and the length are cleared together, since a negative start is what tells the
      // next acceptable slot to open a new run.
      run_start = run_end = -1;
      run_len = 0;
    };
    for (int k = 0, i = first; k < count; ++k) {
      double left[3], right[3], angle = 0.0;
      OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[i], flat_dist, 1, left, right);
      const int kind = ARC_SPLINE_ask_bisector_of_inscribed_angle(left, right, xyz(s->points[i]), nullptr, 15.0,
                                                                 nullptr, &angle);
      // With stop_at_corner set, the first corner on the way ends the search at once, whatever
      // slot was best so far. The centre and curvature outputs are not computed for the corner.
      if (kind == 1 && stop_at_corner) {
        *corner = 1;
        *slot = i;
        // Keeps the refinement after the loop from replacing the corner by the middle of an
        // earlier run.
        stopped = true;
        break;
      }
      // Curvature is measured at slots of kind -1 alone. Any other kind interrupts the run, so a
      // run has no break in its tangents.
      if (kind != -1) {
        end_run();
      } else {
        double v = 0.0, c[3], cv[3];
        bool perpendicular = false, parallel = false;
        signed_at(i, &v, c, cv, &perpendicular, &parallel);
        auto take = [&]() {
          *slot = i;
          copy(c, centre);
          copy(cv, centre_vector);
          *curvature = v;
        };
        auto extend = [&]() {
          if (run_start < 0) run_start = i;
          run_end = i;
          ++run_len;
        };
        // Such a slot gives no curvature to compare, so it can neither be chosen nor be part of a
        // run.
        if (perpendicular || parallel) {
          end_run();
        } else if (criterion == 1) {
          if (v > f) {
            end_run();
          } else {
            // The start value of -1e19 is larger in size than any ordinary curvature, so the first
            // slot that gets here is taken.
            if (std::fabs(v) < std::fabs(*curvature)) take();
            if (std::fabs(v) <= f) {
              extend();
            } else {
              // A flat run becomes the candidate when a slot below -f follows it, and a single
              // flat slot is too short to count. With f = 0.01, the values 0.005, 0.002 and -0.3
              // make a run of two slots, and the third value promotes it.
              if (run_len > 1) cand_start = run_start, cand_end = run_end;
              end_run();
            }
          }
        } else {
          if (v < -f) {
            end_run();
          } else {
            // The start value is 0 here and equality counts, so even zero curvature is accepted
            // and the later of two equal slots wins.
            if (std::fabs(v) >= std::fabs(*curvature)) take();
            extend();
            // Every accepted slot extends the run under this criterion, flat or not, and the
            // candidate is updated as the run grows. The latest run of at least two slots is
            // therefore the one left at the end.
            if (run_len > 1) cand_start = run_start, cand_end = run_end;
          }
        }
      }
      // Stepping through the neighbour call, with the loop bounded by a slot count, lets a range
      // with first greater than last pass over the closing point. Comparing i with last would end
      // such a range at once.
      int previous = i, next = i;
      OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, s, &previous, &next);
      i = next;
    }
    if (!stopped && cand_start > 0 && cand_end != cand_start) {
      const int span = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, cand_start, cand_end);
      if (span > 2) {
        const int lastslot = s->last;
        // A run with its start behind its end wraps round the closing point, so the last slot
        // number is added before halving. With a last slot of 100, a run from 90 to 20 gives (100
        // + 90 + 20) / 2 = 105, which the next line brings back to 5.
        int middle = cand_start <= cand_end ? (cand_start + cand_end) / 2 : (lastslot + cand_start + cand_end) / 2;
        if (middle > lastslot) middle -= lastslot;
        double v = 0.0, c[3], cv[3];
        bool perpendicular = false, parallel = false;
        // The stored centre and curvature belong to the best single slot, so they are measured
        // again at the middle to keep all outputs about the same slot.
        signed_at(middle, &v, c, cv, &perpendicular, &parallel);
        *slot = middle;
        copy(c, centre);
        copy(cv, centre_vector);
        *curvature = v;
      }
    }
  }) != 0;
}

// Tries its choices in a fixed order and stops at the first that succeeds: an extreme corner if
// corner_flag is set, the middle of a straight if straights is set, the gulfs if mode is 2, and
// last the stretches of hull between the gulfs. The first two give a slot without centre or
// curvature, which keep their start values.
void ARC_SPLINE_ask_min_curvature_of_curve(const double* tols, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                           curvsamp_s* s, int project, int straights, int mode, int corner_flag,
                                           int n_hull, int* hull, int n_gulfs, int* gulfs, int* slot, int* corner,
                                           double centre[3], double centre_vector[3], double* curvature,
                                           int* status) {
  *slot = -1;
  *corner = 0;
  std::fill_n(centre, 3, 0.0);
  std::fill_n(centre_vector, 3, 0.0);
  *curvature = -1e19;
  // The section plane z = 0 and the projection record of a projected search.
  Vorn::ScratchEntity sheet;
  Vorn::PoolArray<OPTCRV_proj_curve_s> record;
  *status = VORN_REPORT_AND_CONTINUE({
    Curve loaded;
    if (!curve) {
      // A curve loaded here belongs to the local holder, while one passed in stays with the
      // caller.
      loaded.reset(evcrvu(curve_tag));
      curve = loaded.get();
    }
    if (!curve || !s) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
    if (corner_flag) {
      int nh = n_hull, ng = n_gulfs;
      int* h = hull;
      int* g = gulfs;
      int found = -1;
      // A hull computed here is freed here.
      Vorn::PoolArray<int> own_hull, own_gulfs;
      ARC_SPLINE_ask_extreme_corner(0, curve_tag, s, nullptr, tols, &nh, &h, &ng, &g, &found);
      if (h != hull) own_hull.reset(h);
      if (g != gulfs) own_gulfs.reset(g);
      if (found >= 0) {
        *slot = found;
        *corner = 1;
        return;
      }
    }
    if (project) {
      // One plane, trimmed to the box of the sample, and one record are made for the whole search.
      // They are passed to each range below, which would otherwise build its own pair.
      double box[6];
      projection_box(s, box);
      const double origin[3] = {0, 0, 0}, x_direction[3] = {1, 0, 0}, no_values[2] = {0, 0};
      int body = 0;
      OPTCRV_create_trim_kv_plane(origin, kClosingZ, x_direction, box, 0, no_values, 0.0, &body);
      sheet.reset(body);
      record.reset(OPTCRV_fillin_proj_curve(2, 1, sheet.get(), curve_tag, nullptr, s->parms[s->first], kClosingZ,
                                            nullptr, tols));
    }
    if (straights) {
      int count = 0, index = -1, failed = 0;
      Vorn::PoolArray<int> pairs;
      double longest = 0.0;
      ARC_SPLINE_ask_straights_from_breaks(tols, curve, s, &count, pairs.out(), &longest, &index, &failed);
      if (failed) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_straights_from_breaks failed.");
      // The pairs hold a start and an end slot for each straight. With pairs 3, 9, 20, 31 and
      // index 1 the chosen slot is (20 + 31) / 2 = 25.
      if (count > 0 && index >= 0) {
        *slot = (pairs[2 * index] + pairs[2 * index + 1]) / 2;
        return;
      }
    }
    auto range = [&](int criterion, int a, int b, int* got, int* got_corner, double c[3], double cv[3], double* v) {
      int st = 0;
      ARC_SPLINE_ask_min_curvature_of_curve_part(tols, curve_tag, curve, s, project, criterion, corner_flag,
                                                 static_cast<tag_t>(sheet.get()), record.get(), a, b, got, got_corner,
                                                 c, cv, v, &st);
      if (st != 0) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_min_curvature_of_curve_part failed.");
    };
    auto take = [&](int got, int got_corner, const double* c, const double* cv, double v) {
      *slot = got;
      *corner = got_corner;
      copy(c, centre);
      copy(cv, centre_vector);
      *curvature = v;
    };
    const int g = std::max(n_gulfs, 0);
    if (g == 0 || !gulfs) {
      int got = -1, got_corner = 0;
      double c[3], cv[3], v = 0.0;
      // Without gulfs there is nothing to divide, so the whole sample is searched for its smallest
      // curvature.
      range(1, s->first, s->last, &got, &got_corner, c, cv, &v);
      if (got >= 0) take(got, got_corner, c, cv, v);
      return;
    }
    bool gulf_found = false;
    if (mode == 2) {
      for (int k = 0; k < g; ++k) {
        int got = -1, got_corner = 0;
        double c[3], cv[3], v = 0.0;
        range(2, gulfs[2 * k], gulfs[2 * k + 1], &got, &got_corner, c, cv, &v);
        // A gulf without an acceptable slot leaves the choice of an earlier gulf in place.
        if (got < 0) continue;
        take(got, got_corner, c, cv, v);
        gulf_found = true;
        if (!corner_flag && got_corner) break;
      }
    }
    if (gulf_found) return;
    const bool periodic = closing_periodic(s);
    auto hull_part = [&](int a, int b) {
      int got = -1, got_corner = 0;
      double c[3], cv[3], v = 0.0;
      range(1, a, b, &got, &got_corner, c, cv, &v);
      // The stretches compete by size of curvature. The first result is taken unconditionally,
      // because the curvature output means nothing while the slot is still -1.
      if (got >= 0 && (*slot < 0 || std::fabs(v) < std::fabs(*curvature))) take(got, got_corner, c, cv, v);
    };
    if (periodic) {
      // On a periodic sample the hull stretch between the last gulf and the first runs across the
      // closing point, so the start may be greater than the end and must not be reordered. Gulfs
      // 10 to 20 and 40 to 55 give the range 55 to 10 here and 20 to 40 in the loop below.
      hull_part(gulfs[2 * (g - 1) + 1], gulfs[0]);
    } else {
      // Without periodicity a range must not wrap, so the two slots are put in ascending order.
      hull_part(std::min(gulfs[0], gulfs[2 * (g - 1) + 1]), std::max(gulfs[0], gulfs[2 * (g - 1) + 1]));
    }
    for (int k = 0; k + 1 < g && !(*corner && !corner_flag); ++k) {
      const int a = gulfs[2 * k + 1], b = gulfs[2 * (k + 1)];
      hull_part(std::min(a, b), std::max(a, b));
    }
  }) != 0;
}

// Works in two steps: it chooses a slot of the sample, then cuts the curve at that slot's
// parameter and joins the pieces the other way round. The flag moved is set last, so it stays 0
// when the curve is not periodic, when the closing point is already well placed, or when a step
// fails. The sample is not rebuilt, so after a move its slots still start at the old closing
// point.
void ARC_SPLINE_make_closing_pt_an_extreme_pt(tag_t* curve, curvsamp_s* s, int use_corners, const double tols[2],
                                              int* moved) {
  *moved = 0;
  if (!curve || !*curve) ARCSPL_RAISE(kDiscrete, "The curve is missing.");
  if (!s) ARCSPL_RAISE(kDiscrete, "The discrete curve is missing.");
  const double d = match_tol();
  if (!closing_periodic(s)) return;
  const double t0 = tols[0], t1 = tols[1];
  // The searches get tolerances of their own. Of the caller's two values, the first serves the
  // hull and the corner distances and the second the final join.
  const double search_tols[3] = {d, 0.5, 15.0};
  double q = 0.0;
  bool move = false;
  VORN_WITH_SITE({
    Curve rec(evcrvu(*curve));
    if (!rec) ARCSPL_RAISE(kDiscrete, "The curve is missing.");
    const bool ccw = OPTCRV_ask_is_curve_tag_ccw(*curve, 0, 1) != 0;
    ARC_SPLINE_hull_and_gulf_data_of_curve_s hg;
    ARC_SPLINE_init_hull_and_gulf_data(&hg);
    struct HullFree {
      // Holding a reference matters, because later calls may replace the arrays in hg; the
      // destructor then releases whatever is there at the end, also after an error.
      ARC_SPLINE_hull_and_gulf_data_of_curve_s& h;
      ~HullFree() { ARC_SPLINE_free_content_of_hull_and_gulf_data(&h); }
    } hull_free{hg};
    hg.n_gulfs = 0;
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, t0, 1, &hg.n_hull, &hg.hull, &hg.n_gulfs, &hg.gulfs);
    int found[2], nested = 0, ends = 0;
    const bool outside = hg.n_gulfs <= 0 ||
                         ARC_SPLINE_ask_gulfs_of_slot(s, hg.n_gulfs, hg.gulfs, 0, found, &nested, &ends) == 0;
    int part[2] = {0, s->last};
    OPTCRV_curvsamp_longest_extreme_part(s, t0, &hg.n_gulfs, &hg.gulfs, part);
    const int s0 = part[0], s1 = part[1], last = s->last;
    int k = -1;
    bool decided = false;
    auto extreme_corner = [&]() {
      int c = -1;
      ARC_SPLINE_ask_extreme_corner(0, *curve, s, nullptr, search_tols, &hg.n_hull, &hg.hull, &hg.n_gulfs, &hg.gulfs,
                                    &c);
      // A slot of -1 passes this test on purpose: it means that there is no corner, and the caller
      // goes on to its next choice.
      if (c > last) ARCSPL_RAISE(kDiscrete, "There was no extreme point found.");
      return c;
    };
    if (!ccw) {
      // A curve that does not run counter-clockwise gets a curvature search after the corner test.
      // That search looks for straights first and enters the gulfs when there are any.
      if (use_corners) k = extreme_corner();
      if (k < 0) {
        int slot = -1, corner = 0, status = 0;
        double centre[3], cv[3], v = 0.0;
        ARC_SPLINE_ask_min_curvature_of_curve(search_tols, *curve, rec.get(), s, 0, 1, hg.n_gulfs > 0 ? 2 : 1, 0,
                                              hg.n_hull, hg.hull, hg.n_gulfs, hg.gulfs, &slot, &corner, centre, cv,
                                              &v, &status);
        if (status) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_min_curvature_of_curve failed.");
        k = slot;
      }
    }
    if (k < 0 && use_corners) {
      k = extreme_corner();
      if (k < 0) {
        // No corner was found, but slot 0 lies in no gulf, so the present closing point is good
        // enough and stays.
        if (outside) {
          decided = true;
        } else {
          // A part that wraps round the closing point takes slot 0 as its middle, which later
          // counts as no move.
          int m = s1 < s0 ? 0 : (s0 + s1) / 2;
          if (m > last) ARCSPL_RAISE(kDiscrete, "There was no extreme point found.");
          if (s0 <= s1) {
            int at = m, left = -1, right = -1, kind = -1;
            double ll = 0.0, rl = 0.0;
            OPTCRV_curvsamp_adj_corners(s, nullptr, t0, &at, &left, &ll, &right, &rl, &kind);
            // A neighbouring corner counts only inside the part. For kind 0 with part 10 to 30,
            // middle 20 and corners at 12 and 35, the right one falls outside and 12 is chosen; if
            // both were inside, the smaller length would decide, with the left one winning a tie.
            const bool lin = left >= s0 && left <= s1, rin = right >= s0 && right <= s1;
            if (kind == 0)
              m = lin && !rin ? left : (rin && !lin ? right : (lin && rin ? (ll <= rl ? left : right) : m));
            else if (kind == 1)
              m = rin ? right : m;
            else if (kind == 2)
              m = lin ? left : m;
          }
          k = m;
        }
      }
    } else if (k < 0) {
      // A part running across the closing point has its middle there.
      auto middle = [&](int a, int b) { return b < a ? 0 : (a + b) / 2; };
      // So short a part has too few inner slots to be worth dividing at corners.
      if (OPTCRV_curvsamp_ask_num_of_slots_in_range(s, s0, s1) < 4) {
        k = middle(s0, s1);
      } else {
        int in0 = s0, in1 = s1, dummy = 0;
        // The range is drawn in by one slot at both ends, so that corners bounding the part are
        // not taken for cuts within it.
        OPTCRV_curvsamp_ask_adjacent_slots(s0, 0, 1, s, &dummy, &in0);
        OPTCRV_curvsamp_ask_adjacent_slots(s1, 1, 0, s, &in1, &dummy);
        int n = 0;
        Vorn::PoolArray<int> slots, types;
        OPTCRV_ask_corners_on_curve(rec.get(), s, 1, in0, in1, 15.0, &n, slots.out(), types.out());
        if (n == 0) {
          k = middle(s0, s1);
        } else {
          // The corners divide the part into pieces and the piece with the most slots gives the
          // middle. A part from 10 to 50 with corners at 18 and 42 has its longest piece from 18
          // to 42, so slot 30 is chosen.
          std::vector<int> cuts = {s0};
          for (int c = 0; c < n; ++c) cuts.push_back(slots[c]);
          cuts.push_back(s1);
          int best = -1, best_a = s0, best_b = s1;
          for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const int size = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, cuts[c], cuts[c + 1]);
            // The strict comparison keeps the first of several pieces of equal size.
            if (size > best) best = size, best_a = cuts[c], best_b = cuts[c + 1];
          }
          k = middle(best_a, best_b);
        }
      }
    }
    // Slot 0 and the last slot are the closing point already: a refined
    // middle there needs no move either.
    if (decided || k <= 0 || k >= last) return;
    q = s->parms[k];
    move = true;
  });
  if (!move) return;
  // Two copies are trimmed, one from q to the end and one from the start to q, and joined in that
  // order, so the old closing point becomes an inner joint and q the new end. For a range from 0
  // to 1 and q = 0.3 the pieces are 0.3 to 1 and 0 to 0.3. The curve itself is replaced only after
  // the join has succeeded.
  VORN_WITH_SITE({
    const BCurve data(es0950(*curve));
    if (!data) ARCSPL_RAISE(kDiscrete, "There is no bcurve.");
    const double a = data->knots[data->order - 1], b = data->knots[data->num_poles];
    CurveTag first(GEN_VXTPAD_curve_copy_asleep(*curve)), second(GEN_VXTPAD_curve_copy_asleep(*curve));
    if (!first.get() || !second.get()) ARCSPL_RAISE(kDiscrete, "Not enough space to allocate bcvs.");
    // The first piece runs from q to the end, the second from the start to q.
    const double r1[2] = {q, b}, r2[2] = {a, q};
    if (j0991(first.get(), r1) != 0) ARCSPL_RAISE(kDiscrete, "The first call to function j0991 failed.");
    if (j0991(second.get(), r2) != 0) ARCSPL_RAISE(kDiscrete, "The second call to function j0991 failed.");
    const BCurve p1(es0950(first.get())), p2(es0950(second.get()));
    if (!p1 || !p2) ARCSPL_RAISE(kDiscrete, "There is no bcurve.");
    BCURVE_DATA* const pieces[2] = {p1.get(), p2.get()};
    int status = 1;
    const BCurve joined(bc_jnt_bcs(2, pieces, 1, 0, t1, nullptr, &status));
    if (!joined || status != 0) ARCSPL_RAISE(kDiscrete, "The called function bc_jnt_bcs failed.");
    if (j0990c(*curve, joined.get()) != 0) ARCSPL_RAISE(kDiscrete, "The called function bc_jnt_bcs failed.");
    df_delete_dims(*curve);
    df_bcurv_delete(*curve);
    *moved = 1;
  });
}

}  // extern "C"
