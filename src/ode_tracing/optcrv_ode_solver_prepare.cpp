// Placing the start point of a face trajectory, its step sizes, initial
// direction and orientation.

#include <algorithm>
#include <cmath>

#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_tols.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

namespace {

// Smallest and largest step along the iso curve of the face at the middle of
// its other parameter's range.
void prepare_iso_steps(const double* tols, OPTCRV_ode_defining_data_s* r, double length, int direction,
                       double value, const char* text, double* lo, double* hi) {
  // The iso curve is discretised, only its step sizes are kept, and the temporary kernel curve and
  // its record are given up on the way. Either a nonzero return or a null sample raises with the
  // caller's text, which tells the two directions apart.
  int kv = 0;
  OZ_CURVE_struct_s* record = nullptr;
  curvsamp_s* s = nullptr;
  if (OPTCRV_ask_discrete_iso_parametric_curve(tols, true, OPTCRV_ODE_MAX_POINTS, length, r->face, direction, value,
                                               &kv, &record, &s) != 0 ||
      !s)
    OPTCRV_RAISE(text);
  // The holder is created before the first kernel call that might raise, so that the sample is
  // already in its hands when the curve is deleted.
  optcrv::Sample hold(s);
  Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &kv); });
  // The curve pointer is cleared before the record goes to ev_iso_cv_f, so the step computation
  // below works on a sample that has no curve attached.
  s->geom->curve = nullptr;
  ev_iso_cv_f(record);
  // The range covers the whole sample, from its first index to s->last. The initial step that
  // comes back in h_init is dropped, because the caller derives its own at the start point.
  const int range[2] = {0, s->last};
  double h_init = 0.0;
  OPTCRV__ask_step_sizes_of_comp(r->trajectory_type, tols, 2, s, range, 0, lo, hi, &h_init);
}

}  // namespace

extern "C" {

// uv and tangent are both input and output and are therefore not reset, while step, point and
// uv_dir are cleared whatever the caller stored in them. The result is 1 when something inside
// raised and 0 otherwise.
int OPTCRV_attract_pt_to_face_boundary(OPTCRV_ode_defining_data_s* r, const double range[2], double length,
                                       double uv[2], double tangent[3], double* step, double point[3],
                                       double uv_dir[2], int* position, int* orientation) {
  *step = 0.0;
  std::fill_n(point, 3, 0.0);
  uv_dir[0] = uv_dir[1] = 0.0;
  *orientation = 1;
  *position = OPTCRV_POS_BOUNDARY;
  return VORN_REPORT_AND_CONTINUE({
    auto bound = [&] {
      // tangent is the incoming direction and also the place for the result, so the direction is
      // copied first and the callee never reads what it is overwriting.
      double incoming[3];
      copy(tangent, incoming);
      if (OPTCRV__ask_step_size_on_surface_at_a_pt(r, range, length, uv, incoming, step, point, tangent, uv_dir,
                                                   position) > 0)
        OPTCRV_RAISE("The call to OPTCRV__ask_step_size_on_surface_at_a_pt failed.");
    };
    bound();
    if (*position == OPTCRV_POS_OUTSIDE) {
      // The first pass evaluated point at the outside uv. Projecting that point onto the face
      // replaces uv, and the final true turns a range result that ends on some entity other than
      // this face into an error.
      range_on_face(r->face, point, uv, "The call to VX_TOPOL_range_vector failed.", true);
      // Point, tangent, uv_dir and position still describe the old uv after the projection, so
      // they are computed again. The second pass takes the tangent of the first as its incoming
      // direction.
      bound();
    }
    if (*position == OPTCRV_POS_BOUNDARY) OPTCRV__ask_direction_at_boundary_pt(r->face, uv, *step, uv_dir, orientation);
  }) != 0;
}

// The start parameters are found first, then the initial data, then the direction info, which may
// still move the start point held in init. Each stage reads what the one before it wrote, so the
// order is fixed.
int OPTCRV_prepare_to_trace_ode_trajectory_on_surface(OPTCRV_ode_defining_data_s* r, double length, int flag,
                                                      const double start_point[3], const double direction[3],
                                                      const double start_uv[2], OPTCRV_init_data_s* init,
                                                      OPTCRV_direction_info_s* dir, double point[3],
                                                      double tangent[3], double uv_dir[2], int* position) {
  // Outputs get their defaults before anything can raise, so a failed call leaves defined values
  // behind.
  OPTCRV_init_init_data(init);
  OPTCRV_init_direction_info(dir);
  std::fill_n(point, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  uv_dir[0] = uv_dir[1] = 0.0;
  *position = OPTCRV_POS_BOUNDARY;
  return VORN_REPORT_AND_CONTINUE({
    if (!r || r->face == 0) OPTCRV_RAISE("The input face is not available.");
    double uv[2] = {0.0, 0.0};
    const int type = r->trajectory_type;
    const bool projects = type == OPTCRV_TRAJ_GEODESIC || (type >= OPTCRV_TRAJ_HIGHLIGHT && type <= OPTCRV_TRAJ_HIGHLIGHT_U);
    const bool given = type == OPTCRV_TRAJ_MIN_CURVATURE || type == OPTCRV_TRAJ_MAX_CURVATURE ||
                       type == OPTCRV_TRAJ_ASYMPTOTIC_1 || type == OPTCRV_TRAJ_ASYMPTOTIC_2;
    if (!projects && !given) OPTCRV_RAISE("Unrecognizable value of trajectory_type.");
    if (given && flag == 2) {
      // Only the curvature and asymptotic types can start from given parameters. Geodesic and
      // highlight types project start_point whatever the flag says.
      uv[0] = start_uv[0], uv[1] = start_uv[1];
    } else if (projects || flag == 3) {
      range_on_face(r->face, start_point, uv, "The call to VX_TOPOL_range_vector failed.");
    } else {
      // This is reached only by curvature and asymptotic types whose flag is neither 2 nor 3.
      OPTCRV_RAISE("Unrecognizable value of type_of_init_pt_flag.");
    }
    if (OPTCRV__ask_init_data_for_surface_trajectories(r, length, uv, direction, point, tangent, uv_dir, position,
                                                       init) != 0)
      OPTCRV_RAISE("The call to OPTCRV__ask_init_data_for_surface_trajectories failed.");
    if (OPTCRV__ask_direction_info_for_surface_trajectories(r, length, init, point, uv_dir, *position, dir) != 0)
      OPTCRV_RAISE("The call to OPTCRV__ask_direction_info_for_surface_trajectories failed.");
  }) != 0;
}

// The start parameters are saved in init before the step size call, which receives the local uv
// through a non-const pointer. The edge test further down reads the saved pair.
int OPTCRV__ask_init_data_for_surface_trajectories(OPTCRV_ode_defining_data_s* r, double length, const double uv_in[2],
                                                   const double direction[3], double point[3], double tangent[3],
                                                   double uv_dir[2], int* position, OPTCRV_init_data_s* init) {
  std::fill_n(point, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  uv_dir[0] = uv_dir[1] = 0.0;
  OPTCRV_init_init_data(init);
  return VORN_REPORT_AND_CONTINUE({
    double tols[5] = {r->dist_tol, r->angle_tol};
    OPTCRV_ask_tols(5, tols);
    double uv[2] = {uv_in[0], uv_in[1]};
    init->init_uv[0] = uv[0], init->init_uv[1] = uv[1];
    if (OPTCRV__ask_step_size_on_surface(tols, r, length, uv, direction, &init->h_min, &init->h_max, &init->h_init,
                                         point, tangent, uv_dir, position) > 0)
      OPTCRV_RAISE("The call to OPTCRV__ask_step_size_on_surface failed.");
    if (*position == OPTCRV_POS_BOUNDARY) {
      // The box is ordered low u, low v, high u, high v, and the edges are numbered 0 for low v, 1
      // for high u, 2 for high v and 3 for low u. With u in 0..2 and v in 0..1, the point (2, 0.5)
      // gives edge 1. At a corner the first match wins, so (2, 0) gives edge 0.
      double b[4];
      uvbox_of(r->face, b, "The call to VX_FACE_find_uvbox failed.");
      const double u = init->init_uv[0], v = init->init_uv[1];
      if (std::fabs(v - b[1]) <= 1e-8) init->boundary_edge = 0;
      else if (std::fabs(u - b[2]) <= 1e-8) init->boundary_edge = 1;
      else if (std::fabs(v - b[3]) <= 1e-8) init->boundary_edge = 2;
      else if (std::fabs(u - b[0]) <= 1e-8) init->boundary_edge = 3;
      else OPTCRV_RAISE("Wrong placement of the initial point w.r.t. the face domain rectangle.");
    }
    copy(tangent, init->init_values);
  }) != 0;
}

// A missing face returns 2. A failure further in is not passed on through the return value: the
// result is 0 and the three steps stay at 1e-5.
int OPTCRV__ask_step_size_on_surface(const double* tols, OPTCRV_ode_defining_data_s* r, double length, double uv[2],
                                     const double direction[3], double* h_min, double* h_max, double* h0,
                                     double point[3], double tangent[3], double uv_dir[2], int* position) {
  *h_min = *h_max = *h0 = 1e-5;
  std::fill_n(point, 3, 0.0);
  std::fill_n(tangent, 3, 0.0);
  uv_dir[0] = uv_dir[1] = 0.0;
  if (r->face == 0) return 2;
  // One iso curve holds u at the middle of the box and the other holds v there. The smaller of the
  // low steps and the larger of the high steps bound the step at the point: 0.01..0.1 and
  // 0.02..0.3 combine to 0.01..0.3.
  double lo = 1e-5, hi = 1e-5, h = 1e-5;
  const int code = VORN_REPORT_AND_CONTINUE({
    double b[4];
    uvbox_of(r->face, b, "The call to VX_FACE_find_uvbox failed.");
    double lo_u = 0, hi_u = 0, lo_v = 0, hi_v = 0;
    prepare_iso_steps(tols, r, length, 1, 0.5 * (b[0] + b[2]),
                      "The 1st call to OPTCRV_ask_discrete_iso_parametric_curve failed.", &lo_u, &hi_u);
    prepare_iso_steps(tols, r, length, 2, 0.5 * (b[1] + b[3]),
                      "The 2nd call to OPTCRV_ask_discrete_iso_parametric_curve failed.", &lo_v, &hi_v);
    lo = std::min(lo_u, lo_v);
    hi = std::max(hi_u, hi_v);
    const double range[2] = {lo, hi};
    if (OPTCRV__ask_step_size_on_surface_at_a_pt(r, range, length, uv, direction, &h, point, tangent, uv_dir,
                                                 position) > 0)
      OPTCRV_RAISE("The call to OPTCRV__ask_step_size_on_surface_at_a_pt failed.");
  }) != 0;
  // The steps are handed out together and only after the whole block succeeded, so a caller never
  // sees a mix of computed and default values.
  if (code == 0) *h_min = lo, *h_max = hi, *h0 = h;
  return 0;
}

// The return value is 0 on success, 1 without a face and 2 after a failure. position, point_in and
// uv_dir_in are not written back, so a start point moved here is visible to the caller only
// through init and dir.
int OPTCRV__ask_direction_info_for_surface_trajectories(OPTCRV_ode_defining_data_s* r, double length,
                                                        OPTCRV_init_data_s* init, const double point_in[3],
                                                        const double uv_dir_in[2], int position,
                                                        OPTCRV_direction_info_s* dir) {
  OPTCRV_init_direction_info(dir);
  if (r->face == 0) return 1;
  double point[3], uv_dir[2] = {uv_dir_in[0], uv_dir_in[1]};
  copy(point_in, point);
  const int code = VORN_REPORT_AND_CONTINUE({
    dir->orientation = 1;
    if (position == OPTCRV_POS_OUTSIDE) {
      // A start point outside the face is pulled to it, working on local copies, so init stays as
      // it was if the call fails. The local orientation is not used further.
      const double range[2] = {init->h_min, init->h_max};
      double uv[2] = {init->init_uv[0], init->init_uv[1]}, tangent[3], step = init->h_init;
      copy(init->init_values, tangent);
      int orientation = 1;
      if (OPTCRV_attract_pt_to_face_boundary(r, range, length, uv, tangent, &step, point, uv_dir, &position,
                                             &orientation) != 0)
        OPTCRV_RAISE("The call to OPTCRV_attract_pt_to_face_boundary failed.");
      // init must be updated before the boundary test that follows, because that test takes its
      // parameters and step from init and position may have just become the boundary.
      init->init_uv[0] = uv[0], init->init_uv[1] = uv[1];
      init->h_init = step;
      copy(tangent, init->init_values);
    }
    if (position == OPTCRV_POS_BOUNDARY)
      OPTCRV__ask_direction_at_boundary_pt(r->face, init->init_uv, init->h_init, uv_dir, &dir->orientation);
    dir->ref_param[0] = init->init_uv[0], dir->ref_param[1] = init->init_uv[1];
    copy(point, dir->ref_pt);
    dir->ref_dir[0] = uv_dir[0], dir->ref_dir[1] = uv_dir[1];
    copy(init->init_values, dir->ref_vector);
  }) != 0;
  return code == 0 ? 0 : 2;
}

}  // extern "C"
