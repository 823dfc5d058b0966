// Initial conditions of a component of a curve: where its trace starts, its
// step sizes and the initial vector that continues the previous component.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sided.h"
#include "ode_tracing/optcrv_trace.h"
#include "curve_samples/optcrv_utils_corners.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// World Z. In this code "horizontal" means perpendicular to it, and "singular" means a tangent
// parallel to it, where tangent x Z no longer gives a side vector.
const double kInitZ[3] = {0.0, 0.0, 1.0};

bool init_is_corner(const curvsamp_s* s, int slot) { return s->breaks[slot] == OPTCRV_BREAK_CORNER; }

// The plane's normal made horizontal, oriented against the reference.
void init_horizontal_normal(const PLN3_s& plane, const double* reference, double v[3]) {
  // Works on a copy in v, so the stored plane keeps its own normal. A null or zero reference
  // leaves the sign as the plane gives it, because only a negative dot product flips the vector.
  copy(plane.normal, v);
  ARC_SPLINE_adjust_vec_on_pln(1, kInitZ, v);
  if (reference && dot(v, reference) < 0.0) scale(v, -1.0, v);
}

// Points into the sample itself, not at a copy: callers read the last side vector through it and
// also overwrite it to smooth a joint. The sample must already be traced, with side_info_1
// allocated.
double* init_last_side(curvsamp_s* s) { return xyz(s->side_info_1[s->last]); }

}  // namespace

extern "C" {

// Builds the frame from tangent x Z (side vector) and side x tangent (normal). For a tangent
// (1,0,0) the side vector is (0,-1,0) and the normal (0,0,1). Side 'n' takes the plain derivative,
// which is not unitized here; 'l' takes the left tangent and any other letter the right one.
// singular stays -1 if evaluation fails before the test, then becomes 1 or 0.
void OPTCRV__ask_txz_frame_of_curve(OZ_CURVE_struct_s* curve, double t, char side, const double tols[3],
                                    double point[3], double tangent[3], double normal[3], double side_vector[3],
                                    int* singular) {
  *singular = -1;
  // Zeros mark a frame that could not be built. The straight component code below tests the length
  // of the side vector for this, so they must be set before the early return.
  std::fill_n(normal, 3, 0.0);
  std::fill_n(side_vector, 3, 0.0);
  double e[6];
  if (evcrve(curve, 1, t, e) != 0) OPTCRV_RAISE("The call to evcrve failed.");
  copy(e, point);
  copy(e + 3, tangent);
  if (side != 'n') {
    double left[3], right[3];
    OPTCRV_eval_left_and_right_tans_of_curve(curve, t, tols[0], 1, left, right);
    copy(side == 'l' ? left : right, tangent);
  }
  // tols[2] is an angle in degrees. The test has to precede the cross product, which shrinks
  // towards zero as the tangent nears Z.
  if (VEC3_is_parallel(tangent, kInitZ, sin_deg(tols[2]))) {
    *singular = 1;
    return;
  }
  *singular = 0;
  cross(tangent, kInitZ, side_vector);
  VEC3_unitize(side_vector, 1e-10, nullptr, side_vector);
  cross(side_vector, tangent, normal);
  VEC3_unitize(normal, 1e-10, nullptr, normal);
}

// Turns v in place so that it continues past the corner at slot, or leaves it as given when the
// slot or the corner type does not qualify. code tells the caller which path was taken: 0 for an
// ordinary corner, 10 for a perpendicular one, 11 or 12 when the plane at the adjacent corner on
// the right or left decided. The caller uses v directly as a plane normal for 11 and 12.
int OPTCRV_rotate_init_vec_at_corner(OPTCRV_global_info_of_curve_s* g, curvsamp_s* s, int slot,
                                     OZ_CURVE_struct_s* curve, int previous_flag, int current_flag, double v[3],
                                     int* code) {
  *code = 0;
  return VORN_REPORT_AND_CONTINUE({
    if (s->breaks[slot] > 0) return;
    double left[3], right[3];
    OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[slot], OPTCRV_ask_dist_to_detect_flat(curve), 1, left,
                                             right);
    bool parallel = false, perpendicular = false;
    double axis[3], direction[3];
    const int convex = OPTCRV_ask_is_corner_convex(15.0, 15.0, kInitZ, left, right, &parallel, &perpendicular, axis,
                                                   direction);
    if (convex != 0 && convex != 1) return;
    const double given[3] = {v[0], v[1], v[2]};
    auto rotate = [&] {
      // Turns by the supplement of the inscribed angle about Z: an angle of 180, no bend, gives no
      // rotation, and 120 gives 60. It starts from the saved input, not from v, so the result does
      // not depend on earlier writes to v.
      double angle = 0.0;
      ARC_SPLINE_ask_inscribed_angle_and_type(left, right, kInitZ, 1, g->tols[1], &angle);
      ARC_SPLINE_rotate_vector_around_axis(given, kInitZ, 180.0 - angle, 0, v);
    };
    if (!perpendicular) {
      rotate();
      return;
    }
    *code = 10;
    const double triple[3] = {g->tols[0], g->tols[1], 2.4};
    PLN3_s pl{}, pr{};
    double angle = 0.0;
    bool flat_left = false, flat_right = false;
    int failure = 0;
    const bool same = OPTCRV_ask_sided_osc_planes_at_slot(triple, curve, s, 3, axis, slot, &pl, &pr, &angle,
                                                          &flat_left, &flat_right, &failure);
    if (failure) {
      // Without the osculating planes there is nothing to compare, so the corner is treated like
      // an ordinary one, though code stays 10.
      rotate();
      return;
    }
    auto adjacent = [&](char side, int new_code) {
      // Accepts the adjacent corner only if the query succeeds, a corner is found, both of its
      // flags are set and its normal is more than 15 degrees away from the axis. On refusal
      // neither v nor code changes, so the caller can go on to the comparison of the two planes.
      int corner = -1, status = -2;
      double normal[3], tl[3], tr[3];
      bool osc = false, flat = false;
      if (OPTCRV_ask_osc_plane_at_adjacent_corner(side, triple, curve, s, slot, &corner, normal, tl, tr, &status,
                                                  &osc, &flat) != 0 ||
          corner < 0 || !osc || !flat || VEC3_is_parallel(normal, axis, sin_deg(15.0)))
        return false;
      *code = new_code;
      // Acceptance does not imply a rotation: with another status v stays as given, yet the new
      // code is still reported.
      if (status == 1) rotate();
      return true;
    };
    if (current_flag == 3 && flat_right) {
      // The right side has priority. If it qualifies but its adjacent corner is refused, the left
      // side is not tried, and v is rotated only when the two planes differ.
      if (adjacent('r', 11)) return;
    } else if (previous_flag == 3 && flat_left) {
      if (adjacent('l', 12)) return;
    }
    if (!same) rotate();
  }) != 0;
}

// Chooses the plane of a component flagged 3 and stores it in comp_planes[i]. The order of
// preference is: the first side vector of a traced right neighbour, the last one of a traced left
// neighbour, a neighbour's plane whose normal is horizontal within tols[6] degrees, and finally
// the side vectors of the component's own ends. Here reference replaces a zero side vector at the
// start, and the start's vector replaces a zero one at the end.
int OPTCRV__set_plane_of_straight_singular_comp(const double reference[3], int i, curvsamp_s** traced,
                                                OPTCRV_global_info_of_curve_s* g) {
  // Other flags count as success and leave the stored plane untouched.
  if (g->comp_singularity_flags[i] != 3) return 0;
  // At a corner the end frames use the tangent from outside the component, left at its start and
  // right at its end, since its own tangent may be parallel to Z. The ends of a non-periodic curve
  // have no outer neighbour and are not treated as corners.
  return VORN_REPORT_AND_CONTINUE({
    curvsamp_s* s = g->discrete_curve;
    const int a = g->comps[2 * i], b = g->comps[2 * i + 1];
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, g->tols) != 0;
    const bool corner_a = init_is_corner(s, a) && (periodic || a > 0);
    const bool corner_b = init_is_corner(s, b) && (periodic || b < s->last);
    const double triple[3] = {g->tols[0], g->tols[1], g->tols[6]};
    double pa[3], ta[3], na[3], sa[3], pb[3], tb[3], nb[3], sb[3];
    int fa = 0, fb = 0;
    OPTCRV__ask_txz_frame_of_curve(g->curve_geom, s->parms[a], corner_a ? 'l' : 'n', triple, pa, ta, na, sa, &fa);
    OPTCRV__ask_txz_frame_of_curve(g->curve_geom, s->parms[b], corner_b ? 'r' : 'n', triple, pb, tb, nb, sb, &fb);
    if (dot(sa, sa) <= 1e-20) copy(reference, sa);
    if (dot(sb, sb) <= 1e-20) copy(sa, sb);
    PLN3_s left{}, right{};
    int li = -1, ri = -1;
    const int lp = OPTCRV__ask_plane_of_adjacent_comp(g, i, 'l', &li, &left);
    const int rp = OPTCRV__ask_plane_of_adjacent_comp(g, i, 'r', &ri, &right);
    PLN3_s plane{};
    auto set = [&](const Point3& at, const double* normal) {
      copy(xyz(at), plane.origin);
      copy(normal, plane.normal);
    };
    const double perp = sin_deg(g->tols[6]);
    if (ri >= 0 && traced[ri] && traced[ri]->side_info_1) set(s->points[b], xyz(traced[ri]->side_info_1[traced[ri]->first]));
    else if (li >= 0 && traced[li] && traced[li]->side_info_1) set(s->points[a], init_last_side(traced[li]));
    else if (lp == 1 && VEC3_is_perpendicular(left.normal, kInitZ, perp)) plane = left;
    else if (lp != 1 && lp != 2 && rp == 2) set(s->points[b], sb);
    else if (lp != 1 && lp != 2 && rp == 1 && VEC3_is_perpendicular(right.normal, kInitZ, perp)) plane = right;
    else set(s->points[a], sa);
    g->comp_planes[i] = plane;
  }) != 0;
}

// Fills init with the parameter range, the step sizes, the start parameter and the start vector of
// component i. Components must be handled in ascending order, because each after the first
// continues the last side vector of the one before. It also writes to shared data: comp_planes[i]
// for flag 3, and side vectors of components already traced where a joint is smoothed.
int OPTCRV_ask_initial_conditions_of_comp(int type, OPTCRV_global_info_of_curve_s* g, const Vector3* incoming,
                                          curvsamp_s** traced, int i, OPTCRV_init_data_s* init) {
  return VORN_REPORT_AND_CONTINUE({
    if (!g || g->curve_tag == 0 || !g->curve_geom || !g->discrete_curve || i < 0)
      OPTCRV_RAISE("curve_tag && curve_geom && discrete_curve && i_comp >= 0");
    if (type != 2) OPTCRV_RAISE("The current version is not prepared for other trajectory types.");
    OPTCRV_init_init_data(init);
    curvsamp_s* s = g->discrete_curve;
    const int a = g->comps[2 * i], b = g->comps[2 * i + 1];
    const double ta = s->parms[a], tb = s->parms[b];
    init->parm_range[0] = ta;
    init->parm_range[1] = tb;
    const int flag = g->comp_singularity_flags[i];
    const bool prev_horizontal = i > 0 && g->comp_singularity_flags[i - 1] == 1;
    const bool prev_planar = i > 0 && g->comp_planarity[i - 1] > 0;
    const bool next_horizontal = i < g->n_comps - 1 && g->comp_singularity_flags[i + 1] == 1;
    double ref[3] = {0, 0, 0};
    bool has_ref = false;
    int corner_code = 0;
    if (i == 0) {
      // The caller's vector counts only when its length is 1 within 1e-10. Otherwise it is ignored
      // without an error and the first component has no reference.
      if (incoming && std::fabs(length(xyz(*incoming)) - 1.0) <= 1e-10) {
        copy(xyz(*incoming), ref);
        has_ref = true;
      }
    } else {
      curvsamp_s* previous = traced[i - 1];
      if (!previous || !previous->side_info_1 || previous->last < previous->first)
        OPTCRV_RAISE("The previous component is not traced.");
      copy(init_last_side(previous), ref);
      has_ref = true;
      // At a corner the carried vector belongs to the direction before the bend, so it is turned
      // first. Everything below then compares against the turned vector.
      if (init_is_corner(s, a) &&
          OPTCRV_rotate_init_vec_at_corner(g, s, a, g->curve_geom, g->comp_singularity_flags[i - 1], flag, ref,
                                           &corner_code) != 0)
        OPTCRV_RAISE("The call to OPTCRV_rotate_init_vec_at_corner.");
    }
    const int range[2] = {a, b};
    OPTCRV__ask_step_sizes_of_comp(2, g->tols, 2, s, range, flag, &init->h_min, &init->h_max, &init->h_init);
    const double* r = has_ref ? ref : nullptr;
    auto orient = [&](double* v) {
      if (r && dot(v, r) < 0.0) scale(v, -1.0, v);
    };
    double v[3] = {0, 0, 0};
    const double triple[3] = {g->tols[0], g->tols[1], g->tols[6]};
    switch (flag) {
      case 0: {
        init->init_parm = ta;
        double e[6], t[3];
        // Evaluates just past the start, so that a break at ta yields the derivative on this
        // component's side.
        if (evcrve(g->curve_geom, 1, ta + 1e-10, e) != 0) OPTCRV_RAISE("The call to evcrve failed.");
        VEC3_unitize(e + 3, 1e-10, nullptr, t);
        cross(t, kInitZ, v);
        VEC3_unitize(v, 1e-10, nullptr, v);
        // A negative dot product alone does not flip v; the measured angle must also be under 30
        // degrees. In other cases the sign of tangent x Z stands.
        if (r && dot(v, r) < 0.0 && std::fabs(OPTCRV_ask_angle_of_vecs(v, r, 1, 90, g->tols[1])) < 30.0)
          scale(v, -1.0, v);
        // Both components share this slot, so the new vector replaces the previous component's
        // last one to avoid a jump. Corners are excluded, as the sides really differ there, and so
        // is a previous component that is horizontal and planar.
        if (i > 0 && !init_is_corner(s, a) && !(prev_horizontal && prev_planar)) copy(v, init_last_side(traced[i - 1]));
        break;
      }
      case 1: {
        init->init_parm = ta;
        init_horizontal_normal(g->comp_planes[i], r, v);
        // A component flagged 2 that precedes a horizontal one is started from its far end, so its
        // first side vector need not agree with the last one before it. Now that both are traced,
        // the two are replaced by their mean.
        if (i >= 2 && g->comp_singularity_flags[i - 1] == 2 && g->comp_singularity_flags[i - 2] == 0 &&
            g->comp_planarity[i - 1] == 0 && g->comp_planarity[i - 2] == 0 && !init_is_corner(s, g->comps[2 * (i - 1)]) &&
            traced[i - 2] && traced[i - 1]) {
          double mean[3];
          sum(init_last_side(traced[i - 2]), xyz(traced[i - 1]->side_info_1[traced[i - 1]->first]), mean);
          scale(mean, 0.5, mean);
          copy(mean, init_last_side(traced[i - 2]));
          copy(mean, xyz(traced[i - 1]->side_info_1[traced[i - 1]->first]));
        }
        break;
      }
      case 2: {
        if (init_is_corner(s, a)) {
          init->init_parm = ta;
          copy(ref, v);
          ARC_SPLINE_adjust_vec_on_pln(1, kInitZ, v);
        } else if (next_horizontal) {
          // Starts at the end of the range, where the horizontal neighbour's plane fixes the
          // vector.
          init->init_parm = tb;
          init_horizontal_normal(g->comp_planes[i + 1], r, v);
        } else if (prev_horizontal) {
          init->init_parm = ta;
          init_horizontal_normal(g->comp_planes[i - 1], r, v);
        } else {
          int j = -1;
          Vector3 t;
          // Looks for the first slot where tangent x Z is usable. Slot a is judged from the right
          // and later ones from the left, which keeps the test inside the component. The loop
          // stops at the hit, so t still holds that slot's tangent, and the start parameter may
          // lie inside the range.
          for (int k = a; k <= b && j < 0; ++k) {
            bool singular = false;
            PLN3_s osc;
            if (OPTCRV_ask_is_slot_singular_txz(1, triple, k, k == a ? 'r' : 'l', g->comp_planarity[i],
                                                &g->comp_planes[i], g->curve_geom, s, &t, &osc, &singular) != 0)
              OPTCRV_RAISE("The call to OPTCRV_ask_is_slot_singular_txz failed.");
            if (!singular) j = k;
          }
          if (j >= 0) {
            init->init_parm = s->parms[j];
            cross(xyz(t), kInitZ, v);
            VEC3_unitize(v, 1e-10, nullptr, v);
            orient(v);
          } else {
            // Every slot is singular, so only the component's plane can supply a direction.
            init->init_parm = ta;
            init_horizontal_normal(g->comp_planes[i], r, v);
          }
        }
        break;
      }
      case 3: {
        init->init_parm = ta;
        if (corner_code == 11 || corner_code == 12) {
          copy(ref, v);
          copy(ref, g->comp_planes[i].normal);
        } else {
          // Must run before the next step, which reads the plane stored by this call.
          if (OPTCRV__set_plane_of_straight_singular_comp(ref, i, traced, g) != 0)
            OPTCRV_RAISE("The call to OPTCRV__set_plane_of_straight_singular_comp failed.");
          init_horizontal_normal(g->comp_planes[i], r, v);
        }
        break;
      }
      default:
        OPTCRV_RAISE("Unrecognizable value for comp_singularity_flag.");
    }
    copy(v, init->init_values);
  }) != 0;
}

}  // extern "C"
