// Tracing a trajectory across one face, and cutting its last step back to
// the face boundary.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundry/memory.h"
#include "ode_tracing/ode_blocks.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

// The clamp absorbs rounding; the value is a true cosine when init_values has unit length.
double trace_normal_cos(const evalsurf_s* s, const OPTCRV_init_data_s* init) {
  return std::clamp(dot(normal_of(s), init->init_values), -1.0, 1.0);
}

// Closes a sample that returned to its start: break codes at both ends, the
// start copied onto the end, the end parameter past the one before it.
void trace_close(curvsamp_s* s, int closure, int code, bool periodic[2]) {
  const int f = s->first, l = s->last;
  // Read before the copy below overwrites the end slot. In a periodic direction the end keeps its
  // own value, so a u running from 0 to 6.28 does not jump back to 0 on the last span.
  const double last_uv[2] = {s->uv ? s->uv[l][0] : 0.0, s->uv ? s->uv[l][1] : 0.0};
  if (closure == 30) {
    s->breaks[f] = code;
    OPTCRV_curvsamp_copy_slot(f, s, l, s);
    if (s->uv)
      for (int i = 0; i < 2; ++i)
        if (periodic[i]) s->uv[l][i] = last_uv[i];
  } else {
    s->breaks[f] = s->breaks[l] = code;
  }
  close_on_start(s);
}

// How far the arc of a step bulges from its chord: half the chord times
// tan(theta / 4), theta the turn of the tangent over the step. A start point
// passed between the two points lies that far from their chord.
double trace_step_bulge(const evalcurv_s* from, const evalcurv_s* to) {
  // For a chord of 2 and a turn of 90 degrees this gives 1 * tan(22.5 degrees), about 0.414, which
  // is exact for a circular arc. A tangent too short to unitize counts as no bulge.
  double a[3], b[3];
  if (VEC3_unitize(from->d1, 1e-10, nullptr, a) != 0 || VEC3_unitize(to->d1, 1e-10, nullptr, b) != 0) return 0.0;
  const double theta = std::acos(std::clamp(dot(a, b), -1.0, 1.0));
  return 0.5 * distance(from->point, to->point) * std::tan(0.25 * theta);
}

// Packs point, first and second derivative into e; derivatives the sample lacks stay zero.
void trace_eval_of_slot(const curvsamp_s* s, int slot, double e[9]) {
  std::memset(e, 0, 9 * sizeof(double));
  copy(xyz(s->points[slot]), e);
  if (s->d1) copy(xyz(s->d1[slot]), e + 3);
  if (s->d2) copy(xyz(s->d2[slot]), e + 6);
}

}  // namespace

extern "C" {

// Marches from init_uv with OPTCRV__ode_step, collects the points in blocks, and joins them into
// one sample that the caller then owns. The march ends when the criterion is met, the curve
// closes, the face is left, an evaluation fails or the step limit is reached. A negative status
// reports an early stop and can still come with a sample; limits may be null.
void OPTCRV_ode_trajectory_on_surface(OPTCRV_ode_defining_data_s* r, OPTCRV_init_data_s* init,
                                      OPTCRV_direction_info_s* dir, OPTCRV_stopping_criterion_s* crit,
                                      const double tols[2], const samplmts_s* limits, curvsamp_s** sample,
                                      int* status) {
  *status = 0;
  *sample = nullptr;
  if (!r || !init || !dir || !crit || !tols) {
    *status = 1;
    return;
  }
  TraceBlocks blocks;
  // While outcome is -1, a positive status means that no sample is built; 1 and 0 let the points
  // gathered so far be joined. In stop, 0 means still running, 1 a requested or forced end, and
  // larger values the kind of closure.
  int outcome = -1, stop = 0, n = 0;
  const int type = r->trajectory_type;
  // Makes an empty block of OPTCRV_ODE_BLOCK slots; trace_append receives it as the source of new
  // blocks.
  auto open = [] {
    curvsamp_s* b = nullptr;
    OPTCRV_curvsamp_init(1, 1, &b);
    OPTCRV_curvsamp_allo(OPTCRV_ODE_BLOCK, 1, 1, 0, b);
    return b;
  };
  const TraceFaceScope scope(r->face);
  // A raise in this block is also the way out for ordinary stops, so *status has to be set before
  // it; a raise that leaves it 0 is turned into 1 afterwards.
  const int marched = VORN_REPORT_AND_CONTINUE({
    if (r->face == 0) OPTCRV_RAISE("The function is for tracing trajectories on a face, and no face is input.");
    if (r->surface == 0)
      OPTCRV_RAISE("The function is for tracing trajectories on a surface, and no surface is input.");
    double box[4];
    uvbox_of(r->face, box, "The call to VX_FACE_find_uvbox failed.");
    if (type == OPTCRV_TRAJ_GEODESIC) n = 4;
    else if (type > OPTCRV_TRAJ_GEODESIC && type <= OPTCRV_TRAJ_ASYMPTOTIC_2) n = 2;
    else OPTCRV_RAISE("The input value of trajectory_type is not recognizable.");
    // The state holds the forward velocity of a geodesic; the reference
    // direction is the traced one.
    const double sigma = dir->orientation == -1 ? -1.0 : 1.0;
    double y[OPTCRV_ODE_MAX_EQS] = {init->init_uv[0], init->init_uv[1]};
    if (n == 4) y[2] = sigma * dir->ref_dir[0], y[3] = sigma * dir->ref_dir[1];
    const OPTCRV_ode_start_position_s start{init->boundary_edge, {init->init_uv[0], init->init_uv[1]}};
    double k0[OPTCRV_ODE_MAX_EQS] = {}, t = 0.0;
    evalsurf_s surf{}, prev_surf{};
    evalcurv_s curve{}, prev_curve{};
    OPTCRV_ode_domain_point_s point{}, prev_point{};
    int inside = 1, end_flag = 0, st = 0;
    OPTCRV_odeva(r, type, init, &start, t, n, y, dir, k0, &surf, &curve, &point, &inside, &end_flag, &st);
    if ((*status = trace_map(st, 1)) != 0) {
      outcome = 1;
      OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
    }
    double c = 0.0, length = 0.0;
    if (crit->kind == 0) crit->value = 0.0;
    else if (crit->kind == 1) c = trace_normal_cos(&surf, init);
    trace_append(blocks, open, &curve, &surf, inside, nullptr, status, &outcome);
    // A point outside also raises the end flag: outside is told first.
    if (inside == 0) {
      *status = -30;
      OPTCRV_RAISE("The tracing stopped since the first point is outside the domain.");
    }
    if (end_flag) {
      // The start point has already been appended, so the negative status still leads to the join.
      stop = 1;
      *status = -2;
      OPTCRV_RAISE("The tracing stopped.");
    }
    if (norm2(point.deriv) < 1e-10) {
      *status = -1;
      OPTCRV_RAISE("An essential singularity of the trajectory has been encountered.");
    }
    OPTCRV_ode_monitor_start_s watch{};
    copy(curve.point, watch.point);
    copy(curve.d1, watch.tangent);
    watch.uv[0] = point.param[0], watch.uv[1] = point.param[1];
    watch.uv_dir[0] = point.deriv[0], watch.uv_dir[1] = point.deriv[1];
    const double su = comp_of(&surf)[EVM_SC_SPEED_U], sv = comp_of(&surf)[EVM_SC_SPEED_V];
    const double dtol = tols[0];
    const double sign[3] = {0.0, 0.0, 0.0};
    bool period_warning = false;
    int prev_inside = inside;
    for (int steps = 0; steps < OPTCRV_ODE_MAX_POINTS; ++steps) {
      // The state before the step is kept for the closure test, the step length and the bulge,
      // while t_prev and uv_prev give the trim the near end of the boundary crossing.
      prev_surf = surf, prev_curve = curve, prev_point = point, prev_inside = inside;
      const double t_prev = t, uv_prev[2] = {y[0], y[1]};
      double h = init->h_init;
      OPTCRV__ode_step(r, init, dir, &start, limits, n, y, &t, &h, k0, &surf, &curve, &point, &inside, &end_flag,
                       &st);
      if (st != 0) {
        *status = trace_map(st, 7);
        // A mapped code other than 7 keeps the points up to the previous step; with 7, outcome
        // stays as it was.
        if (*status != 7) outcome = 1;
        OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
      }
      // The parameter direction has vanished, so there is no way to go on. The new point is not
      // appended.
      if (norm2(point.deriv) < 1e-10) {
        *status = -1;
        outcome = 1;
        OPTCRV_RAISE("Singular traced curve.");
      }
      const bool left = inside != prev_inside;
      // Setting stop here also skips the closure test, which should not see a point beyond the
      // boundary.
      if (left) stop = 1;
      const double step_length = distance(prev_curve.point, curve.point);
      if (crit->kind == 1) {
        c = trace_normal_cos(&surf, init);
        if (c <= crit->value) stop = 1;
      } else if (crit->kind == 2) {
        // The length is a sum of chords, so it comes out slightly below the true arc length.
        length += step_length;
        if (length >= crit->value) stop = 1;
      }
      // The point is stored even when it lies outside; the trimming below then overwrites or
      // removes this last slot.
      trace_append(blocks, open, &curve, &surf, inside, nullptr, status, &outcome);
      if (stop == 0) {
        // The closure distance widens with the points in the current block through an integer
        // division: 450 points give 450 / 200 + 1 = 3 times dtol, before the chord limit and the
        // bulge are added.
        const int in_block = slot_count(blocks.last());
        // The closure distance grows with the step: steps are much longer
        // than the distance tolerance.
        const double mtols[6] = {dtol,
                                 tols[1],
                                 dtol * (in_block / 200 + 1) + (limits ? limits->chord_limit : 0.0) +
                                     trace_step_bulge(&prev_curve, &curve),
                                 120.0,
                                 su > 1e-10 ? std::max(dtol / su, 1e-5) : 1e-5,
                                 sv > 1e-10 ? std::max(dtol / sv, 1e-5) : 1e-5};
        int closure = 0, code = 0;
        OPTCRV__check_trajectory_closedness(mtols, 2, sign, static_cast<int>(r->surface), &prev_curve, &prev_point,
                                            &curve, &point, 0, &watch, &closure, &code);
        if (code > 0) {
          *status = 12;
          outcome = 1;
          OPTCRV_RAISE("The function that checks for trajectory closednes failed.");
        }
        // The warning is remembered for all later steps and changes how a closure found then is
        // treated.
        if (code == -3) period_warning = true;
        if (closure > 1) {
          *status = -40;
          if (!period_warning) {
            // A proper closure leaves the loop with its kind in stop, which selects the closing of
            // the joined sample below.
            stop = closure;
            break;
          }
          // After a period warning the curve is not closed but ended as a forced stop. The
          // criterion cannot have been met yet, so the next block replaces -40 by -10 for kind 1
          // and by -20 for kind 2.
          stop = 1;
          outcome = 1;
        }
      }
      // A criterion that was met leaves *status alone and breaks normally; one still open is
      // reported as -10 or -20.
      if (stop == 1 && !left) {
        if (crit->kind == 1 && c > crit->value) *status = -10;
        else if (crit->kind == 2 && length < crit->value) *status = -20;
        if (*status != 0) OPTCRV_RAISE("The trajectory was requested to stop.");
        break;
      }
      if (left) {
        const double trim_tols[4] = {dtol, tols[1], dtol, 1e-5};
        // The trim gets t and uv to write to, so the full step is saved in case it has to be
        // restored.
        const double t_step = t, uv_step[2] = {y[0], y[1]};
        double uv[2] = {y[0], y[1]};
        int tst = 0;
        OPTCRV_trim_traj_to_boundary(r->face, r->n_domain_pts, r->domain_pts, trim_tols, t_prev, uv_prev, &t, uv,
                                     &tst);
        if (tst > 0) {
          *status = 9;
          OPTCRV_RAISE("The OPTCRV_trim_traj_to_boundary failed.");
        }
        if (tst == -2) {
          *status = crit->kind == 1 ? -10 : crit->kind == 2 ? -20 : 0;
          OPTCRV_RAISE("The tracing had to stop. See OPTCRV_trim_traj_to_boundary.");
        }
        if (tst == -11) {
          if (crit->kind == 0) {
            // The previous point is on the boundary: the one outside goes.
            curvsamp_s* b = blocks.last();
            // When the outside point is alone in its block, the whole block goes, so that no empty
            // one reaches the join.
            if (slot_count(b) > 1) {
              --b->last;
            } else {
              blocks.drop_last();
            }
            *status = -11;
            outcome = 1;
            OPTCRV_RAISE("The tracing had to stop. See OPTCRV_trim_traj_to_boundary.");
          }
          // For the other criteria the full step is restored and its end point is kept as the last
          // point.
          t = t_step;
          uv[0] = uv_step[0], uv[1] = uv_step[1];
        }
        y[0] = uv[0], y[1] = uv[1];
        if (n == 4) {
          // The traced direction is turned back into the forward velocity that the state of a
          // geodesic holds.
          const double s2 = dir->orientation == -1 ? -1.0 : 1.0;
          y[2] = s2 * point.deriv[0], y[3] = s2 * point.deriv[1];
        }
        // Evaluates again at the cut-back position, so that surface, curve and point describe the
        // boundary point and no longer the one outside.
        OPTCRV_odeva(r, type, init, &start, t, n, y, dir, k0, &surf, &curve, &point, &inside, &end_flag, &st);
        if (st > 0) {
          *status = st == 99 ? -3 : (st == 100 || st == 999) ? st : 1;
          if (*status != 1) outcome = 1;
          OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
        }
        if (crit->kind == 1) {
          c = trace_normal_cos(&surf, init);
        } else if (crit->kind == 2) {
          // Exchanges the full step for the shortened one: a length of 12 that includes a step of
          // 2, cut back to 0.5, becomes 10.5.
          length += distance(prev_curve.point, curve.point) - step_length;
        }
        inside = 1;
        curvsamp_s* b = blocks.last();
        // Overwrites the slot of the outside point instead of appending, so the sample ends on the
        // boundary.
        OPTCRV_curvsamp_store_pt_data(&curve, b->last, OPTCRV_BREAK_REGULAR, &surf, 1, nullptr, b);
        outcome = 0;
        // The boundary came before the criterion was met; for kind 0 reaching it is the normal
        // end.
        if (crit->kind == 1 && c > crit->value) *status = -10;
        else if (crit->kind == 2 && length < crit->value) *status = -20;
        break;
      }
      // Moves the reference to the new point for the next step. Steps that end the loop skip this,
      // so dir then still describes the last point the march continued from.
      dir->ref_param[0] = t;
      dir->ref_param[1] = 0.0;
      copy(curve.point, dir->ref_pt);
      dir->ref_dir[0] = point.deriv[0];
      dir->ref_dir[1] = point.deriv[1];
    }
  }) != 0;
  if (marched != 0 && *status == 0) *status = 1;
  // Negative codes pass on to the join even when outcome is still -1.
  if (*status > 0 && outcome == -1) return;
  optcrv::Sample joined;
  const int finished = VORN_REPORT_AND_CONTINUE({
    joined = blocks.join(tols, status);
    if (!joined) return;
    if (slot_count(joined.get()) > 1) {
      const int f = joined->first, l = joined->last;
      // No closure and no requested end, for example when the step limit ran out: both ends are
      // marked as corners.
      if (stop == 0) {
        joined->breaks[f] = joined->breaks[l] = OPTCRV_BREAK_CORNER;
      } else if (stop >= 30 && stop <= 33) {
        double first[9], other[9];
        trace_eval_of_slot(joined.get(), f, first);
        trace_eval_of_slot(joined.get(), outcome == 1 && l - 1 > f ? l - 1 : l, other);
        const double ctols[4] = {tols[0], tols[1], 1e-10, 1.6};
        const int levels[3] = {0, 1, 0};
        int level = -1, s1 = 0, s2 = 0, failed = 0;
        // The ends are compared as two evaluations; a level of at least 1 makes the seam a soft
        // break, anything less a corner.
        OPTCRV_ask_geom_continuity_of_2_evals(other, first, ctols, levels, &level, &s1, &s2, &failed);
        bool periodic[2];
        double sbox[4];
        surface_params(static_cast<int>(r->surface), periodic, sbox);
        trace_close(joined.get(), stop, level >= 1 ? OPTCRV_BREAK_SOFT : OPTCRV_BREAK_CORNER, periodic);
      }
    }
    joined->geom->kind = type == OPTCRV_TRAJ_GEODESIC         ? 12
                         : type == OPTCRV_TRAJ_MIN_CURVATURE ? 14
                         : type == OPTCRV_TRAJ_MAX_CURVATURE ? 13
                                                             : 0;
  }) != 0;
  // A failure while joining hands out no sample, and an earlier nonzero status is kept.
  if (finished != 0) {
    if (*status == 0) *status = 1;
    return;
  }
  *sample = joined.release();
}

}  // extern "C"
