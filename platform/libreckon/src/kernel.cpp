// Records of kernel geometry, in part units.

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "records.h"
#include "vxengine/vx.h"

using Vorn::Math::length;

using namespace reckon_detail;

namespace reckon_detail {

// The liveness check comes first, so the class is asked only of a tag the kernel knows. A failed
// call also gives 0.
int kernel_class(int tag) {
  logical is = false;
  if (tag <= 0 || KQ(VX_ENTITY_is(tag, &is)) != 0 || !is) return 0;
  int c = 0;
  return KQ(VX_ENTITY_ask_class(tag, &c)) == 0 ? c : 0;
}

bool is_curve_class(int c) { return c >= 3001 && c <= 3999; }
bool is_surface_class(int c) { return c >= 4001 && c <= 4999; }

// The pointers are nulled so that the form can be filled again, as kernel_bcurve does, without
// keeping freed arrays.
void free_bcurve_sf(VX_BCURVE_sf_s& f) {
  VX_MEMORY_free(f.vertex);
  VX_MEMORY_free(f.knot);
  VX_MEMORY_free(f.knot_mult);
  f.vertex = nullptr;
  f.knot = nullptr;
  f.knot_mult = nullptr;
}

// The form's arrays are only read, and the caller still has to free them.
BCURVE_DATA* bcurve_from_sf(const VX_BCURVE_sf_s& f, double scale) {
  if (f.is_periodic || f.n_vertices < 1 || f.degree < 1) return nullptr;
  const int order = f.degree + 1, n = f.n_vertices, dim = f.vertex_dim;
  // The multiplicities must add up to poles plus order, or the expansion below would not fit its
  // array: a cubic with 5 vertices needs 9.
  int sum = 0;
  for (int i = 0; i < f.n_knots; ++i) sum += f.knot_mult[i];
  if (sum != n + order || dim < 3) return nullptr;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  if (!knots || !poles) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  int k = 0;
  for (int i = 0; i < f.n_knots; ++i)
    for (int m = 0; m < f.knot_mult[i]; ++m) knots[k++] = f.knot[i];
  for (int i = 0; i < n; ++i) {
    const double* v = f.vertex + static_cast<size_t>(i) * dim;
    // The weight is the last coordinate of a rational vertex; other vertices get weight 1.
    const double w = f.is_rational ? v[dim - 1] : 1.0;
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = v[c] * scale;  // already homogeneous
    poles[4 * i + 3] = w;
  }
  BCURVE_DATA* d = BCEV_from_nurb(order, n, knots, poles);
  // The arrays pass to the record on success and are freed here otherwise.
  if (!d) {
    SM_free(knots);
    SM_free(poles);
  }
  return d;
}

// Clamped B-curve of a kernel curve over [t0, t1], through a temporary kernel
// B-curve when the curve is not a clamped B-curve itself.
BCURVE_DATA* kernel_bcurve(int curve, double t0, double t1, double scale) {
  VX_BCURVE_sf_s f{};
  if (kernel_class(curve) == VX_CLASS_bcurve && KQ(VX_BCURVE_ask(curve, &f)) == 0) {
    // This direct route ignores t0 and t1 and returns the data at its full extent;
    // kernel_curve_record narrows the range afterwards. A periodic form falls through to the
    // conversion below.
    BCURVE_DATA* d = f.is_periodic ? nullptr : bcurve_from_sf(f, scale);
    free_bcurve_sf(f);
    if (d) return d;
  }
  int tmp = 0;
  logical exact = false;
  if (KQ(VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{t0, t1}, false, false, 1e-9, &tmp, &exact)) != 0) return nullptr;
  BCURVE_DATA* d = nullptr;
  if (KQ(VX_BCURVE_ask(tmp, &f)) == 0) {
    d = bcurve_from_sf(f, scale);
    free_bcurve_sf(f);
  }
  // The temporary curve is deleted whether or not its data could be read.
  KQ(VX_ENTITY_delete(1, &tmp));
  return d;
}

OZ_CURVE_struct_s* kernel_curve_record(int curve, double t0, double t1) {
  const double s = pxsfac[1];
  const int cls = kernel_class(curve);
  // Written so that a NaN bound is refused along with an empty or reversed interval.
  if (!(t1 > t0)) return nullptr;
  VX_PARAM_sf_s param{};
  const bool periodic =
      KQ(VX_CURVE_ask_param(curve, &param)) == 0 && param.periodic != VX_PARAM_periodic_no_c && param.periodic != 0;
  switch (cls) {
    case VX_CLASS_line: {
      VX_LINE_sf_s l{};
      if (KQ(VX_LINE_ask(curve, &l)) != 0) return nullptr;
      // P(t) = position + t direction, the kernel's parameter kept.
      const double a[3] = {l.position.x * s, l.position.y * s, l.position.z * s};
      // The second point lies one kernel parameter unit along the line, so parameter t of the
      // record is the kernel's t.
      const double b[3] = {a[0] + l.direction.x * s, a[1] + l.direction.y * s, a[2] + l.direction.z * s};
      OZ_CURVE_struct_s* c = EVC_create_line(a, b);
      if (c) {
        // A record's range is start and length, not start and end: t0 = 2, t1 = 5 gives {2, 3}.
        c->range[0] = t0;
        c->range[1] = t1 - t0;
      }
      return c;
    }
    case VX_CLASS_circle:
    case VX_CLASS_ellipse: {
      // At t = 0: P = C + a X, P' = b Y, P'' = -a X.
      VX_VECTOR_s p[3];
      // Taking the frame from derivatives at 0 serves circles and ellipses alike.
      if (KQ(VX_CURVE_eval(curve, 0.0, 2, p)) != 0) return nullptr;
      const double P[3] = {p[0].x, p[0].y, p[0].z}, D1[3] = {p[1].x, p[1].y, p[1].z},
                   D2[3] = {p[2].x, p[2].y, p[2].z};
      const double a = length(D2), b = length(D1);
      if (!(a > 0.0) || !(b > 0.0)) return nullptr;
      double C[3], X[3];
      for (int i = 0; i < 3; ++i) {
        // P + P'' cancels the radius term. With centre 0 and a = 3, P = (3, 0, 0) and P'' = (-3,
        // 0, 0) give C = 0 and X = (3, 0, 0), whose length 3 is a.
        C[i] = (P[i] + D2[i]) * s;
        X[i] = -D2[i];
      }
      OZ_CURVE_struct_s* c = nullptr;
      if (cls == VX_CLASS_circle) {
        c = EVC_create_arc(C, X, D1, a * s, t0, t1);
      } else {
        c = EVC_create_conic(EVC_CONIC_ELLIPSE, C, X, D1, a * s, b * s, t0, t1);
      }
      // Flagged only when the curve is periodic and the range is a full turn to within 1e-9.
      if (c) c->flag = periodic && std::fabs(t1 - t0 - 2.0 * M_PI) <= 1e-9 ? 1 : 0;
      return c;
    }
    default: {
      if (!is_curve_class(cls)) return nullptr;
      BCURVE_DATA* d = kernel_bcurve(curve, t0, t1, s);
      // From here c holds d, so later failures release c alone.
      OZ_CURVE_struct_s* c = EVC_create_bcurve(d);
      if (!c) {
        ev0952(d);
        return nullptr;
      }
      const double k0 = d->knots[d->order - 1], k1 = d->knots[d->num_poles];
      // Keep the asked range inside the data's own.
      c->range[0] = std::max(t0, k0);
      // Asked 0 to 5 on data covering 1 to 4, this gives start 1 and length 3. Intervals that do
      // not overlap leave no positive length and are refused below.
      c->range[1] = std::min(t1, k1) - c->range[0];
      if (!(c->range[1] > 0.0)) {
        evcrvf(c);
        return nullptr;
      }
      return c;
    }
  }
}

// Analytic record built as given (the kernel's frames are orthonormal and
// its cone angles may be negative).
SURF* analytic_record(int kind, const VX_AXIS2_sf_s& b, double s, double size1, double size2) {
  // On success data belongs to the shell, and it can still be filled through this pointer.
  auto* data = static_cast<SURF_analytic_s*>(SM_calloc(1, sizeof(SURF_analytic_s)));
  SURF* surf = data ? surf_shell(kind, data) : nullptr;
  if (!surf) {
    SM_free(data);
    return nullptr;
  }
  // Only the origin is a length and takes the scale; the axes are directions and are copied as
  // they are.
  const double o[3] = {b.location.x, b.location.y, b.location.z}, x[3] = {b.ref_direction.x, b.ref_direction.y,
                                                                           b.ref_direction.z},
               z[3] = {b.axis.x, b.axis.y, b.axis.z};
  for (int i = 0; i < 3; ++i) {
    data->origin[i] = o[i] * s;
    data->x_axis[i] = x[i];
    data->z_axis[i] = z[i];
  }
  data->size1 = size1;
  data->size2 = size2;
  return surf;
}

// Expands the form into full knot vectors and homogeneous poles, keeping the form's vertex order.
// Periodic forms give null, and the form's arrays remain the caller's.
BSURF_DATA* bsurf_from_sf(const VX_BSURF_sf_s& f, double s) {
  if (f.is_u_periodic || f.is_v_periodic || f.vertex_dim < 3) return nullptr;
  const int ou = f.u_degree + 1, ov = f.v_degree + 1, nu = f.n_u_vertices, nv = f.n_v_vertices;
  // Writes each knot as often as its multiplicity says. Null when the total is not the wanted
  // count, poles plus order, so a bad form cannot overrun the array.
  auto expand = [](int nk, const double* k, const int* m, int want) -> double* {
    int sum = 0;
    for (int i = 0; i < nk; ++i) sum += m[i];
    if (sum != want) return nullptr;
    auto* out = static_cast<double*>(SM_alloc(sizeof(double) * want));
    if (!out) return nullptr;
    int j = 0;
    for (int i = 0; i < nk; ++i)
      for (int r = 0; r < m[i]; ++r) out[j++] = k[i];
    return out;
  };
  double* ku = expand(f.n_u_knots, f.u_knot, f.u_knot_mult, nu + ou);
  double* kv = expand(f.n_v_knots, f.v_knot, f.v_knot_mult, nv + ov);
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * nu * nv));
  BSURF_DATA* d = nullptr;
  if (ku && kv && poles) {
    for (int i = 0; i < nu * nv; ++i) {
      const double* v = f.vertex + static_cast<size_t>(i) * f.vertex_dim;
      for (int c = 0; c < 3; ++c) poles[4 * i + c] = v[c] * s;
      poles[4 * i + 3] = f.is_rational ? v[f.vertex_dim - 1] : 1.0;
    }
    d = BSEV_from_nurb(ou, ov, nu, nv, ku, kv, poles);
  }
  // Covers a failed expansion, a failed allocation and a refused surface alike, as nothing has
  // taken the arrays in any of these cases.
  if (!d) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
  }
  return d;
}

// Record of a kernel surface; *v_scale is the factor from the kernel's v to
// the record's v (u scales by *u_scale).
SURF* kernel_surface_record(int surf, double* u_scale, double* v_scale) {
  // Parameters that are lengths need the part scale, angles do not: a plane scales both, a
  // cylinder or cone only v, a sphere or torus neither. A B-surface keeps its own knots.
  const double s = pxsfac[1];
  *u_scale = 1.0;
  *v_scale = 1.0;
  switch (kernel_class(surf)) {
    case VX_CLASS_plane: {
      VX_PLANE_sf_s p{};
      if (KQ(VX_PLANE_ask(surf, &p)) != 0) return nullptr;
      *u_scale = *v_scale = s;
      return analytic_record(SURF_PLANE, p.basis_set, s, 0.0, 0.0);
    }
    case VX_CLASS_cyl: {
      VX_CYL_sf_s c{};
      if (KQ(VX_CYL_ask(surf, &c)) != 0) return nullptr;
      *v_scale = s;
      return analytic_record(SURF_CYLINDER, c.basis_set, s, c.radius * s, 0.0);
    }
    case VX_CLASS_cone: {
      VX_CONE_sf_s c{};
      // A semi-angle of 60 degrees has cosine 0.5, so 10 along the generator becomes a height of 5
      // before the part scale.
      if (KQ(VX_CONE_ask(surf, &c)) != 0) return nullptr;
      // The kernel's v runs along the generator; the record's is the height.
      *v_scale = std::cos(c.semi_angle) * s;
      return analytic_record(SURF_CONE, c.basis_set, s, c.radius * s, c.semi_angle);
    }
    case VX_CLASS_sphere: {
      VX_SPHERE_sf_s c{};
      if (KQ(VX_SPHERE_ask(surf, &c)) != 0) return nullptr;
      return analytic_record(SURF_SPHERE, c.basis_set, s, c.radius * s, 0.0);
    }
    case VX_CLASS_torus: {
      VX_TORUS_sf_s c{};
      if (KQ(VX_TORUS_ask(surf, &c)) != 0) return nullptr;
      return analytic_record(SURF_TORUS, c.basis_set, s, c.major_radius * s, c.minor_radius * s);
    }
    case VX_CLASS_bsurf: {
      VX_BSURF_sf_s f{};
      if (KQ(VX_BSURF_ask(surf, &f)) != 0) return nullptr;
      BSURF_DATA* d = bsurf_from_sf(f, s);
      // The form's arrays can go now, because bsurf_from_sf has made its own.
      VX_MEMORY_free(f.vertex);
      VX_MEMORY_free(f.u_knot);
      VX_MEMORY_free(f.v_knot);
      VX_MEMORY_free(f.u_knot_mult);
      VX_MEMORY_free(f.v_knot_mult);
      SURF* r = SURF_create_bsurf(d);
      // No record took the data, so it is freed here.
      if (!r) BSEV_free(d);
      return r;
    }
    default:
      return nullptr;
  }
}

}  // namespace reckon_detail

extern "C" {

// Accepts an edge, a fin or a curve. Edges and fins bring the interval of their own stretch, a
// bare curve its full one; other tags, and edges without a curve, give null.
OZ_CURVE_struct_s* EVC_curve_of_kernel_tag(int tag) {
  const int cls = kernel_class(tag);
  int curve = 0;
  VX_INTERVAL_s iv{};
  if (cls == VX_CLASS_edge || cls == VX_CLASS_fin) {
    int curve_class = 0;
    VX_VECTOR_s ends[2];
    logical sense = true;
    const int rc = cls == VX_CLASS_edge ? KQ(VX_EDGE_ask_geometry(tag, true, &curve, &curve_class, ends, &iv, &sense))
                                        : KQ(VX_FIN_ask_geometry(tag, true, &curve, &curve_class, ends, &iv, &sense));
    if (rc != 0 || curve == 0) return nullptr;
  } else if (is_curve_class(cls)) {
    curve = tag;
    if (KQ(VX_CURVE_ask_interval(curve, &iv)) != 0) return nullptr;
  } else {
    return nullptr;
  }
  return kernel_curve_record(curve, iv.low, iv.high);
}

// Accepts a face or a surface. A face contributes its own box rather than that of the whole
// surface beneath it.
SURF* EVC_surface_of_kernel_tag(int tag) {
  const int cls = kernel_class(tag);
  int surf = tag;
  VX_UVBOX_s box{};
  if (cls == VX_CLASS_face) {
    if (KQ(VX_FACE_ask_surf(tag, &surf)) != 0 || surf == 0) return nullptr;
    if (KQ(VX_FACE_find_uvbox(tag, &box)) != 0) return nullptr;
  } else if (is_surface_class(cls)) {
    if (KQ(VX_SURF_ask_uvbox(surf, &box)) != 0) return nullptr;
  } else {
    return nullptr;
  }
  // The box is in kernel parameters and the record in its own. On a cylinder with a part scale of
  // 1000, v from 0 to 0.02 becomes 0 to 20 while u, an angle, is unchanged.
  double su = 1.0, sv = 1.0;
  SURF* r = kernel_surface_record(surf, &su, &sv);
  if (!r) return nullptr;
  // Kernel boxes are u low, v low, u high, v high; the scales are positive.
  r->u_range[0] = box.param[0] * su;
  r->u_range[1] = box.param[2] * su;
  r->v_range[0] = box.param[1] * sv;
  r->v_range[1] = box.param[3] * sv;
  // The factors are kept in the record as well as being applied to its ranges.
  r->scale[0] = su;
  r->scale[1] = sv;
  return r;
}

}  // extern "C"
