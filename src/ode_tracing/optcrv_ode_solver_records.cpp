// Records of the trajectory tracer and the kernel helpers they share.

#include <algorithm>
#include <cstring>

#include "ode_tracing/ode_internal.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace optcrv_ode {

namespace {
// This points into a live TraceFaceScope and is null when no scope is active. The queries below
// compare the face or surface with it before using its data.
const FaceDomain* g_trace_domain = nullptr;
}

// All five kernel answers are collected in locals first, and the domain is filled and published
// only when every one of them succeeded. After a failure an enclosing scope's domain, if there is
// one, stays current.
TraceFaceScope::TraceFaceScope(tag_t face) : m_previous(g_trace_domain) {
  const int f = static_cast<int>(face);
  logical box = false;
  VX_UVBOX_s b{}, fb{};
  int pu = 0, pv = 0, surf = 0;
  VX_PARAM_sf_s params[2]{};
  if (!kernel_ok([&] { return VX_FACE_is_uvbox(f, &box, &b); }) ||
      !kernel_ok([&] { return VX_FACE_find_uvbox(f, &fb); }) ||
      !kernel_ok([&] { return VX_FACE_is_periodic(f, &pu, &pv); }) ||
      !kernel_ok([&] { return VX_FACE_ask_surf(f, &surf); }) ||
      !kernel_ok([&] { return VX_SURF_ask_params(surf, params); }))
    return;  // nothing kept: every query asks the kernel
  m_domain.face = face;
  m_domain.surf = surf;
  m_domain.is_box = box;
  for (int i = 0; i < 4; ++i) m_domain.face_box[i] = fb.param[i];
  m_domain.face_periodic[0] = pu != VX_PARAM_periodic_no_c;
  m_domain.face_periodic[1] = pv != VX_PARAM_periodic_no_c;
  for (int i = 0; i < 2; ++i) {
    m_domain.surf_periodic[i] = params[i].periodic != VX_PARAM_periodic_no_c;
    // The box keeps both low values first and both high values after them, so direction i runs
    // from entry i to entry i + 2. The evaluator below relies on this layout.
    m_domain.surf_box[i] = params[i].range.low;
    m_domain.surf_box[i + 2] = params[i].range.high;
  }
  g_trace_domain = &m_domain;
}

// Restoring the previous pointer also works after a failed constructor, since the pointer was not
// changed then. Scopes must end in the reverse of the order in which they began.
TraceFaceScope::~TraceFaceScope() { g_trace_domain = m_previous; }

// A zero face never matches, so a null result means the caller has to ask the kernel.
const FaceDomain* current_domain(tag_t face) {
  return g_trace_domain && g_trace_domain->face == face && face != 0 ? g_trace_domain : nullptr;
}

const FaceDomain* current_domain_of_surface(int surf) {
  return g_trace_domain && g_trace_domain->surf == surf && surf != 0 ? g_trace_domain : nullptr;
}

namespace {

// Writes the kernel's six results and normal into s.
void eval_surface_store(double u, double v, const VX_VECTOR_s r[6], const VX_VECTOR_s& n, evalsurf_s* s) {
  OPTCRV_init_evalsurf(s);
  s->u = u;
  s->v = v;
  auto put = [](const VX_VECTOR_s& x, double* o) {
    o[0] = x.x;
    o[1] = x.y;
    o[2] = x.z;
  };
  // The kernel's results run through the u derivatives first: point, su, suu, then sv, suv, and
  // last svv. The indices here are therefore not in sequence.
  put(r[0], s->point);
  put(r[1], s->su);
  put(r[3], s->sv);
  put(r[2], s->suu);
  put(r[5], s->svv);
  put(r[4], s->suv);
  put(n, s->rest);
}

// The kernel evaluates a surface only over its parameter box. A step of the
// traced face's trajectory may reach past it; there the surface goes on as
// its second-order expansion at the nearest box point (C2 across the box
// edge), so the step lands outside the domain and is cut back to the edge.
bool eval_surface_extended(int surf, double u, double v, VX_VECTOR_s r[6], VX_VECTOR_s* n) {
  // Only the surface of the face being traced is extended. On other surfaces a failed evaluation
  // stays a failure.
  const FaceDomain* d = current_domain_of_surface(surf);
  if (!d) return false;
  const double at[2] = {u, v};
  double in[2] = {u, v}, off[2] = {0.0, 0.0};
  bool outside = false;
  for (int i = 0; i < 2; ++i) {
    const double lo = d->surf_box[i], hi = d->surf_box[i + 2], span = hi - lo;
    // A periodic direction, or one with an empty range, is left unclamped and contributes no
    // offset.
    if (d->surf_periodic[i] || !(span > 0.0)) continue;
    // The expansion is used up to a quarter of the span beyond the box. For a range of 0..1, the
    // value 1.2 is evaluated at 1 with an offset of 0.2, while 1.3 is refused.
    if (at[i] < lo - 0.25 * span || at[i] > hi + 0.25 * span) return false;
    in[i] = std::clamp(at[i], lo, hi);
    off[i] = at[i] - in[i];
    outside = outside || off[i] != 0.0;
  }
  // If neither parameter was outside, the kernel refused the point for another reason and an
  // expansion would not help.
  if (!outside || !kernel_ok([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{in[0], in[1]}, 2, 2, true, r, n); }))
    return false;
  const double du = off[0], dv = off[1];
  auto axpy = [](VX_VECTOR_s& y, double a, const VX_VECTOR_s& x) {
    y.x += a * x.x;
    y.y += a * x.y;
    y.z += a * x.z;
  };
  // The first derivatives in r are themselves shifted below, so the expansion works from copies of
  // the values at the box point. The second derivatives stay constant over the extension.
  const VX_VECTOR_s su = r[1], sv = r[3], suu = r[2], suv = r[4], svv = r[5];
  axpy(r[0], du, su);
  axpy(r[0], dv, sv);
  axpy(r[0], 0.5 * du * du, suu);
  axpy(r[0], du * dv, suv);
  axpy(r[0], 0.5 * dv * dv, svv);
  axpy(r[1], du, suu);
  axpy(r[1], dv, suv);
  axpy(r[3], du, suv);
  axpy(r[3], dv, svv);
  // The first derivatives have tilted, so the normal is rebuilt from their cross product. Its sign
  // follows the kernel's normal at the box point, which keeps the surface side the same across the
  // edge. If the cross product cannot be unitised, the evaluation fails.
  double a[3] = {r[1].x, r[1].y, r[1].z}, b[3] = {r[3].x, r[3].y, r[3].z}, c[3];
  cross(a, b, c);
  if (VEC3_unitize(c, 1e-10, nullptr, c) != 0) return false;
  const double side = c[0] * n->x + c[1] * n->y + c[2] * n->z < 0.0 ? -1.0 : 1.0;
  *n = VX_VECTOR_s{side * c[0], side * c[1], side * c[2]};
  return true;
}

}  // namespace

bool eval_surface(int surf, double u, double v, evalsurf_s* s) {
  VX_VECTOR_s r[6], n{};
  if (!kernel_ok([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{u, v}, 2, 2, true, r, &n); }) &&
      !eval_surface_extended(surf, u, v, r, &n))
    return false;
  // s is written only after a successful evaluation and records the requested u and v, not the
  // clamped ones.
  eval_surface_store(u, v, r, n, s);
  return true;
}

int surface_of(tag_t face, const char* text) {
  if (const FaceDomain* d = current_domain(face)) return d->surf;
  int surf = 0;
  kernel_or_raise(text, [&] { return VX_FACE_ask_surf(static_cast<int>(face), &surf); });
  return surf;
}

void uvbox_of(tag_t face, double box[4], const char* text) {
  if (const FaceDomain* d = current_domain(face)) {
    for (int i = 0; i < 4; ++i) box[i] = d->face_box[i];
    return;
  }
  VX_UVBOX_s b{};
  kernel_or_raise(text, [&] { return VX_FACE_find_uvbox(static_cast<int>(face), &b); });
  for (int i = 0; i < 4; ++i) box[i] = b.param[i];
}

void surface_params(int surf, bool periodic[2], double box[4]) {
  if (const FaceDomain* d = current_domain_of_surface(surf)) {
    for (int i = 0; i < 2; ++i) periodic[i] = d->surf_periodic[i];
    for (int i = 0; i < 4; ++i) box[i] = d->surf_box[i];
    return;
  }
  VX_PARAM_sf_s p[2]{};
  kernel_or_raise("The call to VX_SURF_ask_params failed.", [&] { return VX_SURF_ask_params(surf, p); });
  for (int i = 0; i < 2; ++i) {
    periodic[i] = p[i].periodic != VX_PARAM_periodic_no_c;
    box[i] = p[i].range.low;
    box[i + 2] = p[i].range.high;
  }
}

// A kernel error, a range that was not found and, on request, an end on another entity all raise
// the same text. uv is written only after these checks, so it keeps its old value on failure.
void range_on_face(tag_t face, const double point[3], double uv[2], const char* text, bool require_face) {
  VX_range_o_s options = VX_range_o_m;
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  int result = 0;
  VX_range_1_r_s range{};
  kernel_or_raise(text, [&] { return VX_TOPOL_range_vector(static_cast<int>(face), &p, &options, &result, &range); });
  if (result != VX_range_result_found_c) OPTCRV_RAISE(text);
  if (require_face && range.end.entity != static_cast<int>(face)) OPTCRV_RAISE(text);
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
}

}  // namespace optcrv_ode

extern "C" {

void OPTCRV_init_ode_defining_data(OPTCRV_ode_defining_data_s* r) {
  if (!r) return;
  std::memset(r, 0, sizeof(*r));
  // The type starts at -1, which both OPTCRV_ask_n_ode_eqs and OPTCRV_odeva reject, so the caller
  // has to set it before tracing.
  r->trajectory_type = -1;
  r->domain = -1;
  r->t_end = 1.0;
  r->dist_tol = 1e-10;
  r->angle_tol = 0.5;
  r->sing_tol = 1e-10;
  r->abs_tol = 1e-10;
  r->rel_tol = 1e-10;
  // These are the Runge-Kutta-Fehlberg 4(5) coefficients. Each row of a adds up to the matching
  // entry of c, for example 3/32 + 9/32 = 3/8, and a change to one table has to keep this.
  static const double a[6][6] = {
      {0, 0, 0, 0, 0, 0},
      {1.0 / 4.0, 0, 0, 0, 0, 0},
      {3.0 / 32.0, 9.0 / 32.0, 0, 0, 0, 0},
      {1932.0 / 2197.0, -7200.0 / 2197.0, 7296.0 / 2197.0, 0, 0, 0},
      {439.0 / 216.0, -8.0, 3680.0 / 513.0, -845.0 / 4104.0, 0, 0},
      {-8.0 / 27.0, 2.0, -3544.0 / 2565.0, 1859.0 / 4104.0, -11.0 / 40.0, 0},
  };
  static const double c[6] = {0, 1.0 / 4.0, 3.0 / 8.0, 12.0 / 13.0, 1.0, 1.0 / 2.0};
  static const double b4[6] = {25.0 / 216.0, 0, 1408.0 / 2565.0, 2197.0 / 4104.0, -1.0 / 5.0, 0};
  static const double b5[6] = {16.0 / 135.0, 0, 6656.0 / 12825.0, 28561.0 / 56430.0, -9.0 / 50.0, 2.0 / 55.0};
  // The error weights are b5 minus b4, entry by entry: 16/135 - 25/216 = 1/360 for the first. They
  // must change together with those two tables.
  static const double err[6] = {1.0 / 360.0, 0, -128.0 / 4275.0, -2197.0 / 75240.0, 1.0 / 50.0, 2.0 / 55.0};
  std::memcpy(r->rk_a, a, sizeof(a));
  std::memcpy(r->rk_c, c, sizeof(c));
  std::memcpy(r->rk_b4, b4, sizeof(b4));
  std::memcpy(r->rk_b5, b5, sizeof(b5));
  std::memcpy(r->rk_err, err, sizeof(err));
}

void OPTCRV_init_direction_info(OPTCRV_direction_info_s* r) {
  if (r) std::memset(r, 0, sizeof(*r));
}

void OPTCRV_copy_direction_info(const OPTCRV_direction_info_s* from, OPTCRV_direction_info_s* to) {
  if (from && to) *to = *from;
}

// The reference point and parameters stay, since only the sense of travel turns. An undecided
// orientation of 0 remains 0, and 10 becomes -10, which the right-hand sides read as a start in
// the reverse sense.
void OPTCRV_negate_direction_info(OPTCRV_direction_info_s* r) {
  if (!r) return;
  r->orientation = -r->orientation;
  for (double& d : r->ref_dir) d = -d;
  for (double& d : r->ref_vector) d = -d;
}

void OPTCRV_init_init_data(OPTCRV_init_data_s* r) {
  if (!r) return;
  std::memset(r, 0, sizeof(*r));
  r->parm_range[1] = 1.0;
  r->h_init = r->h_min = r->h_max = 1e-5;
  // Edges are numbered from 0, so -1 is needed to say that the start point lies on none.
  r->boundary_edge = -1;
}

void OPTCRV_copy_init_data(const OPTCRV_init_data_s* from, OPTCRV_init_data_s* to) {
  if (from && to) *to = *from;
}

void OPTCRV_negate_init_data(OPTCRV_init_data_s* r) {
  if (!r) return;
  for (double& d : r->init_values) d = -d;
}

// The count is the length of the state vector: three components for the curve types, u, v and
// their derivatives for a geodesic, and u and v alone for the other face types.
int OPTCRV_ask_n_ode_eqs(int type) {
  if (type >= 0 && type <= 2) return 3;
  if (type == OPTCRV_TRAJ_GEODESIC) return 4;
  if (type > OPTCRV_TRAJ_GEODESIC && type <= OPTCRV_TRAJ_ASYMPTOTIC_2) return 2;
  OPTCRV_RAISE("The input value of trajectory_type is not recognizable.");
  return 0;
}

}  // extern "C"
