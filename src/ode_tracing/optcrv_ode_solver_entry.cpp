// A surface line through a face point, traced both ways and fitted as one
// curve in part units.

#include <cmath>
#include <cstring>
#include <utility>

#include "numerics/scale.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_transform.h"
#include "curve_samples/optcrv_utils_join.h"
#include "shapes/curve_entities.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

// One half traced from the prepared start; a sample of at least two points,
// or null.
curvsamp_s* entry_trace_half(OPTCRV_ode_defining_data_s* r, OPTCRV_init_data_s* init, OPTCRV_direction_info_s* dir,
                             const double tols[2], const samplmts_s* limits, const char* text, int* closed) {
  OPTCRV_stopping_criterion_s crit{0, 0.0};
  optcrv::Sample s;
  int status = 0;
  OPTCRV_ode_trajectory_on_surface(r, init, dir, &crit, tols, limits, s.out(), &status);
  if (closed) *closed = status == -40 ? 1 : 0;
  if (status > 0 || !s) OPTCRV_RAISE(text);
  if (slot_count(s.get()) < 2) return nullptr;
  return s.release();
}

// The half scaled to part units and fitted; no curve for a half of one point.
void entry_fit(optcrv::Sample& half, double to_part, double* fit_tols, tag_t* curve) {
  *curve = 0;
  if (!half) return;
  MTX4_s m{};
  m.m[0] = m.m[5] = m.m[10] = to_part;
  m.m[15] = 1.0;
  OPTCRV_curvsamp_transform(&m, 0, half.get());
  OPTCRV_curvsamp_fit_bcurve(half.get(), fit_tols, 103, curve);
  half.reset();
  if (*curve == 0) OPTCRV_RAISE("The 1st call to OPTCRV_curvsamp_fit_bcurve failed.");
}

}  // namespace

extern "C" {

int OPTCRV_ode_trajectory_on_surface_2(const double tols[3], int type, tag_t face, const double direction[3],
                                       double length, int flag, const double start_point[3],
                                       const double init_direction[3], const double start_uv[2], tag_t* curve) {
  *curve = 0;
  Vorn::Math::Point2 rect[5];
  return VORN_REPORT_AND_CONTINUE({
    // Tolerances, lengths and the start point go to kernel units; the traced
    // samples come back to part units before the fit.
    const double to_kernel = pxsfac[0], to_part = pxsfac[1];
    OPTCRV_ode_defining_data_s r{};
    OPTCRV_init_ode_defining_data(&r);
    r.dist_tol = tols[0] * to_kernel;
    r.angle_tol = tols[1];
    r.sing_tol = tols[2];
    r.abs_tol = 1e-5;
    r.rel_tol = 1e-8;
    r.surface = static_cast<tag_t>(surface_of(face, "The call to VX_FACE_ask_surface failed."));
    double box[4];
    uvbox_of(face, box, "The call to VX_FACE_find_uvbox failed.");
    if (OPTCRV_create_rectangle_for_box_domain_of_face(face, rect) != 0)
      OPTCRV_RAISE("The call to OPTCRV_create_rectangle_for_box_domain_of_face failed.");
    r.trajectory_type = type;
    r.domain = OPTCRV_DOMAIN_FACE;
    r.face = face;
    r.n_domain_pts = 5;
    r.domain_pts = rect;
    if (type >= OPTCRV_TRAJ_HIGHLIGHT && type <= OPTCRV_TRAJ_HIGHLIGHT_U && direction) copy(direction, r.direction);
    double kv_start[3], point[3], tangent[3], uv_dir[2];
    scale(start_point, to_kernel, kv_start);
    OPTCRV_init_data_s init{};
    OPTCRV_direction_info_s dir{};
    int position = 0;
    if (OPTCRV_prepare_to_trace_ode_trajectory_on_surface(&r, length * to_kernel, flag, kv_start, init_direction,
                                                          start_uv, &init, &dir, point, tangent, uv_dir,
                                                          &position) != 0)
      OPTCRV_RAISE("The call to OPTCRV_prepare_to_trace_principal_curvature_line failed.");
    OPTCRV_init_data_s init_2 = init;
    OPTCRV_direction_info_s dir_2 = dir;
    OPTCRV_negate_init_data(&init_2);
    OPTCRV_negate_direction_info(&dir_2);
    const samplmts_s limits{178.0, 1.2 * r.dist_tol, 400.0 * r.dist_tol};
    const double trace_tols[2] = {r.dist_tol, r.angle_tol};
    double fit_tols[5] = {tols[0], tols[1]};
    OPTCRV_ask_tols(5, fit_tols);
    int closed = 0;
    optcrv::Sample half(entry_trace_half(&r, &init, &dir, trace_tols, &limits,
                                         "The 1st call to OPTCRV_ode_trajectory_on_surface failed.", &closed));
    optcrv::CurveTag first, second;
    entry_fit(half, to_part, fit_tols, first.out());
    // A line that closed on itself is whole: the other way round retraces it.
    if (!(closed && first.get() != 0)) {
      half.reset(entry_trace_half(&r, &init_2, &dir_2, trace_tols, &limits,
                                  "The 2nd call to OPTCRV_ode_trajectory_on_surface failed.", nullptr));
      entry_fit(half, to_part, fit_tols, second.out());
    }
    if (first.get() == 0 || second.get() == 0) {
      *curve = first.get() != 0 ? first.release() : second.release();
      return;
    }
    // The second half runs backwards from the start: reversed, it ends where
    // the first begins.
    if (CURVE_reverse(second.get()) != 0) OPTCRV_RAISE("The call to CURVE_reverse failed.");
    // The halves stay held until the join has consumed them.
    tag_t halves[2] = {first.get(), second.get()};
    const double join_tols[3] = {tols[0], tols[1], 5.0 * tols[0]};
    int n_joined = 0;
    tag_t* joined = nullptr;
    OPTCRV_join_curves(2, halves, 1, join_tols, &n_joined, &joined);
    // A half the join consumed goes unless it came back as the result.
    const tag_t result = n_joined > 0 && joined ? joined[0] : 0u;
    if (halves[0] == 0 && first.get() == result) first.release();
    if (halves[1] == 0 && second.get() == result) second.release();
    if (n_joined < 1 || !joined || joined[0] == 0) {
      EVM_free_wb_curves(n_joined, &joined);
      OPTCRV_RAISE("The call to OPTCRV_join_curves failed.");
    }
    *curve = std::exchange(joined[0], 0u);
    EVM_free_wb_curves(n_joined, &joined);
  }) != 0;
}

}  // extern "C"
