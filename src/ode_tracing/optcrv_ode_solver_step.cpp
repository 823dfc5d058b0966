// One adaptive Runge-Kutta-Fehlberg 4(5) step, and the local step bound at
// a point of a face.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/projection.h"
#include "reckon/surface_analysis.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

bool step_is_face(int type) { return type >= OPTCRV_TRAJ_GEODESIC; }

// Zero, negative, 99, 100 and 999 pass; any other positive status is 1.
int step_map_status(int s) { return s <= 0 || s == 99 || s == 100 || s == 999 ? s : 1; }

// The stage and state arrays hold OPTCRV_ODE_MAX_EQS entries, so a larger n would write past their
// ends.
void step_check_eqs(int n) {
  if (n > OPTCRV_ODE_MAX_EQS) OPTCRV_RAISE("The number of equations exceeded the maximum allowed.");
}

}  // namespace

extern "C" {

// Row 0 of K is the slope k0 at the start of the step, and each later row m is evaluated at a
// state built from rows 0 to m - 1. A nonzero status ends the loop; an end flag ends it for curve
// domains alone, since face stages may run past the boundary and the caller cuts the step back
// later. Rows not reached keep what the caller had in them.
void OPTCRV__ask_rk_stages(OPTCRV_ode_defining_data_s* r, int type, const OPTCRV_init_data_s* init,
                           OPTCRV_direction_info_s* dir, const OPTCRV_ode_start_position_s* start, double t, int n,
                           const double* y, double h, const double (*a)[6], const double* k0,
                           double K[6][OPTCRV_ODE_MAX_EQS], int* inside, int* end_flag, int* status) {
  *inside = 1;
  *end_flag = 0;
  *status = 0;
  const int code = VORN_REPORT_AND_CONTINUE({
    step_check_eqs(n);
    for (int i = 0; i < n; ++i) K[0][i] = k0[i];
    const double sigma = dir->orientation == -1 ? -1.0 : 1.0;
    const bool face = r->domain == OPTCRV_DOMAIN_FACE;
    // Scratch records of the stages: each evaluation writes what it reports.
    evalsurf_s surface;
    evalcurv_s curve;
    OPTCRV_ode_domain_point_s point;
    for (int m = 1; m < 6 && *status == 0 && (*end_flag == 0 || face); ++m) {
      double ym[OPTCRV_ODE_MAX_EQS], dy[OPTCRV_ODE_MAX_EQS];
      for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < m; ++j) sum += a[m][j] * K[j][i];
        // The state advances by plain h in both orientations and the sign goes into the parameter
        // alone, so the slopes have to be taken along the traced direction already.
        ym[i] = y[i] + h * sum;
      }
      int st = 0;
      OPTCRV_odeva(r, type, init, start, t + sigma * r->rk_c[m] * h, n, ym, dir, dy, face ? &surface : nullptr,
                   &curve, &point, inside, end_flag, &st);
      *status = step_map_status(st);
      // A failed evaluation leaves row m untouched, so dy is not read after an error.
      if (*status == 0)
        for (int i = 0; i < n; ++i) K[m][i] = dy[i];
    }
  }) != 0;
  // A raise inside the block replaces whatever status the stages had reached.
  if (code != 0) *status = 1;
}

// Advances y, t and k0 by one step of size *h and then replaces *h with the size proposed for the
// next step. On entry k0 must be the slope at t and, on a face, surface must be the evaluation
// there, because its speeds scale the tolerances. On return both belong to the new point, so calls
// can be chained without evaluating again.
void OPTCRV__ode_step(OPTCRV_ode_defining_data_s* r, const OPTCRV_init_data_s* init, OPTCRV_direction_info_s* dir,
                      const OPTCRV_ode_start_position_s* start, const samplmts_s* limits, int n, double* y,
                      double* t, double* h, double* k0, evalsurf_s* surface, evalcurv_s* curve,
                      OPTCRV_ode_domain_point_s* point, int* inside, int* end_flag, int* status) {
  const double hmin = init->h_min, hmax = init->h_max;
  *inside = 1;
  *end_flag = 0;
  *status = 0;
  step_check_eqs(n);
  const int type = r->trajectory_type;
  const bool face = step_is_face(type);
  // Zeroed so that rows skipped by an early end of the stages do not hold stray values.
  double K[6][OPTCRV_ODE_MAX_EQS] = {};
  double f = 4.0;
  bool all_max = true, rejected = false, ended = false;
  // Evaluates the state at t unchanged (the end of a curve interval was met).
  auto end_of_curve = [&] {
    *t = *end_flag == 1 ? r->t_start : r->t_end;
    // The end parameter is chosen before this call because the call is handed end_flag to write
    // to.
    int st = 0;
    OPTCRV_odeva(r, type, init, start, *t, n, y, dir, k0, surface, curve, point, inside, end_flag, &st);
    *status = step_map_status(st);
    ended = true;
  };
  // Runs one part of the step, turns a raise into status 1, and tells whether the next part may
  // run. It is also false after the end of a curve, which then keeps *h as it was.
  auto guarded = [&](auto&& body) {
    if (VORN_REPORT_AND_CONTINUE({ body(); }) != 0) *status = 1;
    return *status == 0 && !ended;
  };
  if (!guarded([&] {
        OPTCRV__ask_rk_stages(r, type, init, dir, start, *t, n, y, *h, r->rk_a, k0, K, inside, end_flag, status);
        if (*status == 0 && !face && *end_flag > 0) end_of_curve();
      }))
    return;
  if (!guarded([&] {
        double su = 1.0, sv = 1.0;
        if (face) {
          su = comp_of(surface)[EVM_SC_SPEED_U];
          sv = comp_of(surface)[EVM_SC_SPEED_V];
        }
        // Sets f, the factor for the step size, from the component with the worst error and
        // returns whether some error exceeds its tolerance. With tol 1e-6 and e 1.6e-5, the ratio
        // 1/16 has the fourth root 0.5, so f is 0.84 * 0.5 = 0.42 and the step is rejected.
        auto estimate = [&] {
          bool too_large = false;
          f = 4.0;
          all_max = true;
          for (int i = 0; i < n; ++i) {
            double e = 0.0;
            for (int m = 0; m < 6; ++m) e += r->rk_err[m] * K[m][i];
            e = std::fabs(e) * *h;
            double tol = 0.0;
            if (!face) {
              tol = std::fabs(y[i]) * r->rel_tol + r->abs_tol;
            } else if (i < 2) {
              const double speed = i == 0 ? su : sv;
              const double delta = limits ? limits->deviation_limit : 0.0;
              // Dividing by the speed turns a distance in space into a parameter difference: a
              // deviation limit of 0.01 at speed 5 allows 0.002 in that parameter.
              tol = std::fabs(y[i]) * r->rel_tol + std::max(r->abs_tol, speed > 0.0 ? delta / speed : 0.0);
            } else {
              // Components from the third on are the velocity of a geodesic, which has no matching
              // distance limit, so a fixed tolerance is used.
              tol = 1e-8;
            }
            // Errors up to 1e-10 count as none, which also keeps the division away from zero. A
            // computed factor above 4 still clears all_max, though f itself stays at 4.
            const double fi = e <= 1e-10 ? 4.0 : 0.84 * std::pow(tol / e, 0.25);
            if (fi != 4.0) all_max = false;
            f = std::min(f, fi);
            if (tol < e) too_large = true;
          }
          f = std::clamp(f, 0.1, 4.0);
          return too_large;
        };
        if (!face && type > 2) OPTCRV_RAISE("The trajectory type is not recognizable.");
        // The step is retried once with the smaller size, not below hmin, and the new stages are
        // used without a second estimate.
        if (estimate()) {
          rejected = true;
          *h = std::max(f * *h, hmin);
          for (int i = 0; i < n; ++i) k0[i] = K[0][i];
          OPTCRV__ask_rk_stages(r, type, init, dir, start, *t, n, y, *h, r->rk_a, k0, K, inside, end_flag, status);
          if (*status == 0 && !face && *end_flag > 0) end_of_curve();
        }
      }))
    return;
  double t_new = *t;
  if (!guarded([&] {
        for (int i = 0; i < n; ++i) {
          double sum = 0.0;
          for (int m = 0; m < 6; ++m) sum += r->rk_b4[m] * K[m][i];
          y[i] += *h * sum;
        }
        // The same sign rule as in the stages: *h is a positive size and the orientation decides
        // which way t moves.
        t_new = *t + (dir->orientation == -1 ? -*h : *h);
        int st = 0;
        // This evaluation at the new state refills k0, surface, curve and point for the next step.
        OPTCRV_odeva(r, type, init, start, t_new, n, y, dir, k0, surface, curve, point, inside, end_flag, &st);
        *status = step_map_status(st);
        *t = t_new;
        if (*status == 0 && !face && *end_flag > 0) ended = true;
      }))
    return;
  double h_next = *h;
  guarded([&] {
    double hb = hmax;
    if (!face) {
      // The bound for a curve is read from its discrete sample, so the sample is required even
      // though the step itself did not use it.
      if (!r->discrete_curve) OPTCRV_RAISE("The discrete-curve is not input.");
      const double range[2] = {hmin, hmax};
      int slot = -1;
      OPTCRV__ask_local_step(2, range, 2, r->discrete_curve, t_new, &hb, &slot);
    } else {
      const double range[2] = {hmin, hmax};
      double uv[2] = {surface->u, surface->v}, p[3], tan[3], uvd[2];
      int position = 0;
      if (OPTCRV__ask_step_size_on_surface_at_a_pt(r, range, 0.001, uv, curve->d1, &hb, p, tan, uvd, &position) > 0)
        OPTCRV_RAISE("The call to OPTCRV__ask_step_size_on_surface_at_a_pt failed.");
    }
    // After a rejection the size may not grow at once. With *h 0.02 and hb 0.05, a rejected step
    // proposes 0.02, a step with negligible error 0.05, and f = 1.5 gives 0.03.
    if (rejected) h_next = std::min(*h, hb);
    else if (all_max) h_next = hb;
    else h_next = std::min(std::max(f * *h, hmin), hb);
  });
  if (*status == 0) *h = h_next;
}

// Goes the given length along the trajectory's tangent, projects that point back onto the face,
// and takes the uv distance to the foot as the step. From uv (0.2, 0.3) to a foot at (0.203,
// 0.304) the step is 0.005, then clamped to range. A missing face returns 2 with zeroed outputs.
int OPTCRV__ask_step_size_on_surface_at_a_pt(OPTCRV_ode_defining_data_s* r, const double range[2], double length,
                                             double uv[2], const double* direction, double* step, double point[3],
                                             double tangent[3], double uv_dir[2], int* position) {
  *step = range[0];
  std::fill_n(point, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  uv_dir[0] = uv_dir[1] = 0.0;
  if (r->face == 0) return 2;
  VORN_REPORT_AND_CONTINUE({
    const int surf = surface_of(r->face, "The call to VX_FACE_ask_surf failed.");
    evalsurf_s s{};
    EVM_init_surf_eval_data(as_eval(&s));
    if (!eval_surface(surf, uv[0], uv[1], &s)) OPTCRV_RAISE("The call to VX_SURF_eval_with_normal failed.");
    copy(s.point, point);
    OPTCRV_init_data_s init{};
    OPTCRV_init_init_data(&init);
    init.init_uv[0] = uv[0];
    init.init_uv[1] = uv[1];
    init.h_init = init.h_min = range[0];
    init.h_max = range[1];
    if (direction && dot(direction, direction) > 1e-20) copy(direction, init.init_values);
    OPTCRV_direction_info_s dir{};
    dir.orientation = 10;
    const OPTCRV_ode_start_position_s start{-1, {uv[0], uv[1]}};
    double y[OPTCRV_ODE_MAX_EQS] = {uv[0], uv[1]}, dy[OPTCRV_ODE_MAX_EQS];
    evalcurv_s c{};
    OPTCRV_ode_domain_point_s p{};
    int inside = 1, end_flag = 0, st = 0;
    const int n = OPTCRV_ask_n_ode_eqs(r->trajectory_type);
    OPTCRV_odeva(r, r->trajectory_type, &init, &start, 0.0, n, y, &dir, dy, &s, &c, &p, &inside, &end_flag, &st);
    if (st > 0) OPTCRV_RAISE("The call to OPTCRV_odeva failed.");
    copy(c.d1, tangent);
    uv_dir[0] = p.deriv[0];
    uv_dir[1] = p.deriv[1];
    double ahead[3];
    for (int i = 0; i < 3; ++i) ahead[i] = s.point[i] + length * tangent[i];
    double foot[2];
    range_on_face(r->face, ahead, foot, "The call to VX_TOPOL_range_vector failed.");
    *position = OPTCRV_position_point_wrt_face(1e-8, r->face, uv);
    if (*position == OPTCRV_POS_FAILED) OPTCRV_RAISE("The call to OPTCRV_position_point_wrt_face failed.");
    const double d = std::hypot(foot[0] - uv[0], foot[1] - uv[1]);
    *step = std::clamp(d, range[0], std::max(range[0], range[1]));
  });
  // Also reached after a raise in the block; *step is then still range[0], because it is assigned
  // last.
  return 0;
}

}  // extern "C"
