#pragma once
// Shared pieces of the surface-construction tests: rational quarter arcs,
// contacts with planar walls and a generator of circular fillet sections
// between two perpendicular walls (kernel units).

#include <cmath>
#include <memory>
#include <vector>

#include "numerics/dgeom.h"
#include "splinework/contact.h"
#include "splinework/curve.h"
#include "surfaces/math/cross_section.h"

namespace surface_math_fixtures {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::CrossSectionGeoInfo;
using Vorn::ModlMath::CrvDGSrfPntContactConstraint;
using Vorn::ModlMath::DG3SrfPnt;
using Vorn::ModlMath::KnotVector;

// The rational quadratic quarter circle from a through the corner c to b
// (|a - c| = |b - c|, at right angles), over [0, 1].
inline BSplineCurve* QuarterArc(const Point3& a, const Point3& c, const Point3& b) {
  return new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1),
                          ControlPolygon({{a.x, a.y, a.z}, {c.x, c.y, c.z}, {b.x, b.y, b.z}}, {1.0, M_SQRT1_2, 1.0}));
}

// A contact with the plane through p spanned by su and sv (their cross
// product its normal), of the given order.
inline CrvDGSrfPntContactConstraint PlaneContact(const Point3& p, const Vector3& su, const Vector3& sv, int order) {
  DG3SrfPnt point;
  const Vector3 zero{0, 0, 0};
  point.SetDG3SurfDers(p, su, sv, zero, zero, zero, zero, zero, zero, zero);
  return CrvDGSrfPntContactConstraint(point, order);
}

// The round of radius r between the top wall z = h (normal +z) and the
// front wall y = 0 (normal -y) along the x axis from 0 to length: the
// section at x is the quarter circle about (x, r, h - r) from (x, r, h) on
// the top (end 0) to (x, 0, h - r) on the front (end 1), touching both with
// G1 contact.
struct FilletGenerator : Vorn::ModlMath::ICrossSectionGenerator {
  double r = 0.005, h = 0.04, length = 0.1;
  std::vector<double> tolerances = {1e-7, 1e-4};  // position, angle (radians)
  double interior = 1e-7;
  int order = 2;
  int calls = 0;
  // Sections from this parameter on get an extra knot (incompatible), and
  // none at all beyond the cut-off.
  double incompatibleFrom = HUGE_VAL;
  double noneFrom = HUGE_VAL;
  bool incompatible = false;

  Point3 TopPoint(double x) const { return Point3{x, r, h}; }
  Point3 FrontPoint(double x) const { return Point3{x, 0, h - r}; }

  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    ++calls;
    if (x >= noneFrom) return nullptr;
    BSplineCurve* arc = QuarterArc(TopPoint(x), Point3{x, 0, h}, FrontPoint(x));
    if (incompatible || x >= incompatibleFrom) {
      BSplineCurve* plain = new BSplineCurve(KnotVector(2, {0, 0, 0, 0.5, 1, 1, 1}, -1),
                                             ControlPolygon({{x, r, h}, {x, r / 2, h}, {x, 0, h - r / 2}, {x, 0, h - r}}));
      delete arc;
      arc = plain;
    }
    const CrvDGSrfPntContactConstraint contacts[2] = {
        PlaneContact(TopPoint(x), Vector3{1, 0, 0}, Vector3{0, 1, 0}, order),
        PlaneContact(FrontPoint(x), Vector3{0, 0, 1}, Vector3{1, 0, 0}, order)};
    const std::vector<double> tol[2] = {tolerances, tolerances};
    return new CrossSectionGeoInfo(arc, x, contacts, tol, interior);
  }
};

}  // namespace surface_math_fixtures
