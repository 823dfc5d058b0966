#pragma once
// Differential-geometry points of surfaces and the continuity measures
// between two of them.
//
// A surface point of order k holds the position and the partial derivatives
// up to order k (S, Su, Sv; Suu, Suv, Svv; Suuu, Suuv, Suvv, Svvv). Section
// quantities are those of the plane curve in which a plane through the point
// cuts the surface, measured by arc length.

#ifndef __cplusplus
#error "numerics/dgeom.h is C++ only"
#endif

#include "foundry/types.h"

namespace Vorn::ModlMath {

class DGPnt {
 public:
  DGPnt() = default;
  virtual ~DGPnt() = default;
  Math::Point3 GetPoint() const;
  void SetPoint(const Math::Point3& p);

 protected:
  double m_p[3] = {0, 0, 0};
};

// A curve point of order 2: position, first and second derivative.
class DG2CrvPnt : public DGPnt {
 public:
  void SetDG2CrvDers(const Math::Point3& p, const Math::Vector3& d1, const Math::Vector3& d2);
  Math::Vector3 GetD1() const;
  Math::Vector3 GetD2() const;
  // The unit tangent; false (t untouched) where the first derivative
  // vanishes.
  bool GetUnitTangent(Math::Vector3* t) const;
  // The curvature vector (towards the centre, length the curvature); false
  // at a singular point, where it is the zero vector.
  bool GetCurvatureVector(Math::Vector3* k) const;
  double GetCurvature() const;

 protected:
  double m_d[2][3] = {};
};

class DG1SrfPnt : public DGPnt {
 public:
  void SetDG1SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv);
  Math::Vector3 GetSu() const;
  Math::Vector3 GetSv() const;
  // Unit Su x Sv; false (n untouched) when the derivatives are parallel
  // within 1e-12 relative.
  bool GetUnitNormal(Math::Vector3* n) const;
  Math::Vector3 GetUnitNormal() const;  // the zero vector at a singular point

 protected:
  double m_d1[2][3] = {};
};

class DG2SrfPnt : public DG1SrfPnt {
 public:
  void SetDG2SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv,
                      const Math::Vector3& suu, const Math::Vector3& suv, const Math::Vector3& svv);
  Math::Vector3 GetSuu() const;
  Math::Vector3 GetSuv() const;
  Math::Vector3 GetSvv() const;
  // Curvature vector of the section by the plane through the point with the
  // given normal. False (out zero) when the plane is tangent to the surface
  // or the point is singular.
  bool GetSectNormalCurvatureVectorWithPlaneNormal(Math::Vector3* out, const Math::Vector3& plane_normal) const;

 protected:
  double m_d2[3][3] = {};
};

class DG3SrfPnt : public DG2SrfPnt {
 public:
  DG3SrfPnt() = default;
  // Ten derivatives in the order S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv.
  explicit DG3SrfPnt(const Math::Vector3 ders[10]);
  explicit DG3SrfPnt(const double ders[30]);
  void SetDG3SurfDers(const Math::Point3& p, const Math::Vector3& su, const Math::Vector3& sv,
                      const Math::Vector3& suu, const Math::Vector3& suv, const Math::Vector3& svv,
                      const Math::Vector3& suuu, const Math::Vector3& suuv, const Math::Vector3& suvv,
                      const Math::Vector3& svvv);
  // Derivative by arc length of the section curvature vector (the plane
  // through the point with the given normal), the section curve running
  // along the tangent that makes a positive product with towards.
  bool GetSectCurvatureRateVector(Math::Vector3* out, const Math::Vector3& plane_normal,
                                  const Math::Vector3& towards) const;
  // The third-order term of the normal section in the direction (a tangent
  // of the surface): the third derivative by arc length of the curve in
  // which the plane through the direction and the normal cuts the surface,
  // run along the direction. False (out zero) at a singular point or for a
  // direction normal to the surface.
  bool GetAccelerationVector(Math::Vector3* out, const Math::Vector3& direction) const;

 protected:
  double m_d3[4][3] = {};

 private:
  friend class DGSectionCurve;
};

// Continuity of two surface points that should coincide on a boundary.
class VDAContinuityChecker {
 public:
  // Tolerances below which vectors count as zero (lengths) and normals as
  // parallel (sine of the angle).
  VDAContinuityChecker(double length_tolerance, double angle_tolerance);
  // Distance of the points.
  double GetG0Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b) const;
  // Angle between the tangent planes in degrees (0 to 90; the normals'
  // senses are not compared); 90 when a normal is undefined.
  double GetG1Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b) const;
  // Length of the difference of the curvature vectors of the two sections by
  // the plane through a's normal and the cross direction x.
  double GetG2Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b, const Math::Vector3& x) const;
  // Length of the difference of the curvature-rate vectors of the same
  // sections, both sections running along x.
  double GetG3Deviation(const DG3SrfPnt& a, const DG3SrfPnt& b, const Math::Vector3& x) const;

 private:
  bool SectionPlane(const DG3SrfPnt& a, const Math::Vector3& x, Math::Vector3* normal) const;
  double m_lengthTol;
  double m_angleTol;
};

}  // namespace Vorn::ModlMath
