// Conversions between B-curve records and entities, kernel B-curves and
// math-library B-spline curves.

#include <cmath>
#include <memory>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "docutil/bcurve_read.h"
#include "curves/fit/wrapped_poles.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "splinework/curve.h"
#include "splinework/vx_curves.h"
#include "splinework/vx_factories.h"
#include "splinework/vx_wrappers.h"
#include "curves/fit/tq_curve_factory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlCurve {

namespace {

constexpr int kBCurveEntityType = 9;
// Largest departure from 1 at which a weight still counts as 1.
constexpr double kUnitWeight = 1e-10;

// The B-spline of order, knots, homogeneous poles and a periodic flag, poles
// scaled by factor; null when the pieces do not make a sound curve.
ModlMath::BSplineCurve* CurveRepFromHomogeneous(int poles, int order, const double* knots, const double* homogeneous,
                                                int periodic, bool rational, double factor) {
  // Order 2, which is degree 1, is the lowest accepted. The pointers are tested before poles +
  // order knots are read.
  if (poles < 1 || order < 2 || !knots || !homogeneous) return nullptr;
  const std::vector<double> flat(knots, knots + poles + order);
  std::unique_ptr<ModlMath::KnotVector> kv(ModlMath::KnotVectorFactory::Create(order - 1, flat, periodic));
  std::unique_ptr<ModlMath::ControlPolygon> cp(ModlMath::ControlPolygonFactory::Create(poles, homogeneous, rational));
  if (!kv || !cp) return nullptr;
  // The factor applies to the control polygon; the knots keep their values, so parameters on the
  // curve do not change with units.
  cp->scale(factor);
  auto* curve = new ModlMath::BSplineCurve(*kv, *cp);
  // The caller gets either a curve that passed its self-check or null; a rejected one is deleted
  // here.
  if (curve->selfCheck()) return curve;
  delete curve;
  return nullptr;
}

}  // namespace

// Sorts the tag by kind: an edge goes to the math library by its kernel tag, a B-curve entity is
// read pole by pole, and anything else gives null. An occurrence is reported as a severe error
// before these tests.
ModlMath::AbsCurve* AbsCurveTqFactory::Create(tag_t tag) {
  if (tag == 0) return nullptr;
  if (OCC_is_occurrence(tag)) ERROR_severe(__FILE__, __LINE__, 660019, "AbsCurveTqFactory::Create passed occurrence");
  if (RM_is_entity_an_edge(tag))
    return ModlMath::AbsCurveFactory::Create(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
  if (RM_ask_entity_type(tag) == kBCurveEntityType) return BSplineCurveTqFactory::Create(tag);
  return nullptr;
}

ModlMath::BSplineCurve* BSplineCurveTqFactory::Create(tag_t curve) {
  if (curve == 0 || RM_ask_entity_type(curve) != kBCurveEntityType) return nullptr;
  int poles = 0, order = 0, periodic = 0;
  // The counts are fetched first because they size the arrays that the next two calls fill.
  if (es0911(curve, &poles, &order, &periodic) != 0 || poles < 1 || order < 1) return nullptr;
  std::vector<double> knots(static_cast<size_t>(poles + order)), homogeneous(static_cast<size_t>(4 * poles));
  if (es0912(curve, knots.data()) != 0 || es0914(curve, homogeneous.data()) != 0) return nullptr;
  bool rational = false;
  // No polynomial flag is read from the entity, so the weights decide. Weights 1, 1, 0.7 make the
  // curve rational; if all lie within 1e-10 of 1 it is built as polynomial.
  for (int i = 0; i < poles; ++i) rational = rational || std::fabs(homogeneous[static_cast<size_t>(4 * i + 3)] - 1.0) > kUnitWeight;
  return CurveRepFromHomogeneous(poles, order, knots.data(), homogeneous.data(), periodic, rational, pxsfac[0]);
}

// Unlike the version for an entity, this one trusts the record's polynomial flag and does not look
// at the weights. The scaling is the same.
ModlMath::BSplineCurve* BSplineCurveTqFactory::Create(const BCURVE_DATA* data) {
  if (!data) return nullptr;
  return CurveRepFromHomogeneous(data->num_poles, data->order, data->knots, data->poles, data->periodic,
                                 !data->polynomial, pxsfac[0]);
}

int FFMBsplineCurveFactory::GetNumOfDupCPForClosedBCurve(const std::vector<double>& knots, int order, bool periodic,
                                                          double tolerance) {
  return fit_detail::WrappedPoleCount(knots.data(), static_cast<int>(knots.size()), order, periodic, tolerance);
}

int FFMBsplineCurveFactory::GetNumOfDupCPForClosedBCurve(const BCURVE_DATA* data, double tolerance) {
  if (!data) return 0;
  return GetNumOfDupCPForClosedBCurve(std::vector<double>(data->knots, data->knots + data->num_poles + data->order),
                                      data->order, data->periodic != 0, tolerance);
}

// Keeps the record's units, where BSplineCurveTqFactory::Create scales them, and returns the curve
// without a self-check. The caller owns it.
ModlMath::BSplineCurve* FFMBsplineCurveFactory::CreateAbsBsplineCurve(const BCURVE_DATA* data) const {
  if (!data || data->num_poles < 1 || data->order < 2) return nullptr;
  const int degree = data->order - 1;
  const std::vector<double> knots(data->knots, data->knots + data->num_poles + data->order);
  // The knot vector is made twice: the first one yields the tolerance needed to count the wrapped
  // poles, and that count is needed to make the final one.
  const double tolerance = ModlMath::KnotVector(degree, knots, -1).getDefaultKnotTol();
  const int dup = GetNumOfDupCPForClosedBCurve(data, tolerance);
  // The count less one is passed, so 3 wrapped poles give 2 and an open curve gives -1.
  ModlMath::KnotVector kv(degree, knots, dup - 1);
  // Any repair has to come before the curve is built from this knot vector.
  if (kv.hasCondition()) kv.selfCure();
  std::vector<std::vector<double>> points;
  std::vector<double> weights;
  for (int i = 0; i < data->num_poles; ++i) {
    const double* h = data->poles + 4 * i;
    // The record's poles are homogeneous and the control polygon takes Cartesian points: (1, 2, 3,
    // 0.5) becomes (2, 4, 6). The weight is passed separately, and just for a rational curve.
    points.push_back({h[0] / h[3], h[1] / h[3], h[2] / h[3]});
    if (!data->polynomial) weights.push_back(h[3]);
  }
  return new ModlMath::BSplineCurve(kv, ModlMath::ControlPolygon(points, weights));
}

ModlMath::BSplineCurve* FFMBsplineCurveFactory::CreateAbsBsplineCurve(int bcurve) const {
  int cls = VX_CLASS_entity;
  // The class is checked first, so that a tag of another kind gives null instead of reaching the
  // B-curve calls.
  if (bcurve == 0 || VX_ENTITY_ask_class(bcurve, &cls) != 0 || cls != VX_CLASS_bcurve) return nullptr;
  // The kernel's form in its wrapped-pole equivalent.
  std::unique_ptr<ModlMath::BSplineCurve> exact(ModlMath::BSplineCurveFactory::Create(bcurve));
  VX_BCURVE_sf_s form{};
  if (!exact || VX_BCURVE_ask(bcurve, &form) != 0) return nullptr;
  // Only the periodicity is read.
  const KernelArray<double> vertices(form.vertex), knots(form.knot);
  const KernelArray<int> multiplicities(form.knot_mult);
  const bool periodic = form.is_periodic;
  const ModlMath::KnotVector& source = exact->getKnotVector();
  const int degree = source.getDegree();
  const double tolerance = ModlMath::KnotVector(degree, source.getKnots(), -1).getDefaultKnotTol();
  // The knots come from the converted curve but the periodic flag from the kernel, since the count
  // needs both.
  const int dup = GetNumOfDupCPForClosedBCurve(source.getKnots(), degree + 1, periodic, tolerance);
  ModlMath::KnotVector kv(degree, source.getKnots(), dup - 1);
  if (kv.hasCondition()) kv.selfCure();
  // The polygon is a copy, scaled by pxsfac[1]; VXBsplineCurveFactory uses pxsfac[0] on the way to
  // the kernel.
  ModlMath::ControlPolygon polygon = exact->getControlPolygon();
  polygon.scale(pxsfac[1]);
  return new ModlMath::BSplineCurve(kv, polygon);
}

BCURVE_DATA* TQBsplineCurveFactory::CreateAbsBsplineCurve(const ModlMath::BSplineCurve* curve) const {
  if (!curve || !curve->selfCheck() || curve->getDimension() != 3) return nullptr;
  const int n = curve->getNumCp(), order = curve->getDegree() + 1;
  // Allocated with evallo because the record keeps both arrays once ev091p succeeds; on failure
  // they are freed below.
  auto* knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(n + order), "ev"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(n), "ev"));
  const ModlMath::KnotVector& kv = curve->getKnotVector();
  for (int i = 0; i < n + order; ++i) knots[i] = kv.getKnot(i);
  for (int i = 0; i < n; ++i) {
    const std::vector<double> h = curve->getHomogeneousControlPoint(i);
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = h[static_cast<size_t>(c)];
    // A polynomial curve gets a weight of exactly 1, so the record has four doubles per pole in
    // both cases.
    poles[4 * i + 3] = curve->isRational() ? h[3] : 1.0;
  }
  const int header[3] = {n, order, kv.isPeriodic() ? 1 : 0};
  BCURVE_DATA* data = ev091p(header, knots, poles);
  if (!data) {
    evfree(knots, "ev");
    evfree(poles, "ev");
  }
  return data;
}

// Returns the tag of a new kernel curve, or 0 for a null curve, one that fails its self-check or
// one that is not three-dimensional.
int VXBsplineCurveFactory::CreateAbsBsplineCurve(const ModlMath::BSplineCurve* curve) const {
  if (!curve || !curve->selfCheck() || curve->getDimension() != 3) return 0;
  // Scaling a copy leaves the caller's curve in its own units.
  ModlMath::ControlPolygon polygon = curve->getControlPolygon();
  polygon.scale(pxsfac[0]);
  const ModlMath::BSplineCurve kernel(curve->getKnotVector(), polygon);
  return ModlMath::VxCurveFactory::CreateVxBCurve(&kernel);
}

}  // namespace Vorn::ModlCurve
