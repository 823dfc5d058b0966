#include <algorithm>
#include <cmath>

#include "reckon/surface.h"
#include "vec.h"

using namespace reckon_detail;

namespace {

// Angle of (x, y) in [0, 2 pi); 0 on the axis.
double angle_of(double x, double y) {
  if (std::hypot(x, y) < 1e-300) return 0.0;
  double a = std::atan2(y, x);
  return a < 0.0 ? a + 2.0 * kPi : a;
}

// Brings an angle into [lo, lo + 2 pi) when a box is known.
double into_box(double a, double lo, double hi) {
  if (!(hi > lo)) return a;
  double k = std::floor((a - lo) / (2.0 * kPi));
  return a - k * 2.0 * kPi;
}

bool has_box(const SURF* s) { return s->u_range[1] > s->u_range[0] && s->v_range[1] > s->v_range[0]; }

int invert_analytic(const SURF* s, const double* p, double* uv) {
  const auto* a = static_cast<const SURF_analytic_s*>(s->data);
  double Y[3], d[3];
  cross3(a->z_axis, a->x_axis, Y);
  for (int i = 0; i < 3; ++i) d[i] = p[i] - a->origin[i];
  const double x = dot3(d, a->x_axis), y = dot3(d, Y), z = dot3(d, a->z_axis);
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
      if (has_box(s)) uv[1] = into_box(uv[1] < 0 ? uv[1] + 2.0 * kPi : uv[1], s->v_range[0], s->v_range[1]);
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
  return dot3(d, d);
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
    const double gu = dot3(r, e.du), gv = dot3(r, e.dv);
    const double a = dot3(e.du, e.du) + dot3(r, e.duu), c = dot3(e.dv, e.dv) + dot3(r, e.dvv);
    const double bb = dot3(e.du, e.dv) + dot3(r, e.duv), det = a * c - bb * bb;
    double du, dv;
    if (std::fabs(det) > 1e-300 && a > 0 && det > 0) {
      du = -(c * gu - bb * gv) / det;
      dv = -(a * gv - bb * gu) / det;
    } else {  // not convex here: a gradient step
      const double g2 = dot3(e.du, e.du) + dot3(e.dv, e.dv);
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
