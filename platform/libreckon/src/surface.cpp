/*
 * Builds, evaluates, copies and frees surface records of two sorts: analytic kinds held as a frame
 * with two sizes, and B-surfaces held as knots and weighted poles. Both creators end in
 * surf_shell, which fills the common record around a data block that the surface then owns until
 * evsrff frees it. Evaluation enters at evsrfe, which picks the evaluator by kind, derives the
 * normal from the first partials and only then clears what the caller did not ask for. B-surface
 * data passes the checks of BSEV_from_nurb before it is used, and em4341 hands out a separate copy
 * or a cut part.
 */
#include "reckon/surface.h"

#include <cmath>
#include <cstring>

#include "bspline.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/vec3.h"
#include "records.h"

using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::unit;

using namespace reckon_detail;

namespace {

// Expects n + k knots that never decrease, and an order up to kMaxOrder because eval_bsurf sizes
// its stack arrays by it. The negated comparison also turns away NaN knots.
bool knots_ok(int n, int k, const double* t) {
  if (k < 1 || k > kMaxOrder || n < k || !t) return false;
  for (int i = 0; i + 1 < n + k; ++i)
    if (!(t[i] <= t[i + 1])) return false;
  // The domain runs from t[k - 1] to t[n]; with k = 4 and n = 6 that is t[3] to t[6]. Equal ends
  // would leave no span to evaluate.
  return t[k - 1] < t[n];
}

// Analytic point and derivatives: P = O + f X + g Y + h Z with f, g, h and
// their partials given per derivative slot (0 point, 1 u, 2 v, 3 uu, 4 vv, 5 uv).
void analytic(const SURF_analytic_s& s, const double f[6], const double g[6], const double h[6],
              EVM_surf_eval_data_s* out) {
  // Y completes a right-handed frame, which needs x_axis and z_axis to be unit and perpendicular,
  // as SURF_create_analytic stores them.
  double Y[3];
  cross(s.z_axis, s.x_axis, Y);
  double* slots[6] = {out->point, out->du, out->dv, out->duu, out->dvv, out->duv};
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 3; ++i)
      slots[k][i] = (k == 0 ? s.origin[i] : 0.0) + f[k] * s.x_axis[i] + g[k] * Y[i] + h[k] * s.z_axis[i];
}

int eval_analytic(int kind, const SURF_analytic_s& s, double u, double v, EVM_surf_eval_data_s* out) {
  const double cu = std::cos(u), su = std::sin(u);
  const double r = s.size1;
  switch (kind) {
    case SURF_PLANE: {
      // Here u and v are lengths along X and Y, so the second partials vanish and du x dv is the z
      // axis.
      const double f[6] = {u, 1, 0, 0, 0, 0}, g[6] = {v, 0, 1, 0, 0, 0}, h[6] = {0, 0, 0, 0, 0, 0};
      analytic(s, f, g, h, out);
      return 0;
    }
    case SURF_CYLINDER: {
      const double f[6] = {r * cu, -r * su, 0, -r * cu, 0, 0}, g[6] = {r * su, r * cu, 0, -r * su, 0, 0};
      const double h[6] = {v, 0, 1, 0, 0, 0};
      analytic(s, f, g, h, out);
      return 0;
    }
    case SURF_CONE: {
      // v is measured along the axis, not along the slant: with size1 = 1, a half angle of 45
      // degrees and v = 2 the radius rho is 3. A negative v narrows the cone towards its apex,
      // where du vanishes.
      const double ta = std::tan(s.size2), rho = r + v * ta;
      const double f[6] = {rho * cu, -rho * su, ta * cu, -rho * cu, 0, -ta * su};
      const double g[6] = {rho * su, rho * cu, ta * su, -rho * su, 0, ta * cu};
      const double h[6] = {v, 0, 1, 0, 0, 0};
      analytic(s, f, g, h, out);
      return 0;
    }
    case SURF_SPHERE:
    case SURF_TORUS: {
      // rho(v) = R + r cos v (R = 0 for a sphere of radius r).
      const double R = kind == SURF_TORUS ? s.size1 : 0.0, m = kind == SURF_TORUS ? s.size2 : s.size1;
      const double cv = std::cos(v), sv = std::sin(v);
      // The radius about the axis and its two v derivatives. For a torus with R = 3 and m = 1, v =
      // 0 gives rho = 4, drho = 0 and ddrho = -1.
      const double rho = R + m * cv, drho = -m * sv, ddrho = -m * cv;
      const double f[6] = {rho * cu, -rho * su, drho * cu, -rho * cu, ddrho * cu, -drho * su};
      const double g[6] = {rho * su, rho * cu, drho * su, -rho * su, ddrho * su, drho * cu};
      const double h[6] = {m * sv, 0, m * cv, 0, -m * sv, 0};
      analytic(s, f, g, h, out);
      return 0;
    }
    default:
      return 1;
  }
}

// Tensor-product evaluation: first along v for each needed row of poles, as
// rational curves in 4D, then combine along u.
int eval_bsurf(const BSURF_DATA& d, double u, double v, int order, EVM_surf_eval_data_s* out) {
  const int nu = d.num_poles_u, nv = d.num_poles_v, ku = d.order_u, kv = d.order_v;
  const int su = NUM_bspline_find_span(nu, ku, d.knots_u, u, false), sv = NUM_bspline_find_span(nv, kv, d.knots_v, v, false);
  // First derivatives always (the normal needs them), second ones when asked.
  const int top = order >= 2 ? 2 : 1;
  // Each row holds the basis values of one derivative order, packed by the actual order:
  // derivative a of basis i is at a * ku + i.
  double Nu[3 * kMaxOrder], Nv[3 * kMaxOrder];
  NUM_bspline_basis_derivs(su, u, ku, d.knots_u, top, Nu);
  NUM_bspline_basis_derivs(sv, v, kv, d.knots_v, top, Nv);
  // S[a][b][c]: homogeneous partial d^a/du^a d^b/dv^b, component c.
  double S[3][3][4] = {};
  for (int i = 0; i < ku; ++i) {
    for (int j = 0; j < kv; ++j) {
      // Only ku by kv poles act on a span: with ku = 4 and su = 5 these are the rows 2 to 5. Poles
      // are stored with v running fastest, four numbers each, and x, y, z already multiplied by
      // the weight.
      const double* P = d.poles + 4 * ((su - ku + 1 + i) * nv + (sv - kv + 1 + j));
      for (int a = 0; a <= top; ++a)
        for (int b = 0; a + b <= top; ++b)
          for (int c = 0; c < 4; ++c) S[a][b][c] += Nu[a * ku + i] * Nv[b * kv + j] * P[c];
    }
  }
  const double w = S[0][0][3];
  if (w == 0.0) return 1;
  // Rational partials by the quotient rule.
  double C[3][3][3];
  // Each line uses partials found above it, so the order matters: S = w C gives S_u = w_u C + w
  // C_u, solved for C_u, and so on. With top = 1 the second-order sums stay zero and the last
  // three results mean nothing; evsrfe clears them.
  for (int c = 0; c < 3; ++c) {
    C[0][0][c] = S[0][0][c] / w;
    C[1][0][c] = (S[1][0][c] - S[1][0][3] * C[0][0][c]) / w;
    C[0][1][c] = (S[0][1][c] - S[0][1][3] * C[0][0][c]) / w;
    C[2][0][c] = (S[2][0][c] - 2 * S[1][0][3] * C[1][0][c] - S[2][0][3] * C[0][0][c]) / w;
    C[0][2][c] = (S[0][2][c] - 2 * S[0][1][3] * C[0][1][c] - S[0][2][3] * C[0][0][c]) / w;
    C[1][1][c] = (S[1][1][c] - S[1][0][3] * C[0][1][c] - S[0][1][3] * C[1][0][c] - S[1][1][3] * C[0][0][c]) / w;
  }
  for (int c = 0; c < 3; ++c) {
    out->point[c] = C[0][0][c];
    out->du[c] = C[1][0][c];
    out->dv[c] = C[0][1][c];
    out->duu[c] = C[2][0][c];
    out->dvv[c] = C[0][2][c];
    out->duv[c] = C[1][1][c];
  }
  return 0;
}

}  // namespace

namespace reckon_detail {

// On failure the data stays with the caller. Both ranges start as zero to zero, which the
// inversion code reads as having no box.
SURF* surf_shell(int kind, void* data) {
  auto* surf = static_cast<SURF*>(SM_calloc(1, sizeof(SURF)));
  if (!surf) return nullptr;
  surf->kind = kind;
  surf->data = data;
  surf->scale[0] = surf->scale[1] = 1.0;
  // Angles run round the axis of every revolved kind, and round the tube of a torus.
  surf->periodic[0] = kind == SURF_CYLINDER || kind == SURF_CONE || kind == SURF_SPHERE || kind == SURF_TORUS;
  // The foot search wraps by 2 pi in each direction marked here. A sphere's v is left out because
  // it ends at the poles.
  surf->periodic[1] = kind == SURF_TORUS;
  return surf;
}

}  // namespace reckon_detail

extern "C" {

// The z axis is kept and x_axis is only a hint, made perpendicular to it. Null comes back for a z
// axis too short, an x axis parallel to it, sizes that do not fit the kind, an unknown kind or a
// failed allocation.
SURF* SURF_create_analytic(int kind, const double origin[3], const double x_axis[3], const double z_axis[3],
                           double size1, double size2) {
  SURF_analytic_s s;
  double Z[3], X[3], xp[3];
  if (!unit(z_axis, 1e-12, Z)) return nullptr;
  const double d = dot(x_axis, Z);
  // Takes the part along Z out of x_axis: with Z = (0, 0, 1), (1, 0, 1) becomes (1, 0, 0).
  for (int i = 0; i < 3; ++i) xp[i] = x_axis[i] - d * Z[i];
  if (!unit(xp, 1e-12, X)) return nullptr;
  switch (kind) {
    case SURF_PLANE:
      break;
    case SURF_CYLINDER:
    case SURF_SPHERE:
      if (!(size1 > 0.0)) return nullptr;
      break;
    case SURF_CONE:
      // A zero radius is allowed and puts the apex at the origin. The half angle stays strictly
      // between 0 and pi/2, since its tangent sets the radius.
      if (!(size1 >= 0.0) || !(size2 > 0.0) || !(size2 < M_PI / 2)) return nullptr;
      break;
    case SURF_TORUS:
      if (!(size1 > 0.0) || !(size2 > 0.0)) return nullptr;
      break;
    default:
      return nullptr;
  }
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = origin[i];
    s.x_axis[i] = X[i];
    s.z_axis[i] = Z[i];
  }
  s.size1 = size1;
  s.size2 = size2;
  auto* data = static_cast<SURF_analytic_s*>(SM_alloc(sizeof(SURF_analytic_s)));
  if (!data) return nullptr;
  *data = s;
  SURF* surf = surf_shell(kind, data);
  if (!surf) SM_free(data);
  return surf;
}

// On success the record keeps the three array pointers without copying, and BSEV_free later
// releases them through SM_free. On null they still belong to the caller.
BSURF_DATA* BSEV_from_nurb(int order_u, int order_v, int num_poles_u, int num_poles_v, double* knots_u,
                           double* knots_v, double* poles) {
  if (!knots_ok(num_poles_u, order_u, knots_u) || !knots_ok(num_poles_v, order_v, knots_v) || !poles) return nullptr;
  int rational = 0;
  for (int i = 0; i < num_poles_u * num_poles_v; ++i) {
    const double w = poles[4 * i + 3];
    if (!(w > 0.0) || !std::isfinite(w)) return nullptr;
    // The comparison is exact, so poles that all carry weight 2 still count as rational.
    if (w != 1.0) rational = 1;
  }
  auto* d = static_cast<BSURF_DATA*>(SM_calloc(1, sizeof(BSURF_DATA)));
  if (!d) return nullptr;
  *d = BSURF_DATA{num_poles_u, num_poles_v, order_u, order_v, rational, knots_u, knots_v, poles, 0, 0};
  return d;
}

void BSEV_free(BSURF_DATA* data) {
  if (!data) return;
  SM_free(data->knots_u);
  SM_free(data->knots_v);
  SM_free(data->poles);
  SM_free(data);
}

// Takes over data only when a surface is returned; after null the caller must still free it.
SURF* SURF_create_bsurf(BSURF_DATA* data) {
  if (!data) return nullptr;
  SURF* surf = surf_shell(SURF_BSURF, data);
  if (!surf) return nullptr;
  surf->u_range[0] = data->knots_u[data->order_u - 1];
  surf->u_range[1] = data->knots_u[data->num_poles_u];
  surf->v_range[0] = data->knots_v[data->order_v - 1];
  surf->v_range[1] = data->knots_v[data->num_poles_v];
  return surf;
}

void evsrff(SURF* surf) {
  if (!surf) return;
  if (surf->kind == SURF_BSURF)
    BSEV_free(static_cast<BSURF_DATA*>(surf->data));
  else
    SM_free(surf->data);
  SM_free(surf);
}

// Returns 1 with the record zeroed on bad input or a failed evaluation. The normal is reported at
// order 0 too, which is why the first partials are computed whatever the order.
int evsrfe(const SURF* surf, double u, double v, int order, EVM_surf_eval_data_s* out) {
  if (!out) return 1;
  std::memset(out, 0, sizeof(*out));
  if (!surf || !surf->data || order < 0 || order > 2) return 1;
  out->u = u;
  out->v = v;
  const int rc = surf->kind == SURF_BSURF ? eval_bsurf(*static_cast<const BSURF_DATA*>(surf->data), u, v, order, out)
                                          : eval_analytic(surf->kind, *static_cast<const SURF_analytic_s*>(surf->data),
                                                          u, v, out);
  if (rc != 0) {
    std::memset(out, 0, sizeof(*out));
    return 1;
  }
  double n[3];
  cross(out->du, out->dv, n);
  // Where du and dv are parallel or vanish, the normal is set to zero and the call still succeeds,
  // so callers must check for it.
  if (!unit(n, 1e-12, out->normal)) out->normal[0] = out->normal[1] = out->normal[2] = 0.0;
  if (surf->reversed)
    for (double& c : out->normal) c = -c;
  // Derivatives above the order asked are not reported.
  if (order < 2) std::memset(out->duu, 0, 9 * sizeof(double));
  // Clears six doubles from du on, which relies on dv following du directly in the record.
  if (order < 1) std::memset(out->du, 0, 6 * sizeof(double));
  return 0;
}

// The caller owns the result and frees it with BSEV_free. A box asks for a part, given as u low, u
// high, v low, v high, and comes back holding the domain really covered, which is the whole one
// when the cut yields nothing.
BSURF_DATA* em4341(const SURF* surf, double box[4]) {
  if (!surf || surf->kind != SURF_BSURF || !surf->data) return nullptr;
  const auto& d = *static_cast<const BSURF_DATA*>(surf->data);
  if (box) {
    if (BSURF_DATA* part = reckon_detail::cut_bsurf(d, box)) {
      box[0] = part->knots_u[part->order_u - 1];
      box[1] = part->knots_u[part->num_poles_u];
      box[2] = part->knots_v[part->order_v - 1];
      box[3] = part->knots_v[part->num_poles_v];
      return part;
    }
  }
  const size_t nku = size_t(d.num_poles_u + d.order_u), nkv = size_t(d.num_poles_v + d.order_v);
  const size_t np = size_t(4) * d.num_poles_u * d.num_poles_v;
  auto* ku = static_cast<double*>(SM_alloc(nku * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(nkv * sizeof(double)));
  auto* p = static_cast<double*>(SM_alloc(np * sizeof(double)));
  BSURF_DATA* copy = nullptr;
  if (ku && kv && p) {
    std::memcpy(ku, d.knots_u, nku * sizeof(double));
    std::memcpy(kv, d.knots_v, nkv * sizeof(double));
    std::memcpy(p, d.poles, np * sizeof(double));
    copy = BSEV_from_nurb(d.order_u, d.order_v, d.num_poles_u, d.num_poles_v, ku, kv, p);
  }
  // Serves a failed allocation and a refused copy alike: in both cases the arrays were not taken
  // over.
  if (!copy) {
    SM_free(ku);
    SM_free(kv);
    SM_free(p);
    return nullptr;
  }
  // BSEV_from_nurb starts these flags at zero, so they must be carried over separately.
  copy->periodic_u = d.periodic_u;
  copy->periodic_v = d.periodic_v;
  if (box) {
    box[0] = d.knots_u[d.order_u - 1];
    box[1] = d.knots_u[d.num_poles_u];
    box[2] = d.knots_v[d.order_v - 1];
    box[3] = d.knots_v[d.num_poles_v];
  }
  return copy;
}

}  // extern "C"
