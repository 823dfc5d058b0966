// Helices: the closed form sampled at a rising number of points per turn and
// fitted with GeomAPI_PointsToBSpline (parameter s of the closed form) until
// the fit lies within the tolerance at the midpoints between the samples.

#include "reckon/helix.h"

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom_bspline.h"
#include "kernel_util.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace reckon_detail {
const EVC_law_services_s& law_services();
}

using namespace reckon_detail;

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct HelixForm {
  Vorn::Math::Frame frame;
  double turns = 0.0, pitch = 0.0, hand = 1.0;
  double r0 = 0.0, r1 = 0.0;
  int law = 0;  // registered law id, 0 for a linear radius

  bool radius(double s, double* r) const {
    if (!law) {
      *r = r0 + (r1 - r0) * s;
      return true;
    }
    double v = 0.0;
    if (law_services().law_value(law, s, &v) != 0 || !std::isfinite(v)) return false;
    *r = r0 + r1 * v;
    return true;
  }
  // Point at s; false when the law fails.
  bool point(double s, double out[3], double* r) const {
    if (!radius(s, r)) return false;
    const double t = kTwoPi * turns * s;
    const double local[3] = {*r * std::cos(t), hand * *r * std::sin(t), turns * pitch * s};
    frame.to_world(local, out);
    return true;
  }
};

bool Orthonormal(const double frame[9]) {
  Vorn::Math::Orientation o;
  std::copy(frame, frame + 9, o.m);
  double z[3];
  Vorn::Math::cross(o.x(), o.y(), z);
  return o.is_orthonormal(1e-7) && Vorn::Math::dot(z, o.z()) > 0.0;
}

// The fit through m + 1 samples, or null; *deviation is the largest distance
// from the closed form at the midpoints between samples.
Handle(Geom_BSplineCurve) Fit(const HelixForm& h, int m, double* deviation, int* error) {
  TColgp_Array1OfPnt points(1, m + 1);
  TColStd_Array1OfReal params(1, m + 1);
  for (int i = 0; i <= m; ++i) {
    const double s = static_cast<double>(i) / m;
    double p[3], r = 0.0;
    if (!h.point(s, p, &r)) {
      *error = BC_HELIX_ERR_fit;
      return nullptr;
    }
    if (!(r > 0.0)) {
      *error = BC_HELIX_ERR_radius;
      return nullptr;
    }
    points.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
    params.SetValue(i + 1, s);
  }
  Handle(Geom_BSplineCurve) spline;
  try {
    GeomAPI_PointsToBSpline fit(points, params, 3, 3, GeomAbs_C2, 1e-9);
    if (fit.IsDone()) spline = fit.Curve();
  } catch (const Standard_Failure&) {
    // The geometry library refused the points: no fit at this density.
    spline.Nullify();
  }
  if (spline.IsNull()) return spline;
  double worst = 0.0;
  for (int i = 0; i < m; ++i) {
    const double s = (i + 0.5) / m;
    double p[3], r = 0.0;
    if (!h.point(s, p, &r) || !(r > 0.0)) {
      *error = r > 0.0 ? BC_HELIX_ERR_fit : BC_HELIX_ERR_radius;
      return nullptr;
    }
    const gp_Pnt q = spline->Value(s);
    const double d[3] = {q.X() - p[0], q.Y() - p[1], q.Z() - p[2]};
    worst = std::max(worst, Vorn::Math::length(d));
  }
  *deviation = worst;
  return spline;
}

}  // namespace

extern "C" {

void bc_helix(const double base[3], const double frame[9], const double* turns, const double* pitch, void* law,
              const double radii[3], const double tolerances[2], const int* direction, tag_t* curve, int* error) {
  int dummy = 0;
  if (!error) error = &dummy;
  *error = BC_HELIX_ERR_curve;
  if (!base || !frame || !turns || !pitch || !radii || !curve) return;
  *error = 0;
  if (!(*turns > 0.0) || !std::isfinite(*turns)) {
    *error = BC_HELIX_ERR_turns;
    return;
  }
  if (!(*pitch >= 0.0) || !std::isfinite(*pitch)) {
    *error = BC_HELIX_ERR_pitch;
    return;
  }
  if (!Orthonormal(frame)) {
    *error = BC_HELIX_ERR_frame;
    return;
  }
  HelixForm h;
  std::copy(frame, frame + 9, h.frame.axes);
  std::copy(base, base + 3, h.frame.origin);
  h.turns = *turns;
  h.pitch = *pitch;
  h.hand = direction && *direction == 1 ? -1.0 : 1.0;
  h.r0 = radii[0];
  h.r1 = radii[1];
  const EVC_law_services_s& services = law_services();
  if (law) {
    if (!services.register_law || !services.law_value || !services.free_law || !(h.law = services.register_law(law))) {
      *error = BC_HELIX_ERR_fit;
      return;
    }
  } else if (!(h.r0 > 0.0) || !(h.r1 > 0.0)) {
    *error = BC_HELIX_ERR_radius;
    return;
  }
  struct LawId {
    int id;
    ~LawId() {
      if (id) law_services().free_law(id);
    }
  } registered{h.law};
  const double tol = std::max(tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-3, 1e-7);
  // Samples a turn from the interpolation error of a cubic through points h
  // apart on a circle of the largest radius, 5 h^4 / (384 r^3), held to a
  // quarter of the tolerance (at least 16 a turn); doubled until the fit holds.
  double largest = 0.0;
  for (int i = 0; i <= 8; ++i) {
    double r = 0.0;
    if (!h.radius(i / 8.0, &r)) {
      *error = BC_HELIX_ERR_fit;
      return;
    }
    largest = std::max(largest, r);
  }
  const double spacing = std::pow(0.25 * tol * 384.0 / 5.0 * largest * largest * largest, 0.25);
  const double per_turn = std::clamp(kTwoPi * largest / std::max(spacing, 1e-12), 16.0, 4096.0);
  const int start = std::max(8, static_cast<int>(std::ceil(per_turn * h.turns)));
  Handle(Geom_BSplineCurve) spline;
  for (int m = start; m <= 16 * start && *error == 0; m *= 2) {
    double deviation = 0.0;
    spline = Fit(h, m, &deviation, error);
    if (*error) return;
    if (!spline.IsNull() && deviation <= tol) break;
    spline.Nullify();
  }
  if (spline.IsNull()) {
    *error = BC_HELIX_ERR_fit;
    return;
  }
  BCURVE_DATA* data = data_of_spline(spline);
  const int made = data ? static_cast<int>(BC_generate_eid(nullptr, data, 0)) : 0;
  ev0952(data);
  if (!made) {
    *error = BC_HELIX_ERR_fit;
    return;
  }
  if (*curve == 0) {
    *curve = static_cast<tag_t>(made);
    return;
  }
  // The given curve keeps its tag and takes the new geometry.
  int old = static_cast<int>(*curve);
  const int rc = is_curve_class(kernel_class(old)) ? KQ(VXP_CURVE_replace_geometry(old, made)) : 1;
  int temporary = made;
  KQ(VX_ENTITY_delete(1, &temporary));
  if (rc != 0) *error = BC_HELIX_ERR_curve;
}

}  // extern "C"
