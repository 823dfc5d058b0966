// Curves from edge chains, closed-curve starts and laminar loops of sheets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/sweep_curves.h"
#include "docutil/bcurve_entity.h"
#include "document/es_curves.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_join.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "shapes/curve_entities.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;
using optcrv_utils::discard_curve;
using optcrv_utils::free_temporary_curve;

namespace {

// Returns the parameter of the point on the curve closest to p and copies its position to foot.
// Only the first three of the six values in closest are used. A status of -1 or above 3 raises, so
// this must be called inside a guarded block, as both callers do.
double loop_foot(tag_t curve, const double* p, double limit, double foot[3]) {
  double t, closest[6];
  int status = 0;
  OPTCRV_ask_dist_pt_to_curve_tag(2, 0, limit, p, curve, 0, 0, 0, &t, closest, &status);
  if (status == -1 || status > 3) OPTCRV_RAISE("The 1st call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
  copy(closest, foot);
  return t;
}

void loop_ends(tag_t curve, double start[3], double end[3]) { SWEEP_extract_end_pts(curve, start, end); }

}  // namespace

extern "C" {

// Method 0 hands the whole edge list to one call, method 1 bridges converted pieces into a chain,
// and method 2 combines the converted pieces directly. The result is 0 only when a curve was made;
// otherwise it is 1 and curve stays null.
int OPTCRV_cre_curve_from_edges_0(int method, int n, const int* edges, int closed, double tol, tag_t* curve) {
  *curve = 0;
  CurveTags pieces;
  tag_t made = 0;
  // A bare return inside the block ends only the block. Control then goes on to the test of
  // failed, so leaving early without a curve still gives 1 at the end.
  const int failed = VORN_REPORT_AND_CONTINUE({
    const double edge_tols[2] = {tol, 0.5};
    if (n == 1) {
      // One edge needs no joining, so neither method nor closed is looked at here, and an unknown
      // method is not rejected.
      const int status = kfp_kv_edge(edges[0], edge_tols, &made);
      if (!made) return;
      if (status == 0) RM_set_sleep_state(made, true);
      return;
    }
    if (method == 0) {
      int list = 0;
      KI_crlist(10003, &list);
      KI_pttgli(list, 0, n, edges);
      if (GEN_VXTPAD_curve_from_edges(list, tol, &made) != 0) EVM_free_wb_curve(&made);
      KI_delist(list);
      if (made) RM_set_sleep_state(made, true);
      return;
    }
    if (method != 1 && method != 2) OPTCRV_RAISE("Unrecognizable input value for the input method.");
    for (int i = 0; i < n; ++i) {
      tag_t c = 0;
      // Every edge must convert before any joining starts. The first one that does not raises,
      // since a chain with a piece left out would have a gap.
      const int error = kfp_kv_edge(edges[i], edge_tols, &c);
      if (error != 0 || !c)
        ERROR_raise(__FILE__, __LINE__, OPTCRV_ERR, "Error converting kv edge to WB tag. error = %d", error);
      pieces.tags.push_back(c);
    }
    if (method == 1) {
      // For tol 0.001 this gives 0.001, 0.5 and 0.012.
      const double t3[3] = {tol, 0.5, 12.0 * tol};
      // A closed chain is bridged without its last edge, which is then combined with the result to
      // close the ring. With four edges, three are bridged and the fourth is added afterwards.
      const int joined_n = closed < 1 ? n : n - 1;
      int nr = 0;
      Vorn::PoolArray<tag_t> results;
      if (OPTCRV_join_curves_by_smooth_bridging(t3, joined_n, pieces.tags.data(), &nr, results.out()) > 0)
        OPTCRV_RAISE(closed < 1 ? "The 1st call to OPTCRV_join_curves_by_smooth_bridging failed."
                                : "The 2nd call to OPTCRV_join_curves_by_smooth_bridging failed.");
      // Only a single bridged curve is useful. If the chain fell into two or more pieces, the loop
      // below frees them all, made stays null and the caller may try again with another method or
      // tolerance.
      tag_t single = nr == 1 ? results[0] : 0u;
      for (int i = nr == 1 ? 1 : 0; i < nr; ++i) EVM_free_wb_curve(&results[i]);
      if (closed < 1) {
        made = single;
      } else if (single) {
        // The held-back last edge goes second, so the pair keeps the order of the edges.
        const tag_t pair[2] = {single, pieces.tags.back()};
        GEN_VXTPAD_combine_curves(2, pair, 10, 2.0 * tol, &made);
        EVM_free_wb_curve(&single);
      }
    } else {
      // Here exactly 1 selects the closed setting, while method 1 takes the closed path for any
      // value of 1 or more. The caller in this file passes only -1 or 1.
      GEN_VXTPAD_combine_curves(n, pieces.tags.data(), closed == 1 ? 10 : 11, 2.0 * tol, &made);
    }
    if (made) RM_set_sleep_state(made, true);
  }) != 0;
  // A raise can come after made was filled, so the partial curve is freed here and never reaches
  // the caller.
  if (failed) {
    EVM_free_wb_curve(&made);
    return 1;
  }
  *curve = made;
  // Finishing without a raise is not enough: bridging into several pieces, for example, ends here
  // with no curve and counts as a failure.
  return made ? 0 : 1;
}

// Tries method 0 and then method 1 at tol, then method 0 again with growing tolerances, and takes
// the first curve made. Adding 100 to mode asks for a closed result: 102 becomes closed with mode
// 2. A closed curve is traced and restarted near start, while an open one is at most reversed.
int OPTCRV_cre_curve_from_edges(int n, const int* edges, const double* start, int mode, double tol, tag_t* curve) {
  *curve = 0;
  tag_t made = 0;
  int status = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    int closed = -1;
    if (mode >= 100) {
      closed = 1;
      mode -= 100;
    }
    double used = tol;
    bool ok = OPTCRV_cre_curve_from_edges_0(0, n, edges, closed, tol, &made) == 0 && made;
    if (!ok) {
      EVM_free_wb_curve(&made);
      ok = OPTCRV_cre_curve_from_edges_0(1, n, edges, closed, tol, &made) == 0 && made;
    }
    for (int k = 1; k <= 12 && !ok; ++k) {
      EVM_free_wb_curve(&made);
      // The tolerance grows in steps of 12 tol up to 144 tol; for tol 0.001 it runs from 0.012 to
      // 0.144. The value that worked is kept, because the closure test must allow for gaps of that
      // size.
      used = k * 12.0 * tol;
      ok = OPTCRV_cre_curve_from_edges_0(0, n, edges, closed, used, &made) == 0 && made;
    }
    if (!ok) OPTCRV_RAISE("The edges could not be combinded into single curve.  Check for gap between edges.");
    const double closure[2] = {2.0 * used, 2.4};
    bool is_closed;
    {
      Curve record(evcrvu(made));
      is_closed = record && OPTCRV_curve_is_closed(record.get(), closure, 0);
    }
    double s[3], e[3];
    loop_ends(made, s, e);
    if (is_closed) {
      // The closure test accepts a small gap, so the end is first moved towards the start. The
      // curve is passed by address because a conic may be replaced by a new tag.
      OPTCRV_match_endpoint(&made, true, s);
      // For tol 0.001 these are 0.001, 2.4, 0.4, 0.005, 0.0012 and 0.001.
      const double six[6] = {tol, 2.4, 400.0 * tol, 5.0 * tol, 1.2 * tol, tol};
      // The 100 taken off mode above is put back for a requested closed curve, so a caller's 102
      // arrives here as 102 again.
      status = OPTCRV_cre_curve_with_tracing_sense(closed == 1 ? mode + 100 : mode, false, false, nullptr, nullptr,
                                                   six, &made);
      if (start) {
        double foot[3];
        double t = loop_foot(made, start, 12.0 * tol, foot);
        // The tracing step received made by address, so the ends are read again instead of relying
        // on those taken before it.
        loop_ends(made, s, e);
        // If the foot already lies within tol of the present start, the curve is not cut, which
        // spares it a needless extra joint.
        if (distance(foot, s) > tol) {
          double new_start[3];
          OPTCRV_reparameterize_closed_curve(0.1 * tol, &made, 1, &t, foot, new_start);
        }
      }
    } else if (start && distance(start, s) > distance(start, e)) {
      // An open curve cannot start at an arbitrary point, so the only choice is its direction: it
      // is reversed when its far end is the one nearer to start.
      CURVE_reverse(made);
    }
    RM_set_sleep_state(made, true);
  }) != 0;
  if (failed) {
    free_temporary_curve(&made);
    return 1;
  }
  *curve = made;
  // The status comes from the tracing step. It can be non-zero while curve is set, so a caller
  // must not take a non-zero result to mean that there is nothing to free.
  return status;
}

// Moves the start of a closed curve to a given place. In mode 0 the caller gives point and gets t;
// in mode 1 it gives t and gets point. The bcurve is cut at t and its parts are joined in swapped
// order: on the range 0 to 1 with t at 0.3, the part from 0.3 to 1 comes first, then the part from
// 0 to 0.3. The data is written back under the same tag.
int OPTCRV_reparameterize_closed_curve(double tol, tag_t* curve, int mode, double* t, double point[3],
                                       double new_start[3]) {
  // The early returns inside the block also give 0. An open or nearly degenerate curve is left as
  // it is, with t, point and new_start untouched, so 0 does not prove that the start has moved.
  return VORN_REPORT_AND_CONTINUE({
    Curve record(evcrvu(*curve));
    if (!record) OPTCRV_RAISE("The curve is missing.");
    double lim[2], pts[9];
    evcrvp(record.get(), lim);
    int kept = 0;
    OPTCRV_extract_pts_from_curve(record.get(), lim[0], lim[0], 3, 0.0, &kept, pts);
    const Point3 three[3] = {{pts[0], pts[1], pts[2]}, {pts[3], pts[4], pts[5]}, {pts[6], pts[7], pts[8]}};
    if (kept < 3 || OPTCRV_ask_ccl_of_pts_3d(3, three) <= 2.0 * tol || distance(pts, pts + 6) > tol) return;
    double start[3];
    evcrve(record.get(), 0, lim[0], start);
    if (mode == 1) {
      evcrve(record.get(), 0, *t, point);
      copy(point, new_start);
    }
    if (distance(point, start) <= 2.0 * tol) {
      // The wanted place is already the start to within 2 tol, so new_start reports the existing
      // start exactly and no cut is made.
      copy(start, new_start);
      return;
    }
    if (record.get()->type != OZ_CURVE_BCURVE) {
      // Only bcurve data can be cut and joined below, so other curve types are converted first.
      const tag_t replacement = OPTCRV_ask_tag_from_curve_geom(record.get(), tol);
      if (!replacement) OPTCRV_RAISE("There is no bcurve.");
      if (RM_is_entity(*curve)) {
        // An entity keeps its tag and only its data is exchanged, so references to it stay valid.
        // A curve that is no entity is discarded and the caller's tag changes instead.
        RM_replace_object_data(*curve, replacement);
      } else {
        discard_curve(*curve);
        *curve = replacement;
      }
      double foot[3];
      const double ft = loop_foot(*curve, point, 3.0 * tol, foot);
      if (mode == 0) *t = ft;
      copy(foot, new_start);
    } else if (mode == 0) {
      double foot[3];
      *t = loop_foot(*curve, point, 3.0 * tol, foot);
      copy(foot, new_start);
    }
    if (distance(new_start, start) < 2.0 * tol) {
      // The foot has landed on the old start, where a cut would leave a tiny piece. The record is
      // fetched anew because the curve may have been converted since the first one was read.
      Curve now(evcrvu(*curve));
      evcrvp(now.get(), lim);
      evcrve(now.get(), 0, lim[0], new_start);
      if (mode == 0) *t = lim[0];
      return;
    }
    BCurveData data(es0950(*curve));
    if (!data) OPTCRV_RAISE("There is no bcurve.");
    const double t0 = data->knots[data->order - 1], t1 = data->knots[data->num_poles];
    BCurveData head(em0941(data.get(), *t, t1)), tail(em0941(data.get(), t0, *t));
    if (!head) OPTCRV_RAISE("The first call to function j0991 failed.");
    if (!tail) OPTCRV_RAISE("The second call to function j0991 failed.");
    BCURVE_DATA* const pair[2] = {head.get(), tail.get()};
    BCurveData joined(bc_jnt_bcs(2, pair, 1, 0, std::max(tol, small_distance())));
    if (!joined) OPTCRV_RAISE("The called function bc_jnt_bcs failed.");
    if (j0990c(*curve, joined.get()) != 0) OPTCRV_RAISE("The curve could not take the restarted data.");
    df_delete_dims(*curve);
    df_bcurv_delete(*curve);
  }) != 0;
}

// Moves one end of the curve onto or towards point, in a way that depends on the type: a line gets
// a new end, an arc a new angle, a bcurve a new end pole, and other types become a bcurve first.
// It raises without a guard of its own, so callers need one.
void OPTCRV_match_endpoint(tag_t* curve, bool at_end, const double point[3]) {
  Curve record(evcrvu(*curve));
  if (!record) OPTCRV_RAISE("The curve is missing.");
  const int type = record.get()->type;
  if (type == OZ_CURVE_BCURVE) {
    // A periodic curve has no free end to move, so it is left unchanged; the flag test below does
    // the same for other types.
    if (static_cast<const BCURVE_DATA*>(record.get()->data)->periodic == 1) return;
  } else if (record.get()->flag == 1) {
    return;
  }
  // The -1 for a curve that is no entity matches neither the line nor the arc branch, so such a
  // curve goes on to the conversion.
  const int entity_type = RM_is_entity(*curve) ? RM_ask_entity_type(*curve) : -1;
  if (type != OZ_CURVE_BCURVE && entity_type == RM_type_line) {
    if (at_end) LINE_set_end_point(*curve, point);
    else LINE_set_start_point(*curve, point);
    return;
  }
  if (type != OZ_CURVE_BCURVE && entity_type == RM_type_arc) {
    double s[3], st[3], e[3], et[3], values[6];
    SWEEP_ask_wb_endpoints(*curve, s, st, e, et);
    ES_ask_data_of_arc(*curve, values);
    double lim[2], mid[3], centre[3];
    evcrvp(record.get(), lim);
    evcrve(record.get(), 0, (lim[0] + lim[1]) / 2, mid);
    const double tols[2] = {1e-10, 1e-6};
    MTX4_s frame;
    EVC_arc_data_s arc;
    // Starting from 1 means that status must be set to 0 by the call before the circle is used.
    int status = 1;
    ARC_SPLINE_cre_circle_thru_3_points_3d(s, mid, e, tols, &frame, &arc, &status);
    // Without a circle there is no centre to measure angles from, so the arc keeps its old ends
    // and no error is raised.
    if (status != 0) return;
    copy(arc.centre, centre);
    double a[3], b[3], c[3];
    difference(at_end ? e : s, centre, a);
    difference(point, centre, b);
    VEC3_unitize(a, 1e-10, nullptr, a);
    VEC3_unitize(b, 1e-10, nullptr, b);
    cross(a, b, c);
    values[at_end ? 1 : 0] += std::atan2(length(c), dot(a, b));
    ARC_set_data(*curve, values);
    return;
  }
  if (type != OZ_CURVE_BCURVE) {
    BCurveData converted(bc_jnt_1(*curve));
    if (!converted) OPTCRV_RAISE("OPTCRV_match_endpoint: Unable to create a bspline from a conic.");
    const tag_t replacement = BC_generate_eid(nullptr, converted.get(), 0);
    if (!replacement) OPTCRV_RAISE("OPTCRV_match_endpoint: Unable to create a bspline from a conic.");
    // The old curve is discarded only once its replacement exists, so a failed conversion leaves
    // the caller's tag valid.
    discard_curve(*curve);
    *curve = replacement;
  }
  BCurveData data(es0950(*curve));
  if (!data) OPTCRV_RAISE("There is no bcurve.");
  // Poles are stored as four numbers each, with the weight last. For the end of a curve with 5
  // poles the offset is 16.
  double* pole = data->poles + 4 * (at_end ? data->num_poles - 1 : 0);
  const double w = pole[3];
  // Coordinates are stored multiplied by the weight, which itself is kept: x = 2 with weight 0.5
  // is stored as 1. The curve then ends at point provided that its end pole lies on the curve, as
  // it does with clamped knots.
  for (int i = 0; i < 3; ++i) pole[i] = point[i] * w;
  j0990c(*curve, data.get());
}

// Puts the edges of all laminar loops into one array, loop after loop, without marking where a
// loop ends. The array belongs to the caller. A body with no such edges is a failure: the result
// is 1, n is 0 and edges is null.
int OPTCRV_ask_laminar_edges_of_sheet(int body, int* n, int** edges) {
  *n = 0;
  *edges = nullptr;
  int n_loops = 0;
  VX_EDGE_array_s* loops = nullptr;
  std::vector<int> all;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (Vorn::Error::KernelCode([&] { return VX_BODY_find_laminar_edges(body, &n_loops, &loops); }) != 0)
      OPTCRV_RAISE("The called function VX_BODY_find_laminar_edges failed.");
    for (int i = 0; i < n_loops; ++i)
      for (int k = 0; k < loops[i].n_edges; ++k) all.push_back(loops[i].edges[k]);
    if (all.empty()) OPTCRV_RAISE("The input body has no edges, and we expect at least one.");
  }) != 0;
  // The loops are released on success and failure alike; the edge tags needed later have already
  // been copied into all.
  OPTCRV_free_loops(&n_loops, &loops);
  if (failed) return 1;
  *n = static_cast<int>(all.size());
  *edges = optcrv_utils::pool_copy(all);
  return 0;
}

// Frees the edge array of each loop before the array that holds their pointers. Pointer and count
// are then cleared, so no caller is left with a stale pointer.
void OPTCRV_free_loops(int* n, VX_EDGE_array_s** loops) {
  if (*loops)
    for (int i = 0; i < *n; ++i) SM_free((*loops)[i].edges);
  SM_free(*loops);
  *loops = nullptr;
  *n = 0;
}

void OPTCRV_ask_loop_from_its_edges(const VX_EDGE_array_s* loop, int* loop_tag, int* type) {
  *loop_tag = 0;
  *type = 5412;
  int n_fins = 0;
  Vorn::PoolArray<int> fins;
  bool found = false;
  // The tests run from left to right and stop at the first failure, so fins[0] is read only when
  // the edge has exactly one fin, as a laminar edge does. If only the type query fails, loop_tag
  // is still set although type becomes 5419.
  if (loop->n_edges > 0 &&
      Vorn::Error::KernelCode([&] { return VX_EDGE_ask_fins(loop->edges[0], &n_fins, fins.out()); }) == 0 &&
      n_fins == 1 && Vorn::Error::KernelCode([&] { return VX_FIN_ask_loop(fins[0], loop_tag); }) == 0 && *loop_tag)
    found = Vorn::Error::KernelCode([&] { return VX_LOOP_ask_type(*loop_tag, type); }) == 0;
  if (!found) *type = 5419;
}

// Sorts by ascending size, so the largest loop ends up last, where the later steps expect it: 5,
// 2, 9 becomes 2, 5, 9. The edge pointers move along with their loops and nothing is copied or
// freed. Loops of equal size may come out in either order.
void OPTCRV_sort_loops_on_box_size(int n, VX_EDGE_array_s* loops, double* sizes) {
  if (n < 2) return;
  std::vector<std::pair<double, VX_EDGE_array_s>> pairs(n);
  for (int i = 0; i < n; ++i) pairs[i] = {sizes[i], loops[i]};
  std::sort(pairs.data(), pairs.data() + n, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < n; ++i) {
    sizes[i] = pairs[i].first;
    loops[i] = pairs[i].second;
  }
}

void OPTCRV_order_winding_outer_loops(int n, VX_EDGE_array_s* loops, double* sizes) {
  if (n < 2) return;
  int tag, t1, t2;
  OPTCRV_ask_loop_from_its_edges(&loops[n - 1], &tag, &t1);
  OPTCRV_ask_loop_from_its_edges(&loops[n - 2], &tag, &t2);
  // Only two loops of type 5412 and of similar size are compared further. Sizes 10 and 14 go on to
  // the comparison, while 10 and 16 keep their order. This relies on the ascending sort.
  if (t1 != 5412 || t2 != 5412 || sizes[n - 1] > 1.5 * sizes[n - 2]) return;
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  options.mass = 14002;
  VX_mass_props_r_s last{}, before{};
  // Both amounts are needed; if either evaluation fails, the order by box size stands.
  const bool ok =
      Vorn::Error::KernelCode([&] {
        return VX_TOPOL_eval_mass_props(loops[n - 1].n_edges, loops[n - 1].edges, 0.99, &options, &last);
      }) == 0 &&
      Vorn::Error::KernelCode([&] {
        return VX_TOPOL_eval_mass_props(loops[n - 2].n_edges, loops[n - 2].edges, 0.99, &options, &before);
      }) == 0;
  if (ok && before.amount > last.amount) {
    std::swap(loops[n - 1], loops[n - 2]);
    // Sizes follow their loops, so after a swap the last two sizes may no longer ascend.
    std::swap(sizes[n - 1], sizes[n - 2]);
  }
}

// Measures a loop either by the box of a temporary curve or, when curve is false, by half the sum
// of the three extents of its kernel box, scaled to part units. Extents 4, 2 and 0 with a factor
// of 1000 give 3000. On failure size stays 0.
int OPTCRV_ask_box_size_of_loop(const VX_EDGE_array_s* loops, int index, bool curve, double tol, double* size) {
  *size = 0.0;
  int status = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    const VX_EDGE_array_s& loop = loops[index];
    if (loop.n_edges < 1) OPTCRV_RAISE("The loop has no edges.");
    if (curve) {
      int list = 0;
      KI_crlist(10003, &list);
      KI_pttgli(list, 0, loop.n_edges, loop.edges);
      tag_t made = 0;
      status = GEN_VXTPAD_curve_from_edges(list, tol, &made);
      for (int k = 1; k <= 12 && (status != 0 || !made); ++k) {
        EVM_free_wb_curve(&made);
        // The tolerance rises from 13 tol to 145 tol; for tol 0.001 that is 0.013 to 0.145. Each
        // failed curve is freed before the next try overwrites made.
        status = GEN_VXTPAD_curve_from_edges(list, tol + 12.0 * k * tol, &made);
      }
      KI_delist(list);
      if (status == 0 && made) {
        int kind = 0;
        double values[3];
        SWEEP_ask_curve_box(made, &kind, values);
        *size = values[0] + values[1] + values[2];
      }
      // Success without a curve is turned into an error, so that a size of 0 is not mistaken for a
      // measurement.
      if (status == 0 && !made) status = 1;
      EVM_free_wb_curve(&made);
      return;
    }
    int n_fins = 0, loop_tag = 0;
    Vorn::PoolArray<int> fins;
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_fins(loop.edges[0], &n_fins, fins.out()); }) != 0 ||
        n_fins < 1)
      OPTCRV_RAISE("The edge has no fins.");
    VX_FIN_ask_loop(fins[0], &loop_tag);
    VX_BOX_s box;
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(loop_tag, &box); }) != 0)
      OPTCRV_RAISE("The loop has no box.");
    double kernel_to_part = 1.0, part_to_kernel = 1.0;
    pxsfac_read_kvwb(&kernel_to_part, &part_to_kernel);
    const double* c = box.coord;
    *size = ((c[3] - c[0]) + (c[4] - c[1]) + (c[5] - c[2])) * kernel_to_part / 2.0;
  }) != 0;
  return failed ? 1 : status;
}

int OPTCRV_extract_and_sort_loops_of_body(int body, char criterion, double tol, int* n, VX_EDGE_array_s** loops) {
  *n = 0;
  *loops = nullptr;
  // This raise lies outside the guarded block, so it reaches the caller as an error and not as a
  // returned status.
  if (Vorn::Error::KernelCode([&] { return VX_BODY_find_laminar_edges(body, n, loops); }) != 0)
    OPTCRV_RAISE("The call to VX_BODY_find_laminar_edges failed.");
  // With fewer than two loops there is nothing to sort, so the criterion is not even checked.
  if (*n < 2) return 0;
  int status = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (criterion != 'b') OPTCRV_RAISE("Unrecognizable setting of the input sort_criterion.");
    std::vector<double> sizes(*n);
    // The first failing size decides the status, not the last one.
    for (int i = 0; i < *n; ++i) {
      // Every loop is measured even after a failure, because the sort needs a size for each. A
      // loop that failed has size 0 and so sorts to the front.
      const int s = OPTCRV_ask_box_size_of_loop(*loops, i, true, tol, &sizes[i]);
      if (status == 0) status = s;
    }
    OPTCRV_sort_loops_on_box_size(*n, *loops, sizes.data());
    OPTCRV_order_winding_outer_loops(*n, *loops, sizes.data());
  }) != 0;
  if (failed) {
    OPTCRV_free_loops(n, loops);
    return status ? status : 1;
  }
  // A failed measurement gives a non-zero status while the sorted loops are still handed over, so
  // the caller must free them in that case too.
  return status;
}

// Keeps the nearest edge found over the loops and stops at the first loop within tol, so a later
// loop that is nearer still is not examined. A distance of 1e19 and indices of -1 mean that
// nothing was found. After a failure the outputs can still hold the result of an earlier loop.
void OPTCRV_ask_loop_of_sheet_closest_to_pt(const double point[3], int n, const VX_EDGE_array_s* loops, double tol,
                                            int* edge, double foot[3], double tangent[3], double* t,
                                            int* loop_index, int* edge_index, double* distance, bool* sense,
                                            int* failed) {
  *edge = 0;
  *loop_index = *edge_index = -1;
  *distance = 1e19;
  *sense = true;
  std::fill_n(foot, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  *t = 0.0;
  *failed = VORN_REPORT_AND_CONTINUE({
    for (int i = 0; i < n && !(*distance < tol); ++i) {
      double f[3], d[3], p, dd;
      int index = -1, fail = 0;
      bool interior;
      OPTCRV_ask_edge_of_array_closest_to_pt(point, loops[i].n_edges, loops[i].edges, tol, f, d, &p, &index, &dd,
                                             &interior, &fail);
      if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_edge_of_array_closest_to_pt failed.");
      // Only a strictly smaller distance wins, so of two equally near loops the earlier one is
      // kept.
      if (index < 0 || !(dd < *distance)) continue;
      *distance = dd;
      *edge = loops[i].edges[index];
      copy(f, foot);
      copy(d, tangent);
      *t = p;
      *loop_index = i;
      *edge_index = index;
      int curve = 0;
      logical s = true;
      VX_EDGE_ask_oriented_curve(*edge, &curve, &s);
      *sense = s;
    }
  }) != 0;
}

// Picks the loop nearest to point or, without a point, the last one in sorted order. A single loop
// is chosen without a search. A sheet with no loops gives 0 with index -1.
int OPTCRV_ask_loop_of_kv_sheet(int sheet, const double point[3], bool use_point, int* index, int* n,
                                VX_EDGE_array_s** loops) {
  *index = -1;
  *n = 0;
  *loops = nullptr;
  int count = 0;
  VX_EDGE_array_s* found = nullptr;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (OPTCRV_extract_and_sort_loops_of_body(sheet, 'b', small_distance(), &count, &found) != 0)
      OPTCRV_RAISE("The called function OPTCRV_extract_and_sort_loops_of_body failed.");
    if (use_point && count > 1) {
      int edge, li, ei, fail;
      double foot[3], tangent[3], t, distance;
      bool sense;
      OPTCRV_ask_loop_of_sheet_closest_to_pt(point, count, found, 1e-10, &edge, foot, tangent, &t, &li, &ei,
                                             &distance, &sense, &fail);
      if (fail) OPTCRV_RAISE("The called function OPTCRV_ask_loop_of_sheet_closest_to_pt failed.");
      if (distance < 1e19) *index = li;
    } else if (count > 0) {
      *index = count - 1;
    }
  }) != 0;
  if (failed) {
    // The extraction can report an error and still have filled found, so it is freed here. On
    // success the loops pass to the caller, who releases them with OPTCRV_free_loops.
    OPTCRV_free_loops(&count, &found);
    *index = -1;
    return 1;
  }
  *n = count;
  *loops = found;
  return 0;
}

// A loop is always requested as closed, hence the added 100: mode 1 becomes 101, and any negative
// mode becomes 102. With no start point, the curve is not restarted.
int OPTCRV_extract_curve_of_loop(const VX_EDGE_array_s* loop, int mode, double tol, tag_t* curve) {
  return OPTCRV_cre_curve_from_edges(loop->n_edges, loop->edges, nullptr, mode < 0 ? 102 : mode + 100, tol, curve);
}

}  // extern "C"
