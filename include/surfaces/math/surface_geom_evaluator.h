#pragma once
// Differential-geometry questions about one kernel surface: the nearest
// point to a point, derivatives to third order, the curvature of a normal
// section and its derivative, the data of a curve point on the surface and
// whether a contact with a target surface holds to G1, G2 or G3 within a
// tolerance. Lengths are kernel lengths; the G1 tolerance and angle are in
// radians.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/dgeom.h"
#include "splinework/contact.h"
#include "splinework/surface.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

class VxSurface;

class BRENFOLD_API SurfaceGeomEvaluator {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  // On a kernel surface the caller keeps.
  explicit SurfaceGeomEvaluator(int surface);
  // On a kernel copy of the surface, which the evaluator deletes.
  explicit SurfaceGeomEvaluator(const BSplineSurface* bsurface);
  ~SurfaceGeomEvaluator();
  SurfaceGeomEvaluator(const SurfaceGeomEvaluator&) = delete;
  SurfaceGeomEvaluator& operator=(const SurfaceGeomEvaluator&) = delete;

  int GetSurface() const { return m_surface; }

  // The point and its derivatives to the order at (u, v); a surface that
  // cannot be evaluated there gives a record of zeros.
  void EvalFirstDerivative(double u, double v, DG3SrfPnt& point) const;
  void EvalSecondDerivative(double u, double v, DG3SrfPnt& point) const;
  void EvalThirdDerivative(double u, double v, DG3SrfPnt& point) const;

  // The nearest point from the guess (u, v): status 0 with (u, v), foot and
  // distance; 4015001 when the search fails (uv (0, 0), foot and distance
  // left as they were). The guess is clamped into the parameter box in
  // place when the quick search fails and the kernel searches.
  void GetClosestPointOnSurface(const Math::Point3& point, double guess[2], double uv[2], Math::Point3& foot,
                                double& distance, int& status) const;
  // Whether the point lies within tolerance of S(u, v), or else of the
  // nearest point found from (u, v) (status 0 only). The distance is that of
  // the last measure; status is untouched when S(u, v) is close enough.
  bool IsPointCloseEnoughToSurface(const Math::Point3& point, double u, double v, double tolerance,
                                   double& distance, int& status) const;

  // The point data at uv by the order of contact held in info (an order
  // above 3 counts as 3): the point, the section direction (direction
  // turned into the tangent of the section by the plane of planeNormal,
  // keeping its sense) and, from order 2, the normal curvature of the
  // section (sign by orientation) and, at order 3, its derivative.
  void CalculateCurvePointGeomInfo(const double uv[2], const Math::Vector3& planeNormal,
                                   const Math::Vector3& direction, bool orientation, DG3SrfPnt& point,
                                   CurvePointGeomInfo& info) const;

  // The angle (radians, 0 to pi/2, senses not compared) between this
  // surface's normal at (u, v) and the contact's; degenerate normals give 0.
  // A surface that cannot be evaluated fails with the angle pi/2.
  bool IsContactG1ToSurface(const CrvDGSrfPntContactConstraint& contact, double u, double v, double tolerance,
                            double& angle) const;
  // Relative deviation of the normal curvatures across the section plane
  // n x Sv; a surface that cannot be evaluated fails with deviation 1.
  bool IsContactG2ToSurface(const CrvDGSrfPntContactConstraint& contact, double u, double v, double tolerance,
                            double& deviation) const;
  // Relative deviation of the third-order section terms along direction; a
  // surface that cannot be evaluated fails with deviation 1.
  bool IsContactG3ToSurface(const CrvDGSrfPntContactConstraint& contact, const Math::Vector3& direction, double u,
                            double v, double tolerance, double& deviation) const;

 private:
  void AskUvBox(double u_range[2], double v_range[2]) const;
  bool Evaluate(double u, double v, int order, DG3SrfPnt& point, double* normal) const;
  void GetClosestPointOnSurfaceVX(const Math::Point3& point, double guess[2], double uv[2], Math::Point3& foot,
                                  double& distance, int& status) const;
  bool GetPointToSurfacePointDistance(const Math::Point3& point, const double uv[2], double& distance) const;
  double CalculateCurvature(const Math::Vector3& planeNormal, bool orientation, const DG3SrfPnt& point) const;
  double CalculateDerivativeOfCurvature(const Math::Vector3& direction, bool orientation,
                                        const DG3SrfPnt& point) const;
  void HarmonizeSectionDirection(const DG3SrfPnt& point, const Math::Vector3& planeNormal,
                                 Math::Vector3& direction) const;

  int m_surface = 0;
  VxSurface* m_srfEvaluator = nullptr;
  bool m_ownsSurface = false;
};

}  // namespace ModlMath
}  // namespace Vorn
