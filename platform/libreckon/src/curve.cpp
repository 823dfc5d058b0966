/*
 * Makes, evaluates, queries and frees curve records, each a small header with a type, a range and
 * a data block whose layout the type decides. The creators check their input and normalise axes
 * once, and evcrve later picks the evaluator by type. The range is kept as start and length, not
 * start and end, so readers add the two. Callback curves share a type with iso curves, so
 * evaluation, limits and freeing test for them before looking at the type. Records go back through
 * evcrvf, which knows what each type owns.
 */
#include "reckon/curve.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "bspline.h"
#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/bspline_basis.h"
#include "numerics/vec3.h"

using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;

using namespace reckon_detail;

namespace {

// Copies bytes, so T must be trivially copyable. A null result may go straight into make_record,
// which passes it on.
template <class T>
T* alloc_copy(const T& value) {
  auto* p = static_cast<T*>(SM_alloc(sizeof(T)));
  if (p) std::memcpy(p, &value, sizeof(T));
  return p;
}

// The record with its data, type, range (start and length) and flag set.
OZ_CURVE_struct_s* with_header(OZ_CURVE_struct_s* c, void* data, int type, double start, double length, int flag) {
  c->data = data;
  c->type = type;
  c->range[0] = start;
  c->range[1] = length;
  c->flag = flag;
  return c;
}

// Takes over data even on failure: the block is freed if the record cannot be allocated. Only the
// block itself goes, so anything it points to is still the caller's to release.
OZ_CURVE_struct_s* make_record(void* data, int type, double start, double length, int flag) {
  if (!data) return nullptr;
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_calloc(1, sizeof(OZ_CURVE_struct_s)));
  if (!c) {
    SM_free(data);
    return nullptr;
  }
  return with_header(c, data, type, start, length, flag);
}

// Lines, arcs and conics keep their data in the record's own block, just
// after the record: one allocation to make and one to free.
constexpr size_t kInlineData = (sizeof(OZ_CURVE_struct_s) + 15) / 16 * 16;

template <class T>
OZ_CURVE_struct_s* make_inline_record(const T& value, int type, double start, double length, int flag) {
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_alloc(kInlineData + sizeof(T)));
  if (!c) return nullptr;
  // Clears the header and the padding up to the data; the data bytes are filled by the copy below.
  std::memset(static_cast<void*>(c), 0, kInlineData);
  void* data = reinterpret_cast<unsigned char*>(c) + kInlineData;
  std::memcpy(data, &value, sizeof(T));
  return with_header(c, data, type, start, length, flag);
}

// A separate data block may happen to start just where inline data would:
// only data that is no block of its own is inline.
bool has_inline_data(const OZ_CURVE_struct_s* c) {
  return c->data == reinterpret_cast<const unsigned char*>(c) + kInlineData && !SM_is_allocated(c->data);
}

// The kind slot may hold a double or the bytes of an int. An int 3 in it does not read as 3.0, so
// the first four bytes are taken as the int and give 3. Other values come back unchecked, and
// callers must handle an unknown kind.
int conic_kind(const EVC_conic_s& c) {
  const double k = c.kind;
  if (k == 2.0 || k == 3.0 || k == 4.0) return int(k);
  int32_t i = 0;
  std::memcpy(&i, &c.kind, sizeof(i));  // an int written into the slot
  return i;
}

// In-plane unit axes (u, v) of a circle or conic: v is made perpendicular to u.
bool plane_axes(const double* a1, const double* a2, double* u, double* v) {
  // Axes already orthonormal (the usual record) come back as they are.
  if (dot(a1, a1) == 1.0 && dot(a2, a2) == 1.0 && dot(a1, a2) == 0.0) {
    for (int i = 0; i < 3; ++i) u[i] = a1[i], v[i] = a2[i];
    return true;
  }
  if (!unit(a1, 1e-12, u)) return false;
  double w[3];
  // Takes the part along u out of a2. With a1 = (2,0,0) and a2 = (1,3,0), u is (1,0,0), d is 1, w
  // is (0,3,0) and v is (0,1,0). Parallel axes leave w with no length, and the call fails.
  const double d = dot(a2, u);
  for (int i = 0; i < 3; ++i) w[i] = a2[i] - d * u[i];
  return unit(w, 1e-12, v);
}

// Writes P + sum of derivative terms: out[k] = c0[k] X + c1[k] Y (+ base for k = 0).
void combine(const double* base, const double* X, const double* Y, const double* cx, const double* cy, int order,
             double* out) {
  // Point and derivatives lie one after another in out, three doubles each, so out needs 3 *
  // (order + 1) places. The callers' coefficient arrays have four entries, which limits order to
  // 3.
  for (int i = 0; i < 3; ++i) out[i] = base[i] + cx[0] * X[i] + cy[0] * Y[i];
  for (int k = 1; k <= order; ++k)
    for (int i = 0; i < 3; ++i) out[3 * k + i] = cx[k] * X[i] + cy[k] * Y[i];
}

// Whether an arc's axes are its radius long and square to each other, as
// EVC_create_arc stores them: then they are used as they stand.
bool radius_axes(const EVC_arc_s& a) {
  // The tolerance grows with the squared radius, so the test is equally strict for small and large
  // arcs: radius 5 allows 2.5e-13 around 25.
  const double r2 = a.radius * a.radius, tol = 1e-14 * r2;
  return a.radius > 0.0 && std::fabs(dot(a.x_axis, a.x_axis) - r2) <= tol && std::fabs(dot(a.y_axis, a.y_axis) - r2) <= tol &&
         std::fabs(dot(a.x_axis, a.y_axis)) <= tol;
}

int eval_arc(const EVC_arc_s& a, int order, double t, double* out) {
  const double c = std::cos(t), s = std::sin(t);
  if (radius_axes(a)) {
    // The axes already carry the radius, so the coefficients are the bare cosine and sine with
    // their derivatives.
    const double cx[4] = {c, -s, -c, s}, cy[4] = {s, c, -s, -c};
    combine(a.centre, a.x_axis, a.y_axis, cx, cy, order, out);
    return 0;
  }
  // Axes of any other length give only directions here; the radius comes from its own field.
  double u[3], v[3];
  if (!plane_axes(a.x_axis, a.y_axis, u, v)) return 1;
  const double r = a.radius;
  const double cx[4] = {r * c, -r * s, -r * c, r * s}, cy[4] = {r * s, r * c, -r * s, -r * c};
  combine(a.centre, u, v, cx, cy, order, out);
  return 0;
}

int eval_conic(const EVC_conic_s& k, int order, double t, double* out) {
  double u[3], v[3];
  if (!plane_axes(k.axis1, k.axis2, u, v)) return 1;
  const double a = k.size1, b = k.size2;
  switch (conic_kind(k)) {
    case EVC_CONIC_ELLIPSE: {
      // t is not the polar angle unless both sizes are equal: with a = 2 and b = 1, t = pi/4 gives
      // (1.414, 0.707), which lies at about 26.6 degrees.
      const double c = std::cos(t), s = std::sin(t);
      const double cx[4] = {a * c, -a * s, -a * c, a * s}, cy[4] = {b * s, b * c, -b * s, -b * c};
      combine(k.centre, u, v, cx, cy, order, out);
      return 0;
    }
    case EVC_CONIC_PARABOLA: {
      if (a == 0.0) return 1;
      // The parameter is the distance along v, and a is the focal length: with a = 0.5, f is 0.5
      // and t = 2 gives (2, 2), which satisfies y * y = 4 * a * x. The second size is not used.
      const double f = 1.0 / (4.0 * a);
      const double cx[4] = {f * t * t, 2.0 * f * t, 2.0 * f, 0.0}, cy[4] = {t, 1.0, 0.0, 0.0};
      combine(k.centre, u, v, cx, cy, order, out);
      return 0;
    }
    case EVC_CONIC_HYPERBOLA: {
      // The hyperbolic cosine is at least 1, so a positive size1 keeps to the one branch on the u
      // side. Derivatives swap the two functions without a change of sign.
      const double c = std::cosh(t), s = std::sinh(t);
      const double cx[4] = {a * c, a * s, a * c, a * s}, cy[4] = {b * s, b * c, b * s, b * c};
      combine(k.centre, u, v, cx, cy, order, out);
      return 0;
    }
    default:
      return 1;
  }
}

}  // namespace

extern "C" {

OZ_CURVE_struct_s* EVC_create_line(const double start[3], const double end[3]) {
  EVC_line_s l;
  for (int i = 0; i < 3; ++i) {
    l.start[i] = start[i];
    l.delta[i] = end[i] - start[i];
  }
  // Written as a negated comparison so that a NaN length is refused along with zero.
  if (!(length(l.delta) > 0.0)) return nullptr;
  return make_inline_record(l, OZ_CURVE_LINE, 0.0, 1.0, 0);
}

// Stores the axes at radius length, the form eval_arc can use without normalising again. The end
// must exceed the start, so an arc through angle zero has its end a turn higher, such as 3 pi/2 to
// 5 pi/2.
OZ_CURVE_struct_s* EVC_create_arc(const double centre[3], const double x_axis[3], const double y_axis[3],
                                  double radius, double start_angle, double end_angle) {
  double u[3], v[3];
  if (!(radius > 0.0) || !plane_axes(x_axis, y_axis, u, v) || !(end_angle > start_angle)) return nullptr;
  EVC_arc_s a;
  a.start_angle = start_angle;
  a.end_angle = end_angle;
  a.radius = radius;
  for (int i = 0; i < 3; ++i) {
    a.centre[i] = centre[i];
    a.x_axis[i] = radius * u[i];
    a.y_axis[i] = radius * v[i];
  }
  const double len = end_angle - start_angle;
  // Only a span of one full turn sets the flag that EVC_is_curve_periodic and EVC_ask_arc_data
  // read.
  const int full = std::fabs(len - 2.0 * M_PI) <= 1e-12 ? 1 : 0;
  return make_inline_record(a, OZ_CURVE_ARC, start_angle, len, full);
}

OZ_CURVE_struct_s* EVC_create_conic(int kind, const double centre[3], const double axis1[3], const double axis2[3],
                                    double size1, double size2, double t0, double t1) {
  double u[3], v[3];
  if (kind < EVC_CONIC_ELLIPSE || kind > EVC_CONIC_HYPERBOLA || !plane_axes(axis1, axis2, u, v) || !(t1 > t0))
    return nullptr;
  // A parabola may have any size2, since its evaluation never reads it.
  if (!(size1 > 0.0) || (kind != EVC_CONIC_PARABOLA && !(size2 > 0.0))) return nullptr;
  EVC_conic_s k;
  k.range[0] = t0;
  k.range[1] = t1;
  k.size1 = size1;
  k.size2 = size2;
  k.kind = kind;
  for (int i = 0; i < 3; ++i) {
    k.centre[i] = centre[i];
    k.axis1[i] = u[i];
    k.axis2[i] = v[i];
  }
  const int full = (kind == EVC_CONIC_ELLIPSE && std::fabs(t1 - t0 - 2.0 * M_PI) <= 1e-12) ? 1 : 0;
  return make_inline_record(k, OZ_CURVE_CONIC, t0, t1 - t0, full);
}

OZ_CURVE_struct_s* EVC_create_bcurve(BCURVE_DATA* data) {
  if (!data) return nullptr;
  // The usable range leaves out the outer knots: order 4 with 6 poles and knots
  // 0,0,0,0,1,2,3,3,3,3 runs from knots[3] = 0 to knots[6] = 3.
  const double t0 = data->knots[data->order - 1], t1 = data->knots[data->num_poles];
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_calloc(1, sizeof(OZ_CURVE_struct_s)));
  // Unlike make_record, this leaves data with the caller on failure; on success the record owns it
  // and evcrvf frees it.
  if (!c) return nullptr;
  c->data = data;
  c->type = OZ_CURVE_BCURVE;
  c->range[0] = t0;
  c->range[1] = t1 - t0;
  c->flag = 0;
  return c;
}

void evcrvf(OZ_CURVE_struct_s* curve) {
  if (!curve) return;
  // Has to come before the type tests: a callback curve also has the iso type, but its block holds
  // no surface or B-curve to free.
  if (reckon_detail::release_callback_curve(curve)) return;
  if (curve->type == OZ_CURVE_BCURVE) {
    ev0952(static_cast<BCURVE_DATA*>(curve->data));
  } else {
    if (curve->type == OZ_CURVE_ISO && curve->data) {
      auto* iso = static_cast<EVC_iso_curve_s*>(curve->data);
      // An iso record owns its surface as well as its curve, so the surface must not be used or
      // freed elsewhere after this.
      evsrff(iso->surface);
      ev0952(iso->curve);
    }
    // Inline data is part of the record's own allocation and goes with it below. For a kernel
    // curve only the block is freed here, not the kernel's curve.
    if (!has_inline_data(curve)) SM_free(curve->data);
  }
  SM_free(curve);
}

void EVC_free(OZ_CURVE_struct_s* curve) { evcrvf(curve); }

// Writes the point and the derivatives up to order, and returns 0, or 1 on failure. The parameter
// is not limited to the record's range here, so a line extends past its ends.
int evcrve(const OZ_CURVE_struct_s* curve, int order, double t, double* out) {
  if (!curve || !curve->data || !out || order < 0 || order > 3) return 1;
  if (EVC_is_callback_curve(curve)) return reckon_detail::evaluate_callback_curve(curve, order, t, out);
  switch (curve->type) {
    case OZ_CURVE_POINT: {
      const auto* p = static_cast<const double*>(curve->data);
      for (int i = 0; i < 3 * (order + 1); ++i) out[i] = i < 3 ? p[i] : 0.0;
      return 0;
    }
    case OZ_CURVE_LINE:
    case OZ_CURVE_LINE_2: {
      const auto* l = static_cast<const EVC_line_s*>(curve->data);
      for (int i = 0; i < 3; ++i) out[i] = l->start[i] + t * l->delta[i];
      for (int k = 1; k <= order; ++k)
        for (int i = 0; i < 3; ++i) out[3 * k + i] = k == 1 ? l->delta[i] : 0.0;
      return 0;
    }
    case OZ_CURVE_ARC:
      return eval_arc(*static_cast<const EVC_arc_s*>(curve->data), order, t, out);
    case OZ_CURVE_CONIC:
      return eval_conic(*static_cast<const EVC_conic_s*>(curve->data), order, t, out);
    case OZ_CURVE_BCURVE:
      return BCEV_evaluate(static_cast<const BCURVE_DATA*>(curve->data), order, t, out);
    case OZ_CURVE_ISO:
      return BCEV_evaluate(static_cast<const EVC_iso_curve_s*>(curve->data)->curve, order, t, out);
    case OZ_CURVE_KERNEL: {
      const auto* k = static_cast<const EVC_kernel_curve_s*>(curve->data);
      VX_VECTOR_s p[4];
      if (KQ(VX_CURVE_eval(k->curve, t, order, p)) != 0) return 1;
      for (int j = 0; j <= order; ++j) {
        out[3 * j] = p[j].x;
        out[3 * j + 1] = p[j].y;
        out[3 * j + 2] = p[j].z;
      }
      return 0;
    }
    default:
      return 1;
  }
}

// Keeps the kernel curve's number, not a copy of the curve, so that curve must outlive the record.
OZ_CURVE_struct_s* EVC_create_kernel_curve(int curve, double start, double end, int periodic) {
  if (!(end > start)) return nullptr;
  EVC_kernel_curve_s k{curve, {start, end}, periodic ? 1 : 0};
  return make_record(alloc_copy(k), OZ_CURVE_KERNEL, start, end - start, k.periodic);
}

// Direction 1 holds u at value and runs along v; any other direction holds v and runs along u. On
// success the record takes over the surface, and on a null return the caller still has it.
OZ_CURVE_struct_s* EVC_create_iso_curve(SURF* surface, int direction, double value) {
  if (!surface || surface->kind != SURF_BSURF || !surface->data) return nullptr;
  const auto* s = static_cast<const BSURF_DATA*>(surface->data);
  const bool along_v = direction == 1;
  // Names ending in f belong to the fixed direction, those ending in r to the running one, so the
  // rest is written once for both.
  const int nf = along_v ? s->num_poles_u : s->num_poles_v, kf = along_v ? s->order_u : s->order_v;
  const int nr = along_v ? s->num_poles_v : s->num_poles_u, kr = along_v ? s->order_v : s->order_u;
  const double* fk = along_v ? s->knots_u : s->knots_v;
  const double* rk = along_v ? s->knots_v : s->knots_u;
  // The basis array has a fixed size, so a higher order in the fixed direction is refused, as is a
  // value outside that direction's range.
  if (!(value >= fk[kf - 1] && value <= fk[nf]) || kf > kMaxOrder) return nullptr;
  // Poles of the curve: the fixed direction's basis applied to each row.
  double basis[kMaxOrder];
  const int span = NUM_bspline_find_span(nf, kf, fk, value, false);
  NUM_bspline_basis_derivs(span, value, kf, fk, 0, basis);
  // Zeroed memory is needed because the loop below adds into the poles.
  auto* poles = static_cast<double*>(SM_calloc(4 * static_cast<size_t>(nr), sizeof(double)));
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (nr + kr)));
  if (!poles || !knots) {
    SM_free(poles);
    SM_free(knots);
    return nullptr;
  }
  for (int r = 0; r < nr; ++r)
    for (int j = 0; j < kf; ++j) {
      // Only kf rows of poles act at value, ending at the span: order 4 in span 5 uses rows 2 to
      // 5.
      const int f = span - kf + 1 + j;
      // Poles are stored with v running fastest, four doubles each: with 5 poles in v, u index 2
      // and v index 3 start at 4 * (2 * 5 + 3) = 52.
      const double* p = s->poles + 4 * (along_v ? f * s->num_poles_v + r : r * s->num_poles_v + f);
      for (int c = 0; c < 4; ++c) poles[4 * r + c] += basis[j] * p[c];
    }
  for (int i = 0; i < nr + kr; ++i) knots[i] = rk[i];
  BCURVE_DATA* d = BCEV_from_nurb(kr, nr, knots, poles);
  if (!d) {
    SM_free(poles);
    SM_free(knots);
    return nullptr;
  }
  auto* iso = static_cast<EVC_iso_curve_s*>(SM_alloc(sizeof(EVC_iso_curve_s)));
  if (!iso) {
    // The B-curve holds the pole and knot arrays by now, so they are not freed separately.
    ev0952(d);
    return nullptr;
  }
  *iso = EVC_iso_curve_s{surface, along_v ? 1 : 0, value, d};
  const double t0 = rk[kr - 1], t1 = rk[nr];
  OZ_CURVE_struct_s* c = make_record(iso, OZ_CURVE_ISO, t0, t1 - t0, 0);
  if (!c) ev0952(d);  // make_record freed the block; the surface stays the caller's
  return c;
}

int EVC_ask_line_data(const OZ_CURVE_struct_s* curve, double start[3], double end[3], double direction[3]) {
  if (EVC_ask_curve_type(curve) != EVC_TYPE_LINE) return 1;
  const auto* l = static_cast<const EVC_line_s*>(curve->data);
  double u[3];
  if (!unit(l->delta, 1e-12, u)) return 1;
  // The ends follow the record's range, not the stored end points: start 0, delta 8 and range
  // {0.25, 0.5} give 2 and 6.
  const double t0 = curve->range[0], t1 = curve->range[0] + curve->range[1];
  for (int i = 0; i < 3; ++i) {
    start[i] = l->start[i] + t0 * l->delta[i];
    end[i] = l->start[i] + t1 * l->delta[i];
    direction[i] = u[i];
  }
  return 0;
}

int EVC_ask_arc_data(const OZ_CURVE_struct_s* curve, EVC_arc_data_s* arc) {
  if (EVC_ask_curve_type(curve) != EVC_TYPE_ARC || !arc) return 1;
  const auto* a = static_cast<const EVC_arc_s*>(curve->data);
  // Filled locally and copied at the end, so a failure leaves the caller's structure as it was.
  EVC_arc_data_s d{};
  if (!plane_axes(a->x_axis, a->y_axis, d.x_axis, d.y_axis)) return 1;
  d.full_circle = curve->flag == 1 ? 1 : 0;
  d.start_angle = curve->range[0];
  d.end_angle = curve->range[0] + curve->range[1];
  d.radius = a->radius;
  for (int i = 0; i < 3; ++i) d.centre[i] = a->centre[i];
  *arc = d;
  return 0;
}

namespace {
// Conic data of the given kind with unit axes.
const EVC_conic_s* conic_of(const OZ_CURVE_struct_s* curve, int kind, double* u, double* v) {
  if (!curve || curve->type != OZ_CURVE_CONIC || !curve->data) return nullptr;
  const auto* k = static_cast<const EVC_conic_s*>(curve->data);
  if (conic_kind(*k) != kind || !plane_axes(k->axis1, k->axis2, u, v)) return nullptr;
  return k;
}
void copy3(const double* a, double* o) {
  for (int i = 0; i < 3; ++i) o[i] = a[i];
}
}  // namespace

int EVC_ask_ellipse_data(const OZ_CURVE_struct_s* curve, double centre[3], double* major, double* minor,
                         double major_axis[3], double minor_axis[3]) {
  double u[3], v[3];
  const EVC_conic_s* k = conic_of(curve, EVC_CONIC_ELLIPSE, u, v);
  if (!k) return 1;
  // The larger size is the major axis.
  const bool swap = k->size2 > k->size1;
  copy3(k->centre, centre);
  *major = swap ? k->size2 : k->size1;
  *minor = swap ? k->size1 : k->size2;
  // The axes swap together with the sizes: sizes 1 and 2 report major 2 along the second axis. The
  // record's parameter still starts from its first axis, so after a swap it does not count from
  // the major axis.
  copy3(swap ? v : u, major_axis);
  copy3(swap ? u : v, minor_axis);
  return 0;
}

int EVC_ask_parabola_data(const OZ_CURVE_struct_s* curve, double vertex[3], double* focal_length, double axis[3],
                          double tangent[3]) {
  double u[3], v[3];
  const EVC_conic_s* k = conic_of(curve, EVC_CONIC_PARABOLA, u, v);
  if (!k) return 1;
  copy3(k->centre, vertex);
  *focal_length = k->size1;
  copy3(u, axis);
  copy3(v, tangent);
  return 0;
}

// The sizes are never swapped as for an ellipse: the real axis is the one the branch opens along,
// even if it is the shorter.
int EVC_ask_hyperbola_data(const OZ_CURVE_struct_s* curve, double centre[3], double* real, double* imaginary,
                           double real_axis[3], double imaginary_axis[3]) {
  double u[3], v[3];
  const EVC_conic_s* k = conic_of(curve, EVC_CONIC_HYPERBOLA, u, v);
  if (!k) return 1;
  copy3(k->centre, centre);
  *real = k->size1;
  *imaginary = k->size2;
  copy3(u, real_axis);
  copy3(v, imaginary_axis);
  return 0;
}

// Gives start and end, taking a callback curve's from its inner block and adding the stored length
// for the others.
int evcrvp(const OZ_CURVE_struct_s* curve, double limits[2]) {
  if (!curve) return 1;
  if (EVC_is_callback_curve(curve)) {
    const auto* c = static_cast<const EVC_callback_curve_s*>(curve->data);
    limits[0] = c->start;
    limits[1] = c->end;
    return 0;
  }
  limits[0] = curve->range[0];
  limits[1] = curve->range[0] + curve->range[1];
  return 0;
}

int EVC_ask_curve_limits(const OZ_CURVE_struct_s* curve, double limits[2]) { return evcrvp(curve, limits); }

bool EVC_is_curve_periodic(const OZ_CURVE_struct_s* curve) { return curve && curve->flag == 1; }

// A callback curve reports as a B-curve although its data is not BCURVE_DATA, so this answer alone
// does not permit a cast of the data. Null records and unknown types give 0.
int EVC_ask_curve_type(const OZ_CURVE_struct_s* curve) {
  if (EVC_is_callback_curve(curve)) return EVC_TYPE_BCURVE;
  if (!curve || !curve->data) return 0;
  switch (curve->type) {
    case OZ_CURVE_POINT:
      return EVC_TYPE_POINT;
    case OZ_CURVE_LINE:
    case OZ_CURVE_LINE_2:
      return EVC_TYPE_LINE;
    case OZ_CURVE_ARC:
      return EVC_TYPE_ARC;
    case OZ_CURVE_CONIC:
      switch (conic_kind(*static_cast<const EVC_conic_s*>(curve->data))) {
        case EVC_CONIC_ELLIPSE:
          return EVC_TYPE_ELLIPSE;
        case EVC_CONIC_PARABOLA:
          return EVC_TYPE_PARABOLA;
        case EVC_CONIC_HYPERBOLA:
          return EVC_TYPE_HYPERBOLA;
        default:
          return 0;
      }
    case OZ_CURVE_BCURVE:
    case OZ_CURVE_ISO:
      return EVC_TYPE_BCURVE;
    case OZ_CURVE_KERNEL:
      return EVC_TYPE_KERNEL;
    default:
      return 0;
  }
}

// The derivative is by angle, so its length is the radius, and deriv may be null. Axes that span
// no plane leave the zeros set here.
void ev0500(const EVC_arc_s* arc, double angle, double point[3], double deriv[3]) {
  double out[6] = {0, 0, 0, 0, 0, 0};
  eval_arc(*arc, 1, angle, out);
  for (int i = 0; i < 3; ++i) {
    point[i] = out[i];
    if (deriv) deriv[i] = out[3 + i];
  }
}

}  // extern "C"
