// Kernel B-curves and B-surfaces from splines.

#include "splinework/vx_factories.h"

#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace {

// The kernel's form of a knot vector for a spline of `poles` control
// points: distinct knots and multiplicities, and the kernel's pole count (a
// periodic vector drops its wrapped poles and keeps one period of knots).
struct KernelKnots {
  int poles = 0;
  bool periodic = false;
  std::vector<double> knots;
  std::vector<int> mult;
};

// Folds a full knot vector into distinct knots with counts: 0, 0, 0, 0, 1, 1, 1, 1 becomes knots
// 0, 1 with multiplicities 4, 4. The knots are expected in ascending order.
KernelKnots KernelForm(const KnotVector& kv, int poles) {
  KernelKnots k;
  k.periodic = kv.isPeriodic();
  // A periodic cubic with 9 control points and periodicity 2 has 9 - 2 - 1 = 6 kernel poles.
  k.poles = k.periodic ? poles - kv.getPeriodicity() - 1 : poles;
  const double a = kv.getStartParameter(), b = kv.getEndParameter(), tol = kv.getDefaultKnotTol();
  for (double t : kv.getKnots()) {
    // Knots outside the parameter range are the wrapped ones of a periodic vector. The tolerance
    // keeps those that sit on the ends.
    if (k.periodic && (t < a - tol || t > b + tol)) continue;
    // The comparison is with the first knot of the group, so a run of close knots cannot drift
    // past the tolerance.
    if (!k.knots.empty() && t - k.knots.back() <= tol) {
      ++k.mult.back();
    } else {
      k.knots.push_back(t);
      k.mult.push_back(1);
    }
  }
  return k;
}

}  // namespace

// Answers the new kernel tag, or 0 when the curve is null, fails its check, is not
// three-dimensional or is refused by the kernel.
int VxCurveFactory::CreateVxBCurve(const BSplineCurve* curve) {
  if (!curve || !curve->selfCheck() || curve->getDimension() != 3) return 0;
  KernelKnots k = KernelForm(curve->getKnotVector(), curve->getNumCp());
  // Tested after the wrapped poles are dropped, so it is the kernel's count that must reach 2.
  if (k.poles < 2) return 0;
  const bool rational = curve->isRational();
  std::vector<double> vertices;
  // Only the first k.poles points are passed, since the rest of a periodic polygon are wrapped. A
  // rational pole keeps its weight as a fourth coordinate.
  for (int i = 0; i < k.poles; ++i) {
    const std::vector<double> h = curve->getHomogeneousControlPoint(i);
    vertices.insert(vertices.end(), h.begin(), h.begin() + (rational ? 4 : 3));
  }
  // The form is filled by position and points into vertices and k, so both must stay unchanged
  // until the create call.
  VX_BCURVE_sf_s form{curve->getDegree(), k.poles, rational ? 4 : 3, rational, vertices.data(),
                      VX_BCURVE_form_unset_c, static_cast<int>(k.knots.size()), k.mult.data(), k.knots.data(),
                      VX_knot_unset_c, k.periodic, k.periodic, VX_self_int_unset_c};
  int tag = 0;
  if (VX_BCURVE_create(&form, &tag) != 0) return 0;
  return tag;
}

int VxSurfaceFactory::CreateVxBSurface(const BSplineSurface* surface) {
  if (!surface || !surface->selfCheck() || surface->getDimension() != 3) return 0;
  const ControlPolyhedron& net = surface->getControlPolyhedron();
  KernelKnots ku = KernelForm(surface->getUKnotVector(), net.getUNumCp());
  KernelKnots kv = KernelForm(surface->getVKnotVector(), net.getVNumCp());
  if (ku.poles < 2 || kv.poles < 2) return 0;
  const bool rational = surface->isRational();
  const int dim = rational ? 4 : 3;
  // The kernel's vertex (iu, iv) is at (iu * n_v + iv) * dim.
  std::vector<double> vertices;
  // With u outside and v inside, 3 poles in v and dim 4, vertex (1, 2) starts at (1 * 3 + 2) * 4 =
  // 20.
  for (int iu = 0; iu < ku.poles; ++iu)
    for (int iv = 0; iv < kv.poles; ++iv) {
      const double w = net.getWeight(iu, iv);
      const std::vector<double>& p = net.getControlPoint(iu, iv);
      // Rational vertices go in multiplied by their weight: the point (2, 0, 0) with weight 0.5 is
      // stored as (1, 0, 0, 0.5).
      for (int c = 0; c < 3; ++c) vertices.push_back(p[static_cast<size_t>(c)] * (rational ? w : 1.0));
      if (rational) vertices.push_back(w);
    }
  VX_BSURF_sf_s form{surface->getUDegree(), surface->getVDegree(), ku.poles, kv.poles, dim, rational,
                     vertices.data(), VX_BSURF_form_unset_c, static_cast<int>(ku.knots.size()),
                     static_cast<int>(kv.knots.size()), ku.mult.data(), kv.mult.data(), ku.knots.data(),
                     kv.knots.data(), VX_knot_unset_c, VX_knot_unset_c, ku.periodic, kv.periodic, ku.periodic,
                     kv.periodic, VX_self_int_unset_c, VX_convexity_unset_c};
  int tag = 0;
  if (VX_BSURF_create(&form, &tag) != 0) return 0;
  return tag;
}

// Answers the tag of the new curve on the surface, or 0. A third coordinate of uvCurve is accepted
// but dropped.
int VxSpCurveCreate(int surface, const BSplineCurve* uvCurve) {
  if (!uvCurve || !uvCurve->selfCheck()) return 0;
  const int dim = uvCurve->getDimension();
  if (dim != 2 && dim != 3) return 0;
  // The kernel takes the (u, v) curve as a B-curve of points (u, v, 0).
  std::vector<std::vector<double>> points;
  for (int i = 0; i < uvCurve->getNumCp(); ++i) {
    const std::vector<double>& q = uvCurve->getControlPoint(i);
    points.push_back({q[0], q[1], 0.0});
  }
  // The zero third coordinate makes the curve three-dimensional, which CreateVxBCurve demands.
  // Knots and weights are carried over unchanged.
  const BSplineCurve flat(uvCurve->getKnotVector(),
                          ControlPolygon(points, uvCurve->getControlPolygon().getWeights()));
  // The flat kernel curve is only an input to the next call, so a scratch owner holds it on every
  // way out.
  const ScratchEntity uv(VxCurveFactory::CreateVxBCurve(&flat));
  if (!uv) return 0;
  int spcurve = 0;
  if (VX_SPCURVE_create(surface, uv.get(), &spcurve) != 0) return 0;
  return spcurve;
}

}  // namespace Vorn::ModlMath
