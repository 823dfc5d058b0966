// Tag-based curve and surface calls.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

using Vorn::Math::distance;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;

using namespace reckon_detail;

namespace {

// Resolves tags to curve and surface records, and answers geometric questions on them or replaces
// the kernel entities behind them. Tag readers ask the installed services first and fall back to
// the kernel when those give nothing; the calls that take an int face or edge go straight to the
// kernel. The services are one shared table, so they have to be installed before tags that only
// they know are used. Records read for a single answer are freed before the call returns, while a
// returned record belongs to the caller.
EVC_entity_services_s g_services{};

// Tags from 2^30 (1073741824) upward are not kernel entities and become 0, which keeps them out of
// kernel calls.
int as_kernel(tag_t tag) { return tag < (1u << 30) ? static_cast<int>(tag) : 0; }

void set3(double* o, const double* a) {
  for (int i = 0; i < 3; ++i) o[i] = a[i];
}

struct Eval {
  double p[3], d1[3], d2[3];
};

// evcrve with order 2 writes nine doubles: the point, then the first and the second derivative.
bool eval2(const OZ_CURVE_struct_s* c, double t, Eval* e) {
  double out[9];
  if (evcrve(c, 2, t, out) != 0) return false;
  set3(e->p, out);
  set3(e->d1, out + 3);
  set3(e->d2, out + 6);
  return true;
}

// Parameters of the closest approach of two curves from a start pair:
// Newton steps on the squared distance, kept inside both limits.
bool closest_pair(const OZ_CURVE_struct_s* a, const double* la, const OZ_CURVE_struct_s* b, const double* lb,
                  double* ta, double* tb) {
  for (int it = 0; it < 60; ++it) {
    Eval ea, eb;
    if (!eval2(a, *ta, &ea) || !eval2(b, *tb, &eb)) return false;
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = ea.p[i] - eb.p[i];
    // g1 and g2 are the gradient of half the squared distance, and h11, h12 and h22 its second
    // derivatives.
    const double g1 = dot(f, ea.d1), g2 = -dot(f, eb.d1);
    const double h11 = dot(ea.d1, ea.d1) + dot(f, ea.d2), h22 = dot(eb.d1, eb.d1) - dot(f, eb.d2);
    const double h12 = -dot(ea.d1, eb.d1), det = h11 * h22 - h12 * h12;
    double s1, s2;
    // Only a positive definite matrix makes the Newton step lead to a minimum; otherwise it could
    // head for a saddle or a maximum.
    if (det > 1e-300 && h11 > 0) {
      s1 = -(h22 * g1 - h12 * g2) / det;
      s2 = -(h11 * g2 - h12 * g1) / det;
    } else {  // parallel tangents: a gradient step
      // For two parallel unit-speed lines with f = (-2, 3, 0) along tangent (1, 0, 0): g1 = -2, g2
      // = 2 and n = 2, so the steps are 1 and -1 and the offset along the lines vanishes.
      const double n = dot(ea.d1, ea.d1) + dot(eb.d1, eb.d1);
      if (!(n > 0)) return false;
      s1 = -g1 / n;
      s2 = -g2 / n;
    }
    const double na = std::clamp(*ta + s1, la[0], la[1]), nb = std::clamp(*tb + s2, lb[0], lb[1]);
    // The step is measured after clamping, so a pair pressed against its limits counts as settled.
    const double step = std::fabs(na - *ta) + std::fabs(nb - *tb);
    *ta = na;
    *tb = nb;
    if (step <= 1e-14 * (1.0 + std::fabs(la[1] - la[0]) + std::fabs(lb[1] - lb[0]))) break;
  }
  // True also covers running out of iterations, so the caller has to measure the remaining
  // distance itself.
  return true;
}

int samples_of(const OZ_CURVE_struct_s* c) {
  int n = 64;
  // A B-curve with 20 poles gets 160 samples; one with 100 would get 800 and is held at 512.
  if (c->type == OZ_CURVE_BCURVE) n = std::max(n, 8 * static_cast<const BCURVE_DATA*>(c->data)->num_poles);
  return std::min(n, 512);
}

// Transforms a homogeneous pole array: x' = M x + w T.
void transform_poles(double* v, int n, int dim, bool rational, const Vorn::Math::Orientation& linear,
                     const double* t) {
  for (int i = 0; i < n; ++i) {
    double* p = v + static_cast<size_t>(i) * dim;
    // Rational poles are stored multiplied by their weight, so the translation must be too: the
    // point (1, 0, 0) with w = 2 is stored as (2, 0, 0, 2), and T = (3, 0, 0) makes it (8, 0, 0,
    // 2), which is the point (4, 0, 0).
    const double w = rational ? p[dim - 1] : 1.0;
    linear.apply(p, p);
    Vorn::Math::add_scaled(p, w, t, p);
  }
}

// Reverses the direction of a standard form in place.
void reverse_sf(VX_BCURVE_sf_s& f) {
  const int n = f.n_vertices, dim = f.vertex_dim, nk = f.n_knots;
  for (int i = 0; i < n / 2; ++i)
    for (int c = 0; c < dim; ++c) std::swap(f.vertex[i * dim + c], f.vertex[(n - 1 - i) * dim + c]);
  const double lo = f.knot[0], hi = f.knot[nk - 1];
  // Copies are needed because the loop overwrites the front entries before it reads them for the
  // back.
  std::vector<double> k(f.knot, f.knot + nk);
  std::vector<int> m(f.knot_mult, f.knot_mult + nk);
  for (int i = 0; i < nk; ++i) {
    // Knots 0, 1, 4 become 0, 3, 4: the range is kept, the order stays ascending, and each
    // multiplicity moves with its knot.
    f.knot[i] = lo + hi - k[nk - 1 - i];
    f.knot_mult[i] = m[nk - 1 - i];
  }
}

}  // namespace

extern "C" {

void EVC_set_entity_services(const EVC_entity_services_s* services) {
  // The table is copied, so the caller's struct need not outlive the call; null removes all
  // services.
  g_services = services ? *services : EVC_entity_services_s{};
}

OZ_CURVE_struct_s* evcrvu(tag_t curve) {
  if (curve == 0) return nullptr;
  if (g_services.read_curve)
    if (OZ_CURVE_struct_s* c = g_services.read_curve(curve)) return c;
  return EVC_curve_of_kernel_tag(as_kernel(curve));
}

OZ_CURVE_struct_s* evcrvu_p(tag_t curve) { return evcrvu(curve); }

OZ_CURVE_struct_s* EVC_initialize(tag_t object) { return evcrvu(object); }

OZ_CURVE_struct_s* EVC_initialize_as_bcurve(tag_t object) {
  OZ_CURVE_struct_s* c = evcrvu(object);
  if (!c || c->type == OZ_CURVE_BCURVE) return c;
  OZ_CURVE_struct_s* b = record_as_bcurve(c);
  // The first record is released whether or not the conversion worked, so only the result is left
  // to own.
  evcrvf(c);
  return b;
}

SURF* evsrfu_01(tag_t face) {
  if (face == 0) return nullptr;
  if (g_services.read_surface)
    if (SURF* s = g_services.read_surface(face)) return s;
  return EVC_surface_of_kernel_tag(as_kernel(face));
}

int kfp_srf(int face, SURF** surface, double tolerance) {
  (void)tolerance;  // the conversion is exact
  if (!surface) return 1;
  *surface = nullptr;
  int surf = 0;
  if (const int rc = KQ(VX_FACE_ask_surf(face, &surf))) return rc;
  SURF* s = EVC_surface_of_kernel_tag(face);
  if (!s) return VX_ERROR_no_geometry;
  *surface = s;
  return 0;
}

int em700p(tag_t face, const double point[3], int* status, double uv[2], double du[3], double dv[3],
           double foot[3]) {
  if (!point || !status || !uv) return 1;
  *status = 0;
  SURF* s = evsrfu_01(face);
  if (!s) return 1;
  double p[2];
  EVM_surf_eval_data_s e;
  // If the projection fails, the call still returns 0 with status 0 and leaves uv and the optional
  // outputs unwritten. Status 1 means that the point lies on the surface within the distance
  // tolerance.
  if (em76b(s, point, p) == 0 && evsrfe(s, p[0], p[1], 1, &e) == 0) {
    uv[0] = p[0];
    uv[1] = p[1];
    if (du) set3(du, e.du);
    if (dv) set3(dv, e.dv);
    if (foot) set3(foot, e.point);
    *status = distance(e.point, point) <= TOLER_ask_distance_tol() ? 1 : 0;
  }
  evsrff(s);
  return 0;
}

int em0150(tag_t curve, const double point[3], double* t, double closest[3], int* status) {
  if (status) *status = 0;
  if (!point || !t || !closest || !status) return 1;
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) return 1;
  // A failed search shows only in status; the return value reports bad arguments or an unreadable
  // curve.
  if (EVC_ask_closest_point(c, point, 0, t, closest) == 0) *status = 1;
  evcrvf(c);
  return 0;
}

int em10(tag_t curve1, tag_t curve2, const double help[3], int* status, double point[3], double* t1, double* t2) {
  if (status) *status = 0;
  if (!help || !status || !point || !t1 || !t2) return 1;
  OZ_CURVE_struct_s* a = evcrvu(curve1);
  OZ_CURVE_struct_s* b = evcrvu(curve2);
  double la[2], lb[2];
  if (!a || !b || evcrvp(a, la) != 0 || evcrvp(b, lb) != 0) {
    evcrvf(a);
    evcrvf(b);
    return 1;
  }
  // The shorter curve is sampled; the local minima of the distance from its
  // samples to the other curve start the searches.
  const int na = samples_of(a), nb = samples_of(b);
  auto polyline = [](const OZ_CURVE_struct_s* c, const double* l, int n, std::vector<double>& pts) {
    pts.resize(3 * (n + 1));
    double len = 0.0;
    for (int i = 0; i <= n; ++i) {
      // A negative length marks a failed evaluation, which ok checks before any sample is used.
      if (evcrve(c, 0, l[0] + (l[1] - l[0]) * i / n, &pts[3 * i]) != 0) return -1.0;
      if (i > 0) len += distance(&pts[3 * i], &pts[3 * i - 3]);
    }
    return len;
  };
  std::vector<double> pa, pb;
  const double len_a = polyline(a, la, na, pa), len_b = polyline(b, lb, nb, pb);
  const bool ok = len_a >= 0.0 && len_b >= 0.0;
  const bool swap = len_b < len_a;
  const OZ_CURVE_struct_s* s = swap ? b : a;  // sampled
  const OZ_CURVE_struct_s* o = swap ? a : b;  // searched
  const double* ls = swap ? lb : la;
  const double* lo = swap ? la : lb;
  const std::vector<double>& ps = swap ? pb : pa;
  const int ns = swap ? nb : na;
  const double tol = TOLER_ask_distance_tol();
  double best = HUGE_VAL;
  if (ok) {
    std::vector<double> d(ns + 1), to(ns + 1);
    for (int i = 0; i <= ns; ++i) {
      double q[3];
      if (EVC_ask_closest_point(o, &ps[3 * i], 0, &to[i], q) != 0) return evcrvf(a), evcrvf(b), 1;
      d[i] = distance(&ps[3 * i], q);
    }
    for (int i = 0; i <= ns; ++i) {
      // Ends are compared with their one neighbour. Equal neighbours both stay: distances 5, 2, 2,
      // 6 start searches from the second and the third sample.
      if ((i > 0 && d[i - 1] < d[i]) || (i < ns && d[i + 1] < d[i])) continue;
      double ts = ls[0] + (ls[1] - ls[0]) * i / ns, tt = to[i];
      if (!closest_pair(s, ls, o, lo, &ts, &tt)) continue;
      double qs[3], qo[3];
      // A closest approach wider than the tolerance is a near miss, not an intersection.
      if (evcrve(s, 0, ts, qs) != 0 || evcrve(o, 0, tt, qo) != 0 || distance(qs, qo) > tol) continue;
      double m[3];
      for (int k = 0; k < 3; ++k) m[k] = 0.5 * (qs[k] + qo[k]);
      // Among several intersections the one nearest to help wins, so help decides the answer
      // without starting the search.
      const double h = distance(m, help);
      if (h < best) {
        best = h;
        set3(point, m);
        *t1 = swap ? tt : ts;
        *t2 = swap ? ts : tt;
        *status = 1;
      }
    }
  }
  evcrvf(a);
  evcrvf(b);
  // Curves that do not meet still return 0, with status left at 0.
  return ok ? 0 : 1;
}

int em20(tag_t curve, double start[3], double end[3]) {
  if (!start || !end) return 1;
  OZ_CURVE_struct_s* c = evcrvu(curve);
  double l[2], s[3], e[3];
  // Both ends go to locals first, so a failure leaves the caller's arrays as they were.
  const bool ok = c && evcrvp(c, l) == 0 && evcrve(c, 0, l[0], s) == 0 && evcrve(c, 0, l[1], e) == 0;
  evcrvf(c);
  if (!ok) return 1;
  set3(start, s);
  set3(end, e);
  return 0;
}

int em2000(tag_t* curve, const double transform[16]) {
  if (!curve || !transform || *curve == 0) return 1;
  if (g_services.transform_curve) {
    const int rc = g_services.transform_curve(curve, transform);
    // A service returns -1 to decline the tag, which then gets the kernel treatment below; any
    // other result is final.
    if (rc != -1) return rc == 0 ? 0 : 1;
  }
  const int old = as_kernel(*curve), cls = kernel_class(old);
  if (!is_curve_class(cls)) return 1;
  const Vorn::Math::PackedTransform packed = Vorn::Math::PackedTransform::of(transform);
  if (!packed.is_valid()) return 1;
  Vorn::Math::Orientation m;
  double t[3];
  packed.linear(m.m);
  packed.translation(t);
  // The translation is in part units; the kernel curve in kernel units.
  for (double& v : t) v *= pxsfac[0];
  int made = 0;
  // A line stays a line: its position is moved with weight 1, its direction with weight 0 and no
  // translation, then made unit length again because scaling may have changed it.
  if (cls == VX_CLASS_line) {
    VX_LINE_sf_s l{};
    if (KQ(VX_LINE_ask(old, &l)) != 0) return 1;
    double p[4] = {l.position.x, l.position.y, l.position.z, 1.0};
    double d[4] = {l.direction.x, l.direction.y, l.direction.z, 0.0};
    transform_poles(p, 1, 4, true, m, t);
    const double zero[3] = {0, 0, 0};
    transform_poles(d, 1, 4, true, m, zero);
    double u[3];
    if (!unit(d, 1e-12, u)) return 1;
    VX_LINE_sf_s nl{{p[0], p[1], p[2]}, {u[0], u[1], u[2]}};
    if (KQ(VX_LINE_create(&nl, &made)) != 0) return 1;
  } else {
    VX_INTERVAL_s iv{};
    int tmp = 0;
    logical exact = false;
    // A general linear map can turn a circle into an ellipse, so other classes go through a
    // B-curve, whose shape follows when its poles are mapped.
    if (KQ(VX_CURVE_ask_interval(old, &iv)) != 0 ||
        KQ(VX_CURVE_make_bcurve(old, iv, false, false, 1e-9, &tmp, &exact)) != 0)
      return 1;
    VX_BCURVE_sf_s f{};
    const int rc = KQ(VX_BCURVE_ask(tmp, &f));
    // The temporary curve goes before rc is checked, so a failed read does not leave it behind.
    KQ(VX_ENTITY_delete(1, &tmp));
    if (rc != 0) return 1;
    transform_poles(f.vertex, f.n_vertices, f.vertex_dim, f.is_rational, m, t);
    const int rc2 = KQ(VX_BCURVE_create(&f, &made));
    free_bcurve_sf(f);
    if (rc2 != 0) return 1;
  }
  // The old curve is deleted only once its replacement exists. On success the caller's tag
  // changes, so other holders of the old tag must be updated.
  if (KQ(VX_ENTITY_delete(1, &old)) != 0) {  // used by topology: leave it as it was
    KQ(VX_ENTITY_delete(1, &made));
    return 1;
  }
  *curve = static_cast<tag_t>(made);
  return 0;
}

void EVM_free_wb_curve(tag_t* curve) {
  if (!curve || *curve == 0) return;
  // As in em2000, -1 means that the service does not own the tag.
  if (!(g_services.free_curve && g_services.free_curve(*curve) != -1)) {
    const int k = as_kernel(*curve);
    // The class check keeps a tag that names some other kind of entity from being deleted here.
    if (is_curve_class(kernel_class(k))) KQ(VX_ENTITY_delete(1, &k));
  }
  *curve = 0;
}

void EVM_free_wb_curves(int n, tag_t** curves) {
  if (!curves || !*curves) return;
  for (int i = 0; i < n; ++i) EVM_free_wb_curve(&(*curves)[i]);
  // The array itself is released too, so it must come from SM_alloc.
  SM_free(*curves);
  *curves = nullptr;
}

int kfp_kv_edge(int edge, const double* tolerances, tag_t* curve) {
  if (!curve) return 1;
  *curve = 0;
  int basis = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical sense = true;
  if (kernel_class(edge) != VX_CLASS_edge || KQ(VX_EDGE_ask_geometry(edge, true, &basis, &cls, ends, &iv, &sense)) != 0 ||
      basis == 0)
    return 1;
  // A given tolerance is in part units and is scaled; the fallback 1e-8 is already in kernel
  // units.
  const double tol = tolerances && tolerances[0] > 0 ? tolerances[0] * pxsfac[0] : 1e-8;
  int bc = 0;
  logical exact = false;
  if (KQ(VX_CURVE_make_bcurve(basis, iv, false, false, tol, &bc, &exact)) != 0) return 1;
  // The edge runs against its basis curve here, so the B-curve is replaced by a reversed one and
  // the result follows the edge.
  if (!sense) {
    VX_BCURVE_sf_s f{};
    int rev = 0;
    const bool ok = KQ(VX_BCURVE_ask(bc, &f)) == 0 && (reverse_sf(f), KQ(VX_BCURVE_create(&f, &rev)) == 0);
    free_bcurve_sf(f);
    KQ(VX_ENTITY_delete(1, &bc));
    if (!ok) return 1;
    bc = rev;
  }
  *curve = static_cast<tag_t>(bc);
  return 0;
}

int kfp_kv_edge_ev(int edge, const double* tolerances, OZ_CURVE_struct_s** curve, double interval[2], int* sense) {
  (void)tolerances;  // the record is exact
  if (!curve || !interval || !sense) return 1;
  *curve = nullptr;
  interval[0] = interval[1] = 0.0;
  *sense = 0;
  int basis = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical with = true;
  if (kernel_class(edge) != VX_CLASS_edge || KQ(VX_EDGE_ask_geometry(edge, true, &basis, &cls, ends, &iv, &with)) != 0 ||
      basis == 0)
    return 1;
  // Unlike kfp_kv_edge, this keeps the direction of the basis curve and leaves it to the caller to
  // apply sense. The interval is in the curve's own parameters.
  OZ_CURVE_struct_s* c = kernel_curve_record(basis, iv.low, iv.high);
  if (!c) return 1;
  *curve = c;
  interval[0] = iv.low;
  interval[1] = iv.high;
  *sense = with ? 1 : 0;
  return 0;
}

OZ_CURVE_struct_s* kfp_iso(int face, int direction, double value, double tolerance) {
  (void)tolerance;  // the iso curve of an analytic or B-surface is converted exactly
  if ((direction != 1 && direction != 2) || kernel_class(face) != VX_CLASS_face) return nullptr;
  int surf = 0;
  VX_UVBOX_s box{};
  if (KQ(VX_FACE_ask_surf(face, &surf)) != 0 || surf == 0 || KQ(VX_FACE_find_uvbox(face, &box)) != 0) return nullptr;
  SURF* record = EVC_surface_of_kernel_tag(face);
  if (!record) return nullptr;
  const double scale = direction == 1 ? record->scale[0] : record->scale[1];
  evsrff(record);
  if (!(scale > 0.0)) return nullptr;
  // The caller's value is in the record's scaled parameters: with scale 2, a value of 3 asks the
  // kernel for 1.5.
  const double k = value / scale;
  int iso = 0;
  const int rc = direction == 1 ? KQ(VX_SURF_make_curve_u_isoparam(surf, k, &iso))
                                : KQ(VX_SURF_make_curve_v_isoparam(surf, k, &iso));
  if (rc != 0 || iso == 0) return nullptr;
  // Along v over the face's v range for a constant u, along u otherwise.
  const double t0 = direction == 1 ? box.param[1] : box.param[0];
  // The box holds the low u and v first, then the high u and v, so v runs from param[1] to
  // param[3].
  const double t1 = direction == 1 ? box.param[3] : box.param[2];
  OZ_CURVE_struct_s* c = kernel_curve_record(iso, t0, t1);
  // The kernel curve is only an intermediate and is deleted even when no record could be made.
  KQ(VX_ENTITY_delete(1, &iso));
  return c;
}

}  // extern "C"
