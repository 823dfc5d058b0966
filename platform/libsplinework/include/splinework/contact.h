#pragma once
// Contact records of curves with surfaces: the derivatives of a surface at
// a contact, the contact of a curve end with a wall surface (its surface
// point with derivatives and the order of contact wanted), and the geometric
// data of a curve point on a surface.

#include "numerics/dgeom.h"

namespace Vorn {
namespace ModlMath {

// Position and first and second partial derivatives of a surface.
struct SURF_DERIVATIVES {
  double point[3] = {0, 0, 0};
  double Su[3] = {0, 0, 0};
  double Sv[3] = {0, 0, 0};
  double Suu[3] = {0, 0, 0};
  double Suv[3] = {0, 0, 0};
  double Svv[3] = {0, 0, 0};
};

// The contact of a curve end with a surface at one of its points. The order
// of contact is 1 for position only, 2 adds tangency, 3 curvature, 4 the
// change of curvature. A default contact carries no point and order 0.
class CrvDGSrfPntContactConstraint {
 public:
  CrvDGSrfPntContactConstraint() = default;
  CrvDGSrfPntContactConstraint(const DG3SrfPnt& point, int order) { SetContactPoint(point, order); }
  virtual ~CrvDGSrfPntContactConstraint() = default;
  CrvDGSrfPntContactConstraint(const CrvDGSrfPntContactConstraint&) = default;
  CrvDGSrfPntContactConstraint& operator=(const CrvDGSrfPntContactConstraint&) = default;

  void SetContactPoint(const DG3SrfPnt& point) {
    m_point = point;
    m_hasPoint = true;
  }
  void SetContactPoint(const DG3SrfPnt& point, int order) {
    SetContactPoint(point);
    m_order = order;
  }
  void SetOrderOfContact(int order) { m_order = order; }
  int AskOrderOfContact() const { return m_order; }
  bool HasContactPoint() const { return m_hasPoint; }
  const DG3SrfPnt& GetContactPoint() const { return m_point; }
  // The surface derivatives at the contact, position first; count is the
  // number of them delivered: 6 with a point, 0 (derivatives zero) without.
  void AskContactDerivatives(int& count, SURF_DERIVATIVES& derivatives) const;

 private:
  DG3SrfPnt m_point;
  bool m_hasPoint = false;
  int m_order = 0;
};

// A curve point on a surface, read and written directly: its position, the
// direction of the curve there, the surface normal, the surface parameters,
// the length of the curve's derivative, its curvature and curvature
// derivative, and the order of contact asked for (0 position, 1 tangent,
// 2 curvature, 3 curvature derivative).
class CurvePointGeomInfo {
 public:
  double m_point[3] = {0, 0, 0};
  double m_direction[3] = {0, 0, 0};
  double m_normal[3] = {0, 0, 0};
  double m_uv[2] = {0, 0};
  double m_tangentMagnitude = 0.0;
  double m_curvature = 0.0;
  double m_curvatureDerivative = 0.0;
  int m_orderOfContact = 0;
};

}  // namespace ModlMath
}  // namespace Vorn
