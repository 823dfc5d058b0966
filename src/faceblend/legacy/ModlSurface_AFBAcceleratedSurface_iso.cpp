// The accelerated surface's sections across the procedure face taken from
// the face's surface as read once (plane, cylinder, B-surface): the iso
// line at a loft parameter over the face's extent, as the kernel's iso
// curve would give it, with no kernel call and no kernel curve.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/legacy/afb_accelerated_surface.h"
#include "faceblend/legacy/afb_segment.h"
#include "numerics/scale.h"
#include "splinework/curve_searches.h"
#include "splinework/surface.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

namespace ModlSurface_AFBAcceleratedSurface_iso {

using Math::Vector3;
using ModlMath::BSplineCurve;
using ModlMath::BSplineSurface;

// The surface with u and v exchanged: T(v, u) = S(u, v).
BSplineSurface Transposed(const BSplineSurface& s) {
  const ModlMath::ControlPolyhedron& net = s.getControlPolyhedron();
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  ModlMath::ControlPolyhedron::Grid points(static_cast<size_t>(nu), std::vector<std::vector<double>>(static_cast<size_t>(nv)));
  std::vector<std::vector<double>> weights;
  if (net.isRational()) weights.assign(size_t(nu), std::vector<double>(size_t(nv), 1.0));
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv) {
      points[size_t(iu)][size_t(iv)] = net.getControlPoint(iu, iv);
      if (net.isRational()) weights[size_t(iu)][size_t(iv)] = net.getWeight(iu, iv);
    }
  return BSplineSurface(s.getVKnotVector(), s.getUKnotVector(), ModlMath::ControlPolyhedron(points, weights));
}

BSplineCurve* Line(const Vector3& a, const Vector3& b, double t0, double t1) {
  const std::vector<double> knots{t0, t0, t1, t1};
  return new BSplineCurve(ModlMath::KnotVector(1, knots, -1),
                          ModlMath::ControlPolygon({{a.x, a.y, a.z}, {b.x, b.y, b.z}}));
}

// The arc C + cos t X + sin t Y over [t0, t1] (less than a half turn) as
// one rational quadratic, symmetric about the middle angle.
BSplineCurve* Arc(const Vector3& c, const Vector3& x, const Vector3& y, double t0, double t1) {
  const double half = 0.5 * (t1 - t0), m = 0.5 * (t0 + t1), w = std::cos(half);
  const Vector3 p0 = c + x * std::cos(t0) + y * std::sin(t0), p2 = c + x * std::cos(t1) + y * std::sin(t1);
  const Vector3 p1 = c + (x * std::cos(m) + y * std::sin(m)) * (1.0 / w);
  const std::vector<double> knots{t0, t0, t0, t1, t1, t1};
  return new BSplineCurve(ModlMath::KnotVector(2, knots, -1),
                          ModlMath::ControlPolygon({{p0.x, p0.y, p0.z}, {p1.x, p1.y, p1.z}, {p2.x, p2.y, p2.z}},
                                                   {1.0, w, 1.0}));
}

bool PointOf(const BSplineCurve& curve, double t, VX_VECTOR_s& p) {
  std::vector<std::vector<double>> at;
  if (!curve.evaluate(0, t, 0, at) || at.empty() || at[0].size() < 3) return false;
  p = VX_VECTOR_s{at[0][0] * pxsfac[0], at[0][1] * pxsfac[0], at[0][2] * pxsfac[0]};
  return true;
}

}  // namespace ModlSurface_AFBAcceleratedSurface_iso

using namespace ModlSurface_AFBAcceleratedSurface_iso;

bool AFBAcceleratedSurface::IsoSection(const AFBSegment* s, double h, std::unique_ptr<ModlMath::BSplineCurve>& base,
                                       VX_VECTOR_s ends[3]) const {
  WallSurface face;
  if (!s->GetProcedureFace() || !WallSurfaceOf(s->GetProcedureFace(), face) || !face.kind || !face.boxed ||
      !face.faceBoxed)
    return false;
  const bool isU = s->GetLoftDirection() == 1;
  // The iso line runs in v along a u iso line; boxes are (u0, u1, v0, v1).
  const int k = isU ? 2 : 0;
  const auto at = [&](double t, Vector3& p) {
    Vector3 d[3]{};
    if (!EvalWallForm(face, isU ? h : t, isU ? t : h, 0, d)) return false;
    p = d[0] * pxsfac[0];
    return true;
  };
  // An iso line shorter than the tolerance is left to the kernel; one of a
  // face smaller than its surface runs over the face.
  const double s0 = face.box[k], s1 = face.box[k + 1];
  Vector3 sa, sb, sm;
  if (!at(s0, sa) || !at(s1, sb) || !at(0.5 * (s0 + s1), sm)) return false;
  const double g0 = m_featureData->GetG0Tolerance();
  const auto d2 = [](const Vector3& a, const Vector3& b) { return Math::dot(a - b, a - b); };
  if (!(g0 * g0 < d2(sa, sb) || g0 * g0 < d2(sb, sm))) return false;
  const double f0 = face.faceBox[k], f1 = face.faceBox[k + 1];
  const bool cut = s1 != s0 && std::fabs(f1 - f0) / std::fabs(s1 - s0) < 0.99999;
  const double t0 = cut ? std::min(f0, f1) : s0, t1 = cut ? std::max(f0, f1) : s1;
  if (!(t1 > t0)) return false;
  const Vector3* f = face.frame;
  const double part = pxsfac[1];
  if (face.kind == VX_CLASS_plane || (face.kind == VX_CLASS_cyl && isU)) {
    Vector3 a, b;
    if (!at(t0, a) || !at(t1, b)) return false;
    base.reset(Line(a * part, b * part, t0, t1));
  } else if (face.kind == VX_CLASS_cyl) {
    if (!(t1 - t0 < M_PI - 1e-9)) return false;
    base.reset(Arc((f[0] + f[3] * h) * part, f[1] * part, f[2] * part, t0, t1));
  } else if (face.kind == VX_CLASS_bsurf && face.spline) {
    const double lo[2] = {face.box[2 - k], face.box[3 - k]}, run[2] = {t0, t1};
    const BSplineSurface turned = isU ? *face.spline : Transposed(*face.spline);
    const std::unique_ptr<BSplineSurface> piece(turned.ExtractPortion(lo, run));
    if (!piece) return false;
    base.reset(piece->makeUIsoParams(h));
  } else {
    return false;
  }
  if (!base || !base->selfCheck()) {
    base.reset();
    return false;
  }
  double a = 0, b = 0;
  base->GetInterval(a, b);
  if (!PointOf(*base, a, ends[0]) || !PointOf(*base, 0.5 * (a + b), ends[1]) || !PointOf(*base, b, ends[2])) {
    base.reset();
    return false;
  }
  return true;
}

bool AFBAcceleratedSurface::NearestOnCurve(const ModlMath::BSplineCurve& curve, const double point[3], double& t,
                                           double& distance) {
  double a = 0, b = 0;
  curve.GetInterval(a, b);
  if (!(b > a)) return false;
  // Newton steps on the squared distance from the guess.
  double x = std::clamp(t, a, b);
  const Vector3 q{point[0], point[1], point[2]};
  for (int step = 0; step < 12; ++step) {
    std::vector<std::vector<double>> d;
    if (!curve.evaluate(2, x, 0, d) || d.size() < 3) break;
    const Vector3 r = Vector3{d[0][0], d[0][1], d[0][2]} - q, d1{d[1][0], d[1][1], d[1][2]}, d2{d[2][0], d[2][1], d[2][2]};
    const double g = Math::dot(r, d1), h = Math::dot(d1, d1) + Math::dot(r, d2);
    if (!(h > 0)) break;
    const double next = std::clamp(x - g / h, a, b);
    const bool done = std::fabs(next - x) <= 1e-13 * (b - a);
    x = next;
    if (done) {
      std::vector<std::vector<double>> p;
      if (!curve.evaluate(0, x, 0, p) || p.empty()) break;
      t = x;
      distance = Math::length(Vector3{p[0][0], p[0][1], p[0][2]} - q);
      return true;
    }
  }
  // The samples' search when the steps do not settle.
  double d = 0;
  if (!ModlMath::CrvClosestPntRefiner(&curve).QuickSearching(point, x, &d)) return false;
  t = x;
  distance = d;
  return true;
}

}  // namespace Vorn::ModlSurface
