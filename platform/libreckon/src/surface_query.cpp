#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "reckon/surface.h"

using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;

namespace {

// Angle of (x, y) in [0, 2 pi); 0 on the axis.
double angle_of(double x, double y) {
  if (std::hypot(x, y) < 1e-300) return 0.0;
  double a = std::atan2(y, x);
  return a < 0.0 ? a + 2.0 * M_PI : a;
}

// Brings an angle into [lo, lo + 2 pi) when a box is known.
double into_box(double a, double lo, double hi) {
  if (!(hi > lo)) return a;
  double k = std::floor((a - lo) / (2.0 * M_PI));
  return a - k * 2.0 * M_PI;
}

bool has_box(const SURF* s) { return s->u_range[1] > s->u_range[0] && s->v_range[1] > s->v_range[0]; }

int invert_analytic(const SURF* s, const double* p, double* uv) {
  const auto* a = static_cast<const SURF_analytic_s*>(s->data);
  double Y[3], d[3];
  cross(a->z_axis, a->x_axis, Y);
  for (int i = 0; i < 3; ++i) d[i] = p[i] - a->origin[i];
  const double x = dot(d, a->x_axis), y = dot(d, Y), z = dot(d, a->z_axis);
  const double rho = std::hypot(x, y), u = angle_of(x, y);
  switch (s->kind) {
    case SURF_PLANE:
      uv[0] = x;
      uv[1] = y;
      return 0;
    case SURF_CYLINDER:
      uv[0] = u;
      uv[1] = z;
      break;
    case SURF_CONE: {
      // Foot on the generator (r + h tan a, h) in the half-plane of the point.
      const double t = std::tan(a->size2);
      uv[0] = u;
      uv[1] = ((rho - a->size1) * t + z) / (1.0 + t * t);
      break;
    }
    case SURF_SPHERE:
      uv[0] = u;
      uv[1] = std::atan2(z, rho);
      break;
    case SURF_TORUS:
      uv[0] = u;
      uv[1] = std::atan2(z, rho - a->size1);
      if (has_box(s)) uv[1] = into_box(uv[1] < 0 ? uv[1] + 2.0 * M_PI : uv[1], s->v_range[0], s->v_range[1]);
      break;
    default:
      return 1;
  }
  if (has_box(s)) uv[0] = into_box(uv[0], s->u_range[0], s->u_range[1]);
  return 0;
}

double dist2_at(const SURF* s, double u, double v, const double* p) {
  EVM_surf_eval_data_s e;
  if (evsrfe(s, u, v, 0, &e) != 0) return HUGE_VAL;
  const double d[3] = {e.point[0] - p[0], e.point[1] - p[1], e.point[2] - p[2]};
  return dot(d, d);
}

int invert_bsurf(const SURF* s, const double* p, double* uv) {
  const auto* b = static_cast<const BSURF_DATA*>(s->data);
  double box[4] = {b->knots_u[b->order_u - 1], b->knots_u[b->num_poles_u], b->knots_v[b->order_v - 1],
                   b->knots_v[b->num_poles_v]};
  if (has_box(s)) {
    box[0] = s->u_range[0];
    box[1] = s->u_range[1];
    box[2] = s->v_range[0];
    box[3] = s->v_range[1];
  }
  // Start at the nearest point of a grid that resolves every span a few times.
  const int nu = 4 * (b->num_poles_u + 1), nv = 4 * (b->num_poles_v + 1);
  double u = box[0], v = box[2], best = HUGE_VAL;
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const double su = box[0] + (box[1] - box[0]) * i / nu, sv = box[2] + (box[3] - box[2]) * j / nv;
      const double d = dist2_at(s, su, sv, p);
      if (d < best) best = d, u = su, v = sv;
    }
  // Newton steps on the gradient of the squared distance, kept in the box.
  const double scale = std::max(box[1] - box[0], box[3] - box[2]);
  for (int it = 0; it < 60; ++it) {
    EVM_surf_eval_data_s e;
    if (evsrfe(s, u, v, 2, &e) != 0) return 1;
    const double r[3] = {e.point[0] - p[0], e.point[1] - p[1], e.point[2] - p[2]};
    const double gu = dot(r, e.du), gv = dot(r, e.dv);
    const double a = dot(e.du, e.du) + dot(r, e.duu), c = dot(e.dv, e.dv) + dot(r, e.dvv);
    const double bb = dot(e.du, e.dv) + dot(r, e.duv), det = a * c - bb * bb;
    double du, dv;
    if (std::fabs(det) > 1e-300 && a > 0 && det > 0) {
      du = -(c * gu - bb * gv) / det;
      dv = -(a * gv - bb * gu) / det;
    } else {  // not convex here: a gradient step
      const double g2 = dot(e.du, e.du) + dot(e.dv, e.dv);
      if (!(g2 > 0)) return 1;
      du = -gu / g2;
      dv = -gv / g2;
    }
    const double nu2 = std::clamp(u + du, box[0], box[1]), nv2 = std::clamp(v + dv, box[2], box[3]);
    const double step = std::hypot(nu2 - u, nv2 - v);
    u = nu2;
    v = nv2;
    if (step <= 1e-13 * (1.0 + scale)) {
      uv[0] = u;
      uv[1] = v;
      return 0;
    }
  }
  return 1;
}

}  // namespace

extern "C" int em76b(const SURF* surf, const double point[3], double uv[2]) {
  if (!surf || !surf->data || !point || !uv) return 1;
  double out[2];
  const int rc = surf->kind == SURF_BSURF ? invert_bsurf(surf, point, out) : invert_analytic(surf, point, out);
  if (rc != 0) return 1;
  uv[0] = out[0];
  uv[1] = out[1];
  return 0;
}

namespace {

// The parameter domain a foot search moves in: B-surfaces stay in their
// knot box; angular directions of the analytic kinds wrap by 2 pi (from the
// record's box start when it has one); a sphere's v past a pole continues
// on the far meridian.
struct FootDomain {
  double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
  bool clamped[2] = {false, false};
  bool wrapped[2] = {false, false};
  bool sphere = false;
  double span[2] = {1.0, 1.0};  // a parameter length to scale trial steps by

  explicit FootDomain(const SURF* s) {
    const double box[4] = {s->u_range[0], s->u_range[1], s->v_range[0], s->v_range[1]};
    if (s->kind == SURF_BSURF) {
      const auto* b = static_cast<const BSURF_DATA*>(s->data);
      lo[0] = b->knots_u[b->order_u - 1];
      hi[0] = b->knots_u[b->num_poles_u];
      lo[1] = b->knots_v[b->order_v - 1];
      hi[1] = b->knots_v[b->num_poles_v];
      for (int i = 0; i < 2; ++i) {
        clamped[i] = true;
        span[i] = hi[i] - lo[i];
      }
      return;
    }
    sphere = s->kind == SURF_SPHERE;
    for (int i = 0; i < 2; ++i) {
      const bool angular = s->periodic[i] != 0;
      wrapped[i] = angular;
      lo[i] = angular && box[2 * i + 1] > box[2 * i] ? box[2 * i] : 0.0;
      hi[i] = lo[i] + 2.0 * M_PI;
      span[i] = angular ? 1.0 : (box[2 * i + 1] > box[2 * i] ? box[2 * i + 1] - box[2 * i] : 1.0);
    }
  }

  double wrap(double x, int i) const {
    const double p = 2.0 * M_PI;
    return lo[i] + std::fmod(std::fmod(x - lo[i], p) + p, p);
  }

  void normalise(double x[2]) const {
    if (sphere && std::fabs(x[1]) > M_PI / 2) {
      // Over a pole: the same point seen from the meridian opposite.
      x[1] = std::remainder(x[1], 2.0 * M_PI);
      if (x[1] > M_PI / 2) x[1] = M_PI - x[1], x[0] += M_PI;
      else if (x[1] < -M_PI / 2) x[1] = -M_PI - x[1], x[0] += M_PI;
    }
    for (int i = 0; i < 2; ++i) {
      if (clamped[i]) x[i] = std::clamp(x[i], lo[i], hi[i]);
      if (wrapped[i]) x[i] = wrap(x[i], i);
    }
  }
};

// Half the squared distance, its gradient and Hessian in (u, v).
struct FootModel {
  double f = 0.0, g[2] = {0.0, 0.0}, h[3] = {0.0, 0.0, 0.0};  // h: uu, uv, vv
  double r = 0.0, tangent = 0.0;  // |S - P| and the size of the first derivatives
  EVM_surf_eval_data_s e{};
};

bool model_at(const SURF* s, const double* p, const double x[2], FootModel& m) {
  if (evsrfe(s, x[0], x[1], 2, &m.e) != 0) return false;
  const EVM_surf_eval_data_s& e = m.e;
  const double d[3] = {e.point[0] - p[0], e.point[1] - p[1], e.point[2] - p[2]};
  m.f = 0.5 * dot(d, d);
  m.r = length(d);
  m.g[0] = dot(d, e.du);
  m.g[1] = dot(d, e.dv);
  m.h[0] = dot(e.du, e.du) + dot(d, e.duu);
  m.h[1] = dot(e.du, e.dv) + dot(d, e.duv);
  m.h[2] = dot(e.dv, e.dv) + dot(d, e.dvv);
  m.tangent = std::sqrt(dot(e.du, e.du) + dot(e.dv, e.dv));
  return std::isfinite(m.f) && std::isfinite(m.g[0]) && std::isfinite(m.g[1]);
}

// Smallest eigenvalue of the Hessian over the free directions, and its
// eigenvector (unit, zero in a fixed direction).
double lowest_curvature(const double h[3], const bool free_dir[2], double vec[2]) {
  if (free_dir[0] && free_dir[1]) {
    const double a = h[0], b = h[1], c = h[2];
    const double mid = 0.5 * (a + c), rad = std::hypot(0.5 * (a - c), b), lam = mid - rad;
    double v1[2] = {b, lam - a}, v2[2] = {lam - c, b};
    const double n1 = std::hypot(v1[0], v1[1]), n2 = std::hypot(v2[0], v2[1]);
    if (n1 >= n2 && n1 > 0) vec[0] = v1[0] / n1, vec[1] = v1[1] / n1;
    else if (n2 > 0) vec[0] = v2[0] / n2, vec[1] = v2[1] / n2;
    else vec[0] = a <= c ? 1.0 : 0.0, vec[1] = a <= c ? 0.0 : 1.0;
    return lam;
  }
  vec[0] = vec[1] = 0.0;
  if (free_dir[0]) return vec[0] = 1.0, h[0];
  if (free_dir[1]) return vec[1] = 1.0, h[2];
  return 0.0;
}

}  // namespace

extern "C" int em0158(const SURF* surf, const double point[3], double uv[2], double foot[3], double su[3],
                      double sv[3], int* status) {
  if (status) *status = -1;
  if (!surf || !surf->data || !point || !uv || !status) return 1;
  const FootDomain dom(surf);
  double x[2] = {uv[0], uv[1]};
  if (!std::isfinite(x[0]) || !std::isfinite(x[1])) return 0;
  dom.normalise(x);
  const double size = 1.0 + length(point);
  FootModel m;
  if (!model_at(surf, point, x, m)) return 0;
  bool found = false;
  for (int it = 0; it < 200 && !found; ++it) {
    // A direction held at a bound of the knot box whose gradient points out.
    bool free_dir[2];
    for (int i = 0; i < 2; ++i)
      free_dir[i] = !(dom.clamped[i] && ((x[i] <= dom.lo[i] && m.g[i] > 0) || (x[i] >= dom.hi[i] && m.g[i] < 0)));
    const double g[2] = {free_dir[0] ? m.g[0] : 0.0, free_dir[1] ? m.g[1] : 0.0};
    double low[2];
    const double lam = lowest_curvature(m.h, free_dir, low);
    const double curvature_tol = 1e-9 * (m.tangent * m.tangent + 1e-300);
    // Stationary: the point lies on the normal at the foot (or on the surface).
    const bool stationary =
        m.r <= 1e-13 * size || std::hypot(g[0], g[1]) <= 1e-11 * m.r * m.tangent;
    double step[2];
    if (stationary) {
      if (lam >= -curvature_tol) {
        found = true;
        break;
      }
      // A farthest point or a saddle: leave it along the falling curvature.
      step[0] = low[0] * dom.span[0] * 0.25;
      step[1] = low[1] * dom.span[1] * 0.25;
    } else {
      // Newton on the free directions, shifted to a descent where the
      // Hessian is not positive.
      double a = free_dir[0] ? m.h[0] : 1.0, c = free_dir[1] ? m.h[2] : 1.0;
      const double b = free_dir[0] && free_dir[1] ? m.h[1] : 0.0;
      if (lam <= curvature_tol) {
        const double shift = -lam + 1e-3 * (std::fabs(a) + std::fabs(c)) + curvature_tol;
        a += shift;
        c += shift;
      }
      const double det = a * c - b * b;
      if (!(det > 0.0)) break;
      step[0] = free_dir[0] ? -(c * g[0] - b * g[1]) / det : 0.0;
      step[1] = free_dir[1] ? -(a * g[1] - b * g[0]) / det : 0.0;
    }
    // Halve the step until the distance falls; from a farthest point both ways.
    bool moved = false;
    for (int sign = 0; sign < (stationary ? 2 : 1) && !moved; ++sign) {
      double t = sign == 0 ? 1.0 : -1.0;
      for (int k = 0; k < 60 && !moved; ++k, t *= 0.5) {
        double y[2] = {x[0] + t * step[0], x[1] + t * step[1]};
        dom.normalise(y);
        FootModel n;
        if (!model_at(surf, point, y, n)) continue;
        // Near a foot the distance changes below its rounding: a step that
        // keeps it and lowers the gradient goes on.
        const double noise = 4e-16 * (m.r + 1e-300) * size;
        const bool lower = n.f < m.f || (!stationary && n.f <= m.f + noise &&
                                          std::hypot(free_dir[0] ? n.g[0] : 0.0, free_dir[1] ? n.g[1] : 0.0) <
                                              std::hypot(g[0], g[1]));
        if (!lower) continue;
        const double moved_by = std::fabs(y[0] - x[0]) + std::fabs(y[1] - x[1]);
        x[0] = y[0];
        x[1] = y[1];
        m = n;
        if (moved_by <= 1e-15 * (1.0 + std::fabs(x[0]) + std::fabs(x[1]))) break;
        moved = true;
      }
    }
    if (!moved) {
      // No lower point near: a minimum reached to rounding, or none.
      const double glen = std::hypot(free_dir[0] ? m.g[0] : 0.0, free_dir[1] ? m.g[1] : 0.0);
      found = lam >= -curvature_tol && glen <= 1e-7 * m.r * m.tangent + 1e-13 * size * m.tangent;
      break;
    }
  }
  if (!found) return 0;
  uv[0] = x[0];
  uv[1] = x[1];
  for (int i = 0; i < 3; ++i) {
    if (foot) foot[i] = m.e.point[i];
    if (su) su[i] = m.e.du[i];
    if (sv) sv[i] = m.e.dv[i];
  }
  *status = 1;
  return 0;
}
