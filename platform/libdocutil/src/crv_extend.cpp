// Curve extensions through a box or to a plane: lines and arcs in closed
// form, other curves through the kernel's extension to a point.

#include <algorithm>
#include <cmath>
#include <functional>

#include "docutil/bcurve_entity.h"
#include "docutil/crv_length.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "kernel_class.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_length.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

using Vorn::Math::add_scaled;
using Vorn::Math::dot;
using Vorn::BCurveData;

constexpr double kTwoPi = 6.283185307179586;
// Lengths below this (part units, relative to the curve's size) move nothing.
constexpr double kNoMove = 1e-10;

struct Region {
  bool plane = false;
  double a[3] = {0, 0, 0};  // point, or minimum corner
  double b[3] = {0, 0, 0};  // unit normal, or maximum corner
  const double* along = nullptr;  // the unit vector the box is seen along
};

// Whether a point is in the box, or seen along the vector meets it.
bool Inside(const Region& r, const double p[3]) {
  const double slack = 1e-9 * (1.0 + std::fabs(r.b[0] - r.a[0]) + std::fabs(r.b[1] - r.a[1]) +
                               std::fabs(r.b[2] - r.a[2]));
  double low = -1e300, high = 1e300;
  for (int k = 0; k < 3; ++k) {
    const double lo = r.a[k] - slack, hi = r.b[k] + slack;
    const double v = r.along ? r.along[k] : 0.0;
    if (std::fabs(v) < 1e-12) {
      if (p[k] < lo || p[k] > hi) return false;
      continue;
    }
    double l0 = (lo - p[k]) / v, l1 = (hi - p[k]) / v;
    if (l0 > l1) std::swap(l0, l1);
    low = std::max(low, l0);
    high = std::min(high, l1);
    if (low > high) return false;
  }
  return true;
}

// Distance along the unit tangent T from the end point P to the plane the
// extension aims at; false when there is none ahead.
bool TargetDistance(const Region& r, const double P[3], const double T[3], double scale, double* s) {
  if (r.plane) {
    const double denom = dot(T, r.b);
    if (std::fabs(denom) < 1e-12) return false;
    double w[3];
    Vorn::Math::difference(r.a, P, w);
    *s = dot(w, r.b) / denom;
    return *s > kNoMove * scale;
  }
  double across[3] = {T[0], T[1], T[2]};
  if (r.along) add_scaled(across, -dot(T, r.along), r.along, across);
  double unit[3];
  if (!Vorn::Math::unit(across, 1e-9, unit)) return false;
  double farthest = -1e300;
  for (int c = 0; c < 8; ++c) {
    const double corner[3] = {(c & 1) ? r.b[0] : r.a[0], (c & 2) ? r.b[1] : r.a[1], (c & 4) ? r.b[2] : r.a[2]};
    double w[3];
    Vorn::Math::difference(corner, P, w);
    farthest = std::max(farthest, dot(w, unit));
  }
  if (farthest <= kNoMove * scale) return false;
  *s = farthest / dot(T, unit);
  return true;
}

// The fraction w in (0, 1] of an extension at which the curve leaves the
// box for the last time; 1 when it ends inside, a negative value when it
// never enters. at(w) gives the point at fraction w of the extension.
double ExitFraction(const Region& r, const std::function<void(double, double*)>& at) {
  constexpr int kSamples = 128;
  double p[3];
  int last = -1;
  for (int i = kSamples; i >= 0 && last < 0; --i) {
    at(static_cast<double>(i) / kSamples, p);
    if (Inside(r, p)) last = i;
  }
  if (last < 0) return -1.0;
  if (last == kSamples) return 1.0;
  double in = static_cast<double>(last) / kSamples, outside = static_cast<double>(last + 1) / kSamples;
  for (int k = 0; k < 60 && outside - in > 1e-15; ++k) {
    const double mid = 0.5 * (in + outside);
    at(mid, p);
    (Inside(r, p) ? in : outside) = mid;
  }
  return in;
}

// The end point and the outward unit tangent of a curve record at an end
// (1 start, 2 end), and the parameter there.
bool EndOf(const OZ_CURVE_struct_s* c, int end, double P[3], double T[3], double* t) {
  double lim[2], d[6];
  if (evcrvp(c, lim) != 0) return false;
  *t = end == 1 ? lim[0] : lim[1];
  if (evcrve(c, 1, *t, d) != 0) return false;
  double tangent[3] = {d[3], d[4], d[5]};
  if (end == 1) Vorn::Math::scale(tangent, -1.0, tangent);
  if (!Vorn::Math::unit(tangent, 1e-12, T)) return false;
  Vorn::Math::copy(d, P);
  return true;
}

double SizeOf(const double P[3]) { return 1.0 + std::fabs(P[0]) + std::fabs(P[1]) + std::fabs(P[2]); }

int ExtendLine(tag_t curve, int end, const Region& r) {
  double ends[6];
  if (ES_ask_coordinates_of_line(curve, ends) != 0) return 0;
  double* moving = end == 1 ? ends : ends + 3;
  const double* fixed = end == 1 ? ends + 3 : ends;
  double T[3], P[3] = {moving[0], moving[1], moving[2]};
  double dir[3];
  Vorn::Math::difference(moving, fixed, dir);
  if (!Vorn::Math::unit(dir, 1e-12, T)) return 0;
  double s = 0.0;
  if (!TargetDistance(r, P, T, SizeOf(P), &s)) return 0;
  if (!r.plane) {
    const double w = ExitFraction(r, [&](double f, double* p) { add_scaled(P, f * s, T, p); });
    if (w <= 0.0) return 0;
    s *= w;
  }
  add_scaled(P, s, T, moving);
  return ES_edit_line(curve, ends) == 0 ? 1 : 0;
}

int ExtendArc(tag_t curve, int end, const Region& r, const OZ_CURVE_struct_s* c) {
  double values[6], matrix[9];
  EVC_arc_data_s arc;
  if (ES_ask_data_of_arc(curve, values) != 0 || ES_ask_matrix_values_of_entity(curve, matrix) != 0 ||
      EVC_ask_arc_data(c, &arc) != 0 || arc.full_circle)
    return 0;
  double P[3], T[3], t = 0.0;
  if (!EndOf(c, end, P, T, &t)) return 0;
  double s = 0.0;
  if (!TargetDistance(r, P, T, SizeOf(P), &s)) return 0;
  const double room = kTwoPi - (values[1] - values[0]);
  if (room <= 1e-12) return 0;
  const double sense = end == 2 ? 1.0 : -1.0;
  auto at = [&](double phi, double* p) {
    const double a = t + sense * phi;
    for (int k = 0; k < 3; ++k)
      p[k] = arc.centre[k] + arc.radius * (std::cos(a) * arc.x_axis[k] + std::sin(a) * arc.y_axis[k]);
  };
  // The first angle past the end where the circle meets the target plane;
  // the whole circle when it never does.
  double n[3], p0[3];
  if (r.plane) {
    Vorn::Math::copy(r.b, n);
    Vorn::Math::copy(r.a, p0);
  } else {
    add_scaled(P, s, T, p0);
    Vorn::Math::copy(T, n);
  }
  double w[3];
  Vorn::Math::difference(p0, arc.centre, w);
  const double A = arc.radius * dot(arc.x_axis, n), B = arc.radius * dot(arc.y_axis, n), D = dot(w, n);
  const double R = std::hypot(A, B);
  double phi = room;
  if (R > 1e-15 && std::fabs(D) <= R) {
    const double base = std::atan2(B, A), spread = std::acos(std::clamp(D / R, -1.0, 1.0));
    for (double theta : {base + spread, base - spread}) {
      double f = std::fmod(sense * (theta - t), kTwoPi);
      if (f < 0.0) f += kTwoPi;
      if (f > 1e-12 && f < phi) phi = f;
    }
  }
  if (!r.plane) {
    const double f = ExitFraction(r, [&](double x, double* p) { at(x * phi, p); });
    if (f <= 0.0) return 0;
    phi *= f;
  }
  if (phi <= 1e-12) return 0;
  if (end == 2)
    values[1] += phi;
  else
    values[0] -= phi;
  return ES_edit_arc(curve, values, matrix) == 0 ? 1 : 0;
}

// Any other curve: its B-curve extended by the kernel to the target point,
// cut back at the box exit, written into the entity.
int ExtendBCurve(tag_t curve, int end, const Region& r, const OZ_CURVE_struct_s* c) {
  double P[3], T[3], t = 0.0;
  if (!EndOf(c, end, P, T, &t)) return 0;
  double s = 0.0;
  if (!TargetDistance(r, P, T, SizeOf(P), &s)) return 0;
  const BCurveData data(bc_jnt_1(curve));
  if (!data) return 0;
  Vorn::ScratchEntity basis(static_cast<int>(BC_generate_eid(nullptr, data.get(), 0)));
  if (!basis) return 0;
  VX_INTERVAL_s iv{};
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(basis.get(), &iv); }) != 0) return 0;
  const double k = pxsfac[0];
  const VX_VECTOR_s target{(P[0] + s * T[0]) * k, (P[1] + s * T[1]) * k, (P[2] + s * T[2]) * k};
  Vorn::ScratchEntity grown;
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_extend_to_point(basis.get(), iv, end, &target, 2, grown.out()); }) !=
      0)
    return 0;
  const Vorn::CurveRecord g(EVC_curve_of_kernel_tag(grown.get()));
  double lim[2];
  if (!g || evcrvp(g.get(), lim) != 0) return 0;
  // The old end on the grown curve; the extension runs from there outwards.
  double old = 0.0, foot[3];
  if (EVC_ask_closest_point(g.get(), P, 1, &old, foot) != 0) return 0;
  const double far = end == 2 ? lim[1] : lim[0];
  double keep = far;
  if (!r.plane) {
    const double f = ExitFraction(r, [&](double x, double* p) { evcrve(g.get(), 0, old + x * (far - old), p); });
    if (f <= 0.0) return 0;
    keep = old + f * (far - old);
  }
  int written = grown.get();
  Vorn::ScratchEntity cut;
  if (keep != far) {
    // Record parameters are the kernel's: the piece is cut in them.
    const VX_INTERVAL_s piece = end == 2 ? VX_INTERVAL_s{lim[0], keep} : VX_INTERVAL_s{keep, lim[1]};
    logical exact = false;
    if (Vorn::Error::KernelCode([&] {
          return VX_CURVE_make_bcurve(grown.get(), piece, false, false, 1e-9, cut.out(), &exact);
        }) != 0)
      return 0;
    written = cut.get();
  }
  const BCurveData out(es0950(static_cast<tag_t>(written)));
  if (!out) return 0;
  if (RM_ask_entity_type(curve) == RM_type_spline) {
    // The spline's own kernel curve takes the new geometry; the scratch
    // source goes whatever happens.
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
    const int own = e ? static_cast<int>(e->kernelTag) : 0;
    Vorn::ScratchEntity source(static_cast<int>(BC_generate_eid(nullptr, out.get(), 0)));
    if (!own || !source) return 0;
    return Vorn::Error::KernelCode([&] { return VXP_CURVE_replace_geometry(own, source.get()); }) == 0 ? 1 : 0;
  }
  const tag_t fresh = k09evb(out.get());
  if (!fresh) return 0;
  return RM_replace_object_data(curve, fresh) == 0 ? 1 : 0;
}

int ExtendEnd(tag_t curve, int end, const Region& r) {
  const Vorn::CurveRecord c(evcrvu(curve));
  if (!c || c->flag == 1 || c->type == OZ_CURVE_POINT) return 0;
  switch (RM_ask_entity_type(curve)) {
    case RM_type_line:
      return ExtendLine(curve, end, r);
    case RM_type_arc:
      return ExtendArc(curve, end, r, c.get());
    case RM_type_conic:
    case RM_type_spline:
      return ExtendBCurve(curve, end, r, c.get());
    default:
      return 0;
  }
}

}  // namespace

namespace {

int ExtendThroughBox(tag_t curve, int end_mode, const double* vector, const double region[6]) {
  if (!region || !RM_is_entity(curve)) return 0;
  Region r;
  r.plane = end_mode < 0;
  Vorn::Math::copy(region, r.a);
  Vorn::Math::copy(region + 3, r.b);
  double along[3];
  if (vector && Vorn::Math::unit(vector, 1e-12, along)) r.along = along;
  if (r.plane) {
    if (!Vorn::Math::unit(region + 3, 1e-12, r.b)) return 0;
  } else {
    for (int k = 0; k < 3; ++k)
      if (r.a[k] > r.b[k]) std::swap(r.a[k], r.b[k]);
  }
  switch (end_mode) {
    case CRV_EXTEND_start_plane:
    case CRV_EXTEND_start_box:
      return ExtendEnd(curve, 1, r);
    case CRV_EXTEND_end_plane:
    case CRV_EXTEND_end_box:
      return ExtendEnd(curve, 2, r);
    case CRV_EXTEND_both_ends_box: {
      const int first = ExtendEnd(curve, 1, r);
      const int second = ExtendEnd(curve, 2, r);
      return first || second ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

int CRV_extend_through_box(tag_t curve, int end_mode, const double* vector, const double region[6]) {
  // A kernel failure raised on the way leaves the curve as it was: the
  // entity is written last.
  static const Vorn::Error::CatchPolicy kKernelEnds{Vorn::Error::passes_unless_kernel, Vorn::Error::reports_none};
  int extended = 0;
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { extended = ExtendThroughBox(curve, end_mode, vector, region); }, kKernelEnds);
  return code == 0 ? extended : 0;
}

}  // extern "C"
