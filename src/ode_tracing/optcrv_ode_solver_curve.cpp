// A vector carried along a curve without rotation about its tangent: one
// parameter interval, one component of the curve's global information, and
// all components; the side vectors of regular slots and the solution at a
// slot or parameter.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "ode_tracing/ode_blocks.h"
#include "curve_samples/optcrv_assembly.h"
#include "docshape/gen_vxtpad.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_side_info.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_utils_direction.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace optcrv_ode {

// A single slot is left alone. The side vectors are not copied: a carried vector need not return
// to its start value after one turn. The parameter is rebuilt from the moved point, so it cannot
// fall below the previous one: after parameter 7 and coordinate differences of 1, 0.5 and 0 the
// last becomes 8.
void close_on_start(curvsamp_s* s) {
  const int f = s->first, l = s->last;
  if (l <= f) return;
  s->points[l] = s->points[f];
  if (s->d1) s->d1[l] = s->d1[f];
  if (s->d2) s->d2[l] = s->d2[f];
  double d = 0.0;
  for (int i = 0; i < 3; ++i) d = std::max(d, std::fabs(xyz(s->points[l])[i] - xyz(s->points[l - 1])[i]));
  s->parms[l] = s->parms[l - 1] + d;
}

}  // namespace optcrv_ode

namespace {

const double kCurveZ[3] = {0.0, 0.0, 1.0};

// Points a sample at another curve without touching its slots. It is needed for samples that were
// traced on the reversed copy but have to refer to the original curve.
void curve_relabel(curvsamp_s* s, tag_t tag, OZ_CURVE_struct_s* curve) {
  s->geom->curve_tag = tag;
  s->geom->curve = curve;
}

// The side vectors of a type-2 trace made horizontal and of one sense about z.
void curve_make_horizontal(curvsamp_s* s) {
  const double lim = sin_deg(15.0);
  int sense = 0;
  // Takes the sense from the first slot whose tangent is clear of the vertical by the 15 degree
  // limit; near the vertical the z part of the cross product is too small to give a sign. If no
  // slot qualifies, sense stays 0 and nothing is flipped below.
  for (int i = s->first; i <= s->last && sense == 0; ++i) {
    if (VEC3_is_parallel(xyz(s->d1[i]), kCurveZ, lim)) continue;
    double c[3];
    cross(xyz(s->d1[i]), xyz(s->side_info_1[i]), c);
    sense = c[2] >= 0.0 ? 1 : -1;
  }
  for (int i = s->first; i <= s->last; ++i) {
    double T[3], w[3];
    VEC3_unitize(xyz(s->d1[i]), 1e-10, nullptr, T);
    double* side = xyz(s->side_info_1[i]);
    cross(side, T, w);
    // The sign is compared only where w has a clear z part; close to horizontal it could change
    // from slot to slot through rounding.
    if (sense != 0 && !VEC3_is_perpendicular(w, kCurveZ, lim) && ((dot(w, kCurveZ) > 0.0) != (sense > 0))) scale(side, -1.0, side);
    double flat[3];
    // Angle 0 with the plane normal to z makes the vector horizontal. That changes the side
    // vector, so its cross product with the tangent is formed again for side_info_2 rather than
    // reusing the w from the sense test.
    OPTCRV_rotate_vec_to_form_given_angle_with_plane(side, kCurveZ, 0.0, flat);
    copy(flat, side);
    cross(side, T, w);
    VEC3_unitize(w, 1e-10, nullptr, xyz(s->side_info_2[i]));
  }
}

}  // namespace

extern "C" {

// Any units letter other than 'p' is treated as 'u'. The tolerance scales with the entity's box,
// so box and result refer to the same units.
double OPTCRV_ask_flatness_tol_from_kv_entity_2(tag_t entity, double angle, char units) {
  double box[6];
  OPTCRV_ask_kv_entity_box_in_req_units(entity, units == 'p' ? 'p' : 'u', box);
  return OPTCRV_ask_curvature_from_angle_and_box(box, angle);
}

// Marches from init_parm in the direction of dir until the range ends, the requested length is
// reached or a step fails. A sample can come with a negative status: -30 and -2 still deliver the
// first point, -20 a trace shorter than requested. The structures are working storage: dir is
// moved on after a step, and crit->value is set to 0 for kind 0, so a caller that reuses them must
// reckon with changed contents.
void OPTCRV_ode_trajectory_on_curve(int type, tag_t curve_tag, curvsamp_s* curve_sample, OPTCRV_init_data_s* init,
                                    OPTCRV_direction_info_s* dir, OPTCRV_stopping_criterion_s* crit,
                                    const double tols[2], const samplmts_s* limits, curvsamp_s** sample,
                                    int* status) {
  *status = 0;
  *sample = nullptr;
  if (!init || !dir || !crit || !tols) {
    *status = 1;
    return;
  }
  // Blocks, curve record and flags live outside the reporting block so that the points gathered
  // before a raise can still be joined afterwards.
  TraceBlocks blocks;
  optcrv::Curve record;
  // Stays -1 until the trace completes or stops in a way that keeps its points. After the march, a
  // positive status together with -1 discards the trace.
  int outcome = -1;
  bool whole = false, closed = false;
  // A fresh block of 50 slots; trace_append calls this for the first point and whenever the last
  // block is full.
  auto open = [] {
    curvsamp_s* b = nullptr;
    OPTCRV_curvsamp_init(1, 0, &b);
    OPTCRV_curvsamp_allo(OPTCRV_ODE_BLOCK, 1, 0, 2, b);
    return b;
  };
  const int marched = VORN_REPORT_AND_CONTINUE({
    if (curve_tag == 0) OPTCRV_RAISE("The function is for tracing trajectories on a curve, and no curve is input.");
    if (type < 0 || type > 2) OPTCRV_RAISE("The input value of trajectory_type is not recognizable.");
    OPTCRV_ode_defining_data_s r{};
    OPTCRV_init_ode_defining_data(&r);
    r.trajectory_type = type;
    r.domain = OPTCRV_DOMAIN_CURVE;
    r.curve_tag = curve_tag;
    record.reset(evcrvu(curve_tag));
    if (!record) OPTCRV_RAISE("The call to evcrvu failed.");
    r.curve = record.get();
    double lim[2];
    evcrvp(r.curve, lim);
    const double* pr = init->parm_range;
    if (std::fabs(pr[1] - pr[0]) <= 1e-10) {
      // A range no wider than 1e-10 stands for the whole curve; any other is clipped to the
      // curve's limits. On a curve from 0 to 1, a range of 0 to 0 becomes 0 to 1, and -0.5 to 0.4
      // becomes 0 to 0.4.
      r.t_start = lim[0], r.t_end = lim[1];
    } else {
      r.t_start = std::max(pr[0], lim[0]), r.t_end = std::min(pr[1], lim[1]);
    }
    whole = std::fabs(r.t_start - lim[0]) <= 1e-10 && std::fabs(r.t_end - lim[1]) <= 1e-10;
    closed = OPTCRV_curve_is_closed(r.curve, tols, 0);
    double ends[6];
    OPTCRV_extract_end_pts_of_curve(curve_tag, ends);
    copy(ends, r.start_pt);
    copy(ends + 3, r.end_pt);
    r.discrete_curve = curve_sample;
    r.dist_tol = tols[0];
    r.angle_tol = tols[1];
    r.sing_tol = OPTCRV_ask_flatness_tol_from_cu(r.curve, 10.0);
    r.abs_tol = 1e-5;
    r.rel_tol = 1e-8;
    double y[3] = {init->init_values[0], init->init_values[1], init->init_values[2]}, k0[3] = {0, 0, 0};
    double t = init->init_parm;
    evalcurv_s c{}, prev{};
    OPTCRV_ode_domain_point_s point{};
    int inside = 1, end_flag = 0, st = 0;
    OPTCRV_odeva(&r, type, init, nullptr, t, 3, y, dir, k0, nullptr, &c, &point, &inside, &end_flag, &st);
    if ((*status = trace_map(st, 1)) != 0) {
      outcome = 1;
      OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
    }
    if (crit->kind == 0) crit->value = 0.0;
    auto side_of = [&](const double* v, const evalcurv_s& e, double side[6]) {
      // Six numbers come back, the two side vectors of a slot; they are recomputed from the
      // current solution whenever a point is stored.
      const Vector3 vec{v[0], v[1], v[2]};
      OPTCRV__ask_curve_trajectory_frame(type, &vec, &e, side);
    };
    double side[6];
    side_of(y, c, side);
    trace_append(blocks, open, &c, nullptr, inside, side, status, &outcome);
    // A point outside also raises the end flag: outside is told first.
    if (inside == 0) {
      *status = -30;
      // The point was appended before this test, so the caller still receives it as a one-point
      // sample.
      OPTCRV_RAISE("The tracing stopped since the first point is outside the domain.");
    }
    if (end_flag) {
      *status = -2;
      OPTCRV_RAISE("The tracing stopped.");
    }
    double length = 0.0;
    for (int steps = 0; steps < OPTCRV_ODE_MAX_POINTS; ++steps) {
      // Kept for the chord between the two points, which is needed again when the last point is
      // moved onto the range end.
      prev = c;
      // The step size restarts from h_init in every pass; a step shortened in one pass does not
      // slow down the next.
      double h = init->h_init;
      OPTCRV__ode_step(&r, init, dir, nullptr, limits, 3, y, &t, &h, k0, nullptr, &c, &point, &inside, &end_flag,
                       &st);
      if (st != 0) {
        *status = trace_map(st, 7);
        // Failures mapped to 7 leave outcome at -1 and lose the trace; status 999 and the negative
        // ones keep the points gathered so far.
        if (*status != 7) outcome = 1;
        OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
      }
      const int o = dir->orientation;
      // Coming within h_min of the end counts as arriving, which avoids a last step below the
      // minimum size. With t_end = 1 and h_min = 0.001, t = 0.9995 has arrived.
      const bool reached = (o == -1 && t <= r.t_start + init->h_min) || (o == 1 && t >= r.t_end - init->h_min);
      bool stop = end_flag != 0 || reached;
      const double step_length = distance(prev.point, c.point);
      if (crit->kind == 2) {
        // Length is the sum of chords between stored points, so it falls slightly short of the arc
        // length on a curved stretch.
        length += step_length;
        if (length >= crit->value) stop = true;
      }
      side_of(y, c, side);
      trace_append(blocks, open, &c, nullptr, inside, side, status, &outcome);
      if (reached || end_flag) {
        // The last point is evaluated again exactly at the range end and overwrites the slot just
        // appended; appending instead would leave two nearly equal points.
        t = o == -1 ? r.t_start : r.t_end;
        OPTCRV_odeva(&r, type, init, nullptr, t, 3, y, dir, k0, nullptr, &c, &point, &inside, &end_flag, &st);
        if (st != 0) {
          *status = 1;
          OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
        }
        // Swaps the old last chord for the corrected one: with a length of 5.30, a chord of 0.30
        // that becomes 0.31 gives 5.31.
        if (crit->kind == 2) length += distance(prev.point, c.point) - step_length;
        side_of(y, c, side);
        curvsamp_s* b = blocks.last();
        OPTCRV_curvsamp_store_pt_data(&c, b->last, OPTCRV_BREAK_REGULAR, nullptr, 1, side, b);
        outcome = 0;
        // The curve ended before the requested length. The trace is complete as far as the curve
        // goes, so this is a status without a raise.
        if (crit->kind == 2 && length < crit->value) *status = -20;
        break;
      }
      // Past the end test above, only the length criterion can have set stop. The point that
      // crossed the limit is kept, so the trace may overshoot by part of a step.
      if (stop) {
        if (crit->kind == 2 && length < crit->value) {
          *status = -20;
          OPTCRV_RAISE("The trajectory was requested to stop.");
        }
        break;
      }
      // The next step is judged against the point just accepted; without this the reference would
      // stay at the start and no longer describe the local direction.
      dir->ref_param[0] = t;
      dir->ref_param[1] = 0.0;
      copy(c.point, dir->ref_pt);
      dir->ref_dir[0] = point.deriv[0];
      dir->ref_dir[1] = 0.0;
      copy(y, dir->ref_vector);
    }
  }) != 0;
  // An error raised before any status was set is a failure, as on faces.
  if (marched != 0 && *status == 0) *status = 1;
  // Other outcomes go on to the join, including a negative status and 999, whose points are still
  // handed out.
  if (*status > 0 && outcome == -1) return;
  optcrv::Sample joined;
  const int finished = VORN_REPORT_AND_CONTINUE({
    joined = blocks.join(tols, status);
    if (!joined) return;
    if (slot_count(joined.get()) > 1) {
      // Only a closed curve traced over its full range gets a smooth seam, with the last point
      // placed on the first. Any other trace has real ends, which are marked as corners. A single
      // point has no second end and is skipped.
      const int f = joined->first, l = joined->last;
      if (closed && whole) {
        joined->breaks[f] = joined->breaks[l] = OPTCRV_BREAK_REGULAR;
        close_on_start(joined.get());
      } else {
        joined->breaks[f] = joined->breaks[l] = OPTCRV_BREAK_CORNER;
      }
    }
    joined->geom->kind = 0;
  }) != 0;
  // A failed join hands out nothing; a status set earlier is kept because it tells more than the
  // general 1.
  if (finished != 0) {
    if (*status == 0) *status = 1;
    return;
  }
  *sample = joined.release();
}

// Fills samples[i] for one component. Singularity flag 2 marches the equation; flags 0, 1 and 3
// copy the component's slots and compute the side vectors directly. The old samples[i] is freed at
// the very end, so a raise leaves it in place. Samples already present are passed to the search
// for initial conditions, which is why components are worked through in ascending order.
int OPTCRV_ode_trajectory_on_curve_comp(int type, OPTCRV_global_info_of_curve_s* g, const Vector3* incoming, int i,
                                        curvsamp_s** samples) {
  optcrv::Sample result, forward, backward;
  const int code = VORN_REPORT_AND_CONTINUE({
    if (type < 0 || type > 2) OPTCRV_RAISE("The input value of trajectory_type is not recognizable.");
    curvsamp_s* s = g->discrete_curve;
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, g->tols) != 0;
    OPTCRV_init_data_s init{};
    if (OPTCRV_ask_initial_conditions_of_comp(type, g, incoming, samples, i, &init) != 0)
      OPTCRV_RAISE("The call to OPTCRV_ask_initial_conditions_of_comp.");
    const samplmts_s limits{178.0, g->tols[4], g->tols[2]};
    OPTCRV_stopping_criterion_s crit{0, 0.0};
    const int a = g->comps[2 * i], b = g->comps[2 * i + 1], flag = g->comp_singularity_flags[i];
    const double ta = s->parms[a], tb = s->parms[b];
    const double tols[2] = {g->tols[0], g->tols[1]};
    if (flag == 2) {
      OPTCRV_direction_info_s dir{};
      dir.orientation = 1;
      dir.ref_param[0] = init.init_parm;
      double e[3];
      if (evcrve(g->curve_geom, 0, init.init_parm, e) != 0) OPTCRV_RAISE("The call to evcrve failed.");
      copy(e, dir.ref_pt);
      dir.ref_dir[0] = 1.0;
      copy(init.init_values, dir.ref_vector);
      int status = 0;
      // Starting at the component's first parameter, one trace covers it. Elsewhere, the part
      // before the start is traced on a reversed copy of the curve, since orientation 1 marches
      // towards growing parameters.
      if (std::fabs(init.init_parm - ta) <= 1e-10) {
        OPTCRV_ode_trajectory_on_curve(type, g->curve_tag, s, &init, &dir, &crit, tols, &limits, result.out(),
                                       &status);
        // A negative status is accepted as long as a sample came back; positive ones are failures.
        if (status > 0 || !result) OPTCRV_RAISE("The 1st call to OPTCRV_ode_trajectory_on_curve failed.");
      } else {
        // The reversed curve, its record and its sample are made at the first need and kept in g,
        // so later components reuse them. They outlive this call, also after a raise.
        if (g->temp_curve_tag == 0) {
          g->temp_curve_tag = GEN_VXTPAD_curve_copy_asleep(g->curve_tag);
          if (g->temp_curve_tag == 0 || CURVE_reverse(g->temp_curve_tag) != 0)
            OPTCRV_RAISE("The call to CURVE_reverse failed.");
          g->aux_curve_geom = evcrvu(g->temp_curve_tag);
          OPTCRV_curvsamp_copy(s, s->last + 2, &g->aux_discrete_curve);
          curve_relabel(g->aux_discrete_curve, g->temp_curve_tag, g->aux_curve_geom);
          if (OPTCRV_curvsamp_reverse(1, g->aux_discrete_curve, 0) != 0)
            OPTCRV_RAISE("The call to OPTCRV_curvsamp_reverse failed.");
        }
        OPTCRV_init_data_s back = init;
        // The reversed curve has the tangent -T. Negating the vector as well keeps the normal,
        // since (-v) x (-T) = v x T.
        for (int k = 0; k < 3; ++k) back.init_values[k] = -back.init_values[k];
        // Parameters on the reversed curve are found from the point itself, so no formula linking
        // the two parametrizations is assumed.
        auto on_reversed = [&](const double* p, double* t) {
          double foot[3], tan[3], d = 0.0;
          if (OPTCRV_ask_min_data_pt_to_curve(0, g->temp_curve_tag, p, t, foot, tan, &d) != 0)
            OPTCRV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
        };
        double ra = 0.0, rb = 0.0, rs = 0.0, rlim[2];
        evcrvp(g->aux_curve_geom, rlim);
        on_reversed(xyz(s->points[a]), &ra);
        on_reversed(xyz(s->points[b]), &rb);
        // Taken before the forward trace, because that trace moves dir.ref_pt along the curve.
        on_reversed(dir.ref_pt, &rs);
        // On a periodic curve the seam point belongs to both limits and the search may return
        // either. On the reversed curve slot a comes last and slot b first: with limits 0 to 1, a
        // component starting at slot 0 needs ra = 1, and a found 0 is replaced. Otherwise the
        // range would collapse or run backwards.
        if (periodic) {
          if (a == 0 && std::fabs(ra - rlim[0]) <= 1e-10) ra = rlim[1];
          if (b == s->last && std::fabs(rb - rlim[1]) <= 1e-10) rb = rlim[0];
        }
        // A start at the component's end leaves nothing to trace forwards; the backward part is
        // then the whole result.
        if (std::fabs(init.init_parm - tb) > 1e-10) {
          OPTCRV_ode_trajectory_on_curve(type, g->curve_tag, s, &init, &dir, &crit, tols, &limits, forward.out(),
                                         &status);
          if (status > 0 || !forward) OPTCRV_RAISE("The call to OPTCRV_ode_trajectory_on_curve failed.");
        }
        back.init_parm = rs;
        // The ends swap roles on the reversed curve, so the range runs from rb to ra. At a corner
        // it is drawn in by 1e-10 to stay on this component's side, where the tangent is its own.
        back.parm_range[0] = rb + (s->breaks[b] == OPTCRV_BREAK_CORNER ? 1e-10 : 0.0);
        back.parm_range[1] = ra - (s->breaks[a] == OPTCRV_BREAK_CORNER ? 1e-10 : 0.0);
        OPTCRV_direction_info_s back_dir = dir;
        back_dir.ref_param[0] = rs;
        for (int k = 0; k < 3; ++k) back_dir.ref_vector[k] = -back_dir.ref_vector[k];
        OPTCRV_ode_trajectory_on_curve(type, g->temp_curve_tag, g->aux_discrete_curve, &back, &back_dir, &crit, tols,
                                       &limits, backward.out(), &status);
        if (status > 0 || !backward) OPTCRV_RAISE("The call to OPTCRV_ode_trajectory_on_curve failed.");
        curve_relabel(backward.get(), g->curve_tag, g->curve_geom);
        // Carried vectors go back to their sense; the normals v x T keep theirs.
        if (OPTCRV_curvsamp_reverse(1, backward.get(), 1) != 0) OPTCRV_RAISE("The call to OPTCRV_curvsamp_reverse.");
        if (!forward) {
          result.reset(backward.release());
        } else {
          // The break at the joint is taken over from the curve's own slot when the start falls on
          // one. A corner is not taken over, since both halves leave from the same vector and meet
          // smoothly.
          int slot = -1, at = 0;
          OPTCRV_curvsamp_locate_parm(s, init.init_parm, nullptr, 1e-10, &slot, &at);
          const int joint = at == 1 && slot >= 0 && s->breaks[slot] != OPTCRV_BREAK_CORNER ? s->breaks[slot]
                                                                                            : OPTCRV_BREAK_REGULAR;
          double jt[5] = {g->tols[0], g->tols[1], g->tols[2], g->tols[3], g->tols[4]};
          // Backward comes first because, once reversed, it ends where forward begins. Both
          // holders give up their samples here.
          OPTCRV_curvsamp_join_2(backward.release(), forward.release(), 0, joint, jt, result.out());
        }
      }
      if (type == OPTCRV_TRAJ_TRANSPORT_UNIT) curve_make_horizontal(result.get());
    } else if (flag == 0 || flag == 1 || flag == 3) {
      OPTCRV_curvsamp_copy_part(s, a, b, result.out());
      curvsamp_s* c = result.get();
      if (!c->d1) OPTCRV_RAISE("The curve sample has no first derivatives.");
      double left[3], right[3];
      // At a corner a slot has two tangents and the copied one may belong to the neighbour. The
      // component begins with the right tangent and ends with the left: where the curve turns from
      // (1, 0, 0) to (0, 1, 0), a component starting there takes (0, 1, 0).
      OPTCRV_eval_left_and_right_tans_of_curve(g->curve_geom, ta, OPTCRV_ask_dist_to_detect_flat(g->curve_geom), 0,
                                               left, right);
      copy(right, xyz(c->d1[c->first]));
      OPTCRV_eval_left_and_right_tans_of_curve(g->curve_geom, tb, OPTCRV_ask_dist_to_detect_flat(g->curve_geom), 0,
                                               left, right);
      copy(left, xyz(c->d1[c->last]));
      // The copied side vectors belong to the source, so they are replaced by zeroed arrays of the
      // full capacity, matching the slot numbering of the other arrays.
      SM_free(c->side_info_1);
      SM_free(c->side_info_2);
      c->side_info_1 = static_cast<Vector3*>(SM_calloc(c->capacity, sizeof(Vector3)));
      c->side_info_2 = static_cast<Vector3*>(SM_calloc(c->capacity, sizeof(Vector3)));
      const Vector3 start{init.init_values[0], init.init_values[1], init.init_values[2]};
      // Ascending order is required: the sign of a slot's vector is settled against the slot
      // before it.
      for (int k = c->first; k <= c->last; ++k) {
        if (flag == 0) {
          int singular = -1;
          OPTCRV_fill_in_side_info_at_non_singular_location_txz(sin_deg(g->tols[6]), k == c->first ? &start : nullptr,
                                                                k, c, &singular);
          continue;
        }
        double v[3], T[3], w[3];
        // Flags 1 and 3 take the component plane's normal for all slots, as a tangent lying in
        // that plane is perpendicular to it.
        copy(g->comp_planes[i].normal, v);
        ARC_SPLINE_adjust_vec_on_pln(1, kCurveZ, v);
        const double* before = k == c->first ? init.init_values : xyz(c->side_info_1[k - 1]);
        // A plane normal has two possible senses. Compared with the previous vector, or the
        // initial one at the first slot, a normal (0, 1, 0) after (0, -1, 0) gives -1 and is
        // turned round, which prevents jumps along the component.
        if (dot(v, before) < 0.0) scale(v, -1.0, v);
        copy(v, xyz(c->side_info_1[k]));
        VEC3_unitize(xyz(c->d1[k]), 1e-10, nullptr, T);
        cross(v, T, w);
        VEC3_unitize(w, 1e-10, nullptr, xyz(c->side_info_2[k]));
      }
    } else {
      OPTCRV_RAISE("The input value of comp_singularity_flag is not recognizable.");
    }
    curve_relabel(result.get(), g->curve_tag, g->curve_geom);
    OPTCRV_curvsamp_free(samples[i], 0);
    samples[i] = result.release();
  }) != 0;
  return code != 0 ? 1 : 0;
}

// On success the caller owns the array and the samples in it. On failure it gets null and 1, while
// count still holds the number of components.
int OPTCRV_ode_trajectories_of_curve_comps(int type, OPTCRV_global_info_of_curve_s* g, const Vector3* incoming,
                                           int* count, curvsamp_s*** samples) {
  *count = g ? g->n_comps : 0;
  *samples = nullptr;
  Vorn::PoolArray<curvsamp_s*> all;
  const int code = VORN_REPORT_AND_CONTINUE({
    if (!g || g->n_comps < 1) OPTCRV_RAISE("The global information has no components.");
    all.reset(static_cast<curvsamp_s**>(SM_calloc(g->n_comps, sizeof(curvsamp_s*))));
    for (int i = 0; i < g->n_comps; ++i)
      if (OPTCRV_ode_trajectory_on_curve_comp(type, g, incoming, i, all.get()) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ode_trajectory_on_curve_comp failed.");
  }) != 0;
  if (code != 0) {
    // The holder frees the array but not the samples it points to, so those already traced are
    // freed here. Testing all first also covers a null g, since nothing was allocated then.
    for (int i = 0; all && i < g->n_comps; ++i) optcrv::free_sample(all[i]);
    return 1;
  }
  *samples = all.release();
  return 0;
}

// The side vector is the unit T x z, horizontal and perpendicular to the tangent. For T = (1, 0,
// 0) it is (0, -1, 0), and side_info_2 becomes (0, 0, 1). Where the tangent is vertical within
// parallel_tol no such direction exists: both vectors become zero and singular is 1.
void OPTCRV_fill_in_side_info_at_non_singular_location_txz(double parallel_tol, const Vector3* reference, int slot,
                                                           curvsamp_s* s, int* singular) {
  *singular = -1;
  double t[3];
  VEC3_unitize(xyz(s->d1[slot]), 1e-10, nullptr, t);
  if (VEC3_is_parallel(t, kCurveZ, parallel_tol)) {
    *singular = 1;
    s->side_info_1[slot] = Vector3{};
    s->side_info_2[slot] = Vector3{};
    return;
  }
  *singular = 0;
  double side[3], n[3];
  cross(t, kCurveZ, side);
  VEC3_unitize(side, 1e-10, nullptr, side);
  // Beyond slot 0 the previous slot decides the sign, so slots must be filled in ascending order.
  // A zero vector left by a singular slot gives a product of 0 and turns nothing.
  if (slot > 0) {
    if (dot(side, xyz(s->side_info_1[slot - 1])) < 0.0) scale(side, -1.0, side);
  } else if (reference && std::fabs(length(xyz(*reference)) - 1.0) <= 1e-10 && dot(side, xyz(*reference)) < 0.0) {
    // The reference counts at slot 0 only, and only with unit length; a zero or unscaled one is
    // ignored.
    scale(side, -1.0, side);
  }
  copy(side, xyz(s->side_info_1[slot]));
  cross(side, t, n);
  VEC3_unitize(n, 1e-10, nullptr, xyz(s->side_info_2[slot]));
}

// A location of 0 or more names a slot and overwrites *t with its parameter; a negative one
// evaluates the curve at the given *t. Returns nonzero after a raise. comp and interp_status start
// at -1 and are set on the way, so they show how far a failed call got.
int OPTCRV_ask_ode_solution_at_location_2(int type, OPTCRV_global_info_of_curve_s* g, curvsamp_s** traced,
                                          bool rotate, double angle, int location, double* t, int* comp,
                                          int* interp_status, Point3* point, Vector3* normal, Vector3* vector) {
  *comp = *interp_status = -1;
  *point = Point3{};
  *normal = Vector3{};
  *vector = Vector3{};
  return VORN_REPORT_AND_CONTINUE({
    curvsamp_s* s = g->discrete_curve;
    if (s->last < 0 || location > s->last) OPTCRV_RAISE("Input value of loc_index is invalid.");
    double tangent[3];
    int slot = -1;
    if (location < 0) {
      double e[6];
      if (evcrve(g->curve_geom, 1, *t, e) != 0) OPTCRV_RAISE("The call to evcrve failed.");
      *point = Point3{e[0], e[1], e[2]};
      copy(e + 3, tangent);
      // The slot found here leads to the component. Where two components share it, the first is
      // taken unless *t lies beyond its last slot, in which case the second is used.
      int on = 0;
      OPTCRV_parm_is_in_curvsamp(s, *t, point, g->tols[0], &slot, &on);
    } else {
      slot = location;
      *t = s->parms[slot];
      copy(xyz(s->d1[slot]), tangent);
    }
    VEC3_unitize(tangent, 1e-10, nullptr, tangent);
    int found[2] = {-1, -1}, nested = 0, ends = 0;
    const int n = ARC_SPLINE_ask_gulfs_of_slot(s, g->n_comps, g->comps, slot, found, &nested, &ends);
    if (n < 1) OPTCRV_RAISE("At least one component is expected.");
    int c = found[0];
    if (n >= 2 && location < 0 && *t > s->parms[g->comps[2 * found[0] + 1]]) c = found[1];
    *comp = c;
    curvsamp_s* trace = traced[c];
    if (!trace || trace->last < trace->first || !trace->side_info_1) OPTCRV_RAISE("The component is not traced.");
    curve_relabel(trace, g->curve_tag, g->curve_geom);
    bool on_slot = false;
    int at = -1, plane = 0;
    const int st = OPTCRV_curvsamp_interp_side_info(trace, 1, *t, -1, point, vector, &plane, &on_slot, &at);
    *interp_status = st;
    if (st != 0) OPTCRV_RAISE("The call to OPTCRV_curvsamp_interp_side_info failed.");
    if (type == OPTCRV_TRAJ_TRANSPORT_UNIT && rotate) {
      // Turns the interpolated vector to the requested angle with the plane normal to z, for this
      // one trajectory type. The normal is formed afterwards, so it follows the turned vector.
      double r[3];
      OPTCRV_rotate_vec_to_form_given_angle_with_plane(xyz(*vector), kCurveZ, angle, r);
      copy(r, xyz(*vector));
    }
    double nrm[3];
    cross(xyz(*vector), tangent, nrm);
    VEC3_unitize(nrm, 1e-10, nullptr, xyz(*normal));
  }) != 0;
}

int OPTCRV_ask_ode_solution_at_location(int type, OPTCRV_global_info_of_curve_s* g, curvsamp_s** traced, bool rotate,
                                        double angle, int location, double* t, Point3* point, Vector3* normal,
                                        Vector3* vector) {
  // The component and the interpolation status are dropped here; a caller that has to tell why a
  // location failed needs the longer form.
  int comp = -1, status = -1;
  return OPTCRV_ask_ode_solution_at_location_2(type, g, traced, rotate, angle, location, t, &comp, &status, point,
                                               normal, vector);
}

}  // extern "C"
