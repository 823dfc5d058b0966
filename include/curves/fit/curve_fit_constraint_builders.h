#pragma once
// End contact constraints for refits: fixed end points, or fixed end points
// with tangent directions, of an edge whose curve was projected onto a face
// or of a curve where two faces meet. GetConstraints appends new objects
// that the caller deletes; an end whose geometry cannot be evaluated gets
// none, and the builders raise nothing of their own.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "splinework/fit.h"

namespace Vorn {
namespace ModlMath {
class VxTrimmedCurve;
}

namespace ModlCurve {

class BRENFOLD_API AbsCurveFitConstraintBuilder {
 public:
  virtual ~AbsCurveFitConstraintBuilder() = default;
  virtual void GetConstraints(std::vector<ModlMath::ICurveContactConstraint*>& constraints) = 0;

 protected:
  AbsCurveFitConstraintBuilder() = default;
  AbsCurveFitConstraintBuilder(const AbsCurveFitConstraintBuilder&) = default;
  AbsCurveFitConstraintBuilder& operator=(const AbsCurveFitConstraintBuilder&) = default;
};

// Owns the product curve and its projection line; move-only.
class BRENFOLD_API VxEdgeConstraintBuilder : public AbsCurveFitConstraintBuilder {
 public:
  // direction: projection direction, null for projection along the face
  // normal (borrowed); continuity 0 fixes points, otherwise also tangents.
  VxEdgeConstraintBuilder(OZ_CURVE_struct_s* productCurve, int edge, ModlMath::VxTrimmedCurve* trimmedCurve,
                          Math::Vector3* direction, int continuity);
  ~VxEdgeConstraintBuilder() override;
  VxEdgeConstraintBuilder(const VxEdgeConstraintBuilder&) = delete;
  VxEdgeConstraintBuilder& operator=(const VxEdgeConstraintBuilder&) = delete;
  VxEdgeConstraintBuilder(VxEdgeConstraintBuilder&& other) noexcept;
  VxEdgeConstraintBuilder& operator=(VxEdgeConstraintBuilder&& other) noexcept;

  void GetConstraints(std::vector<ModlMath::ICurveContactConstraint*>& constraints) override;

 private:
  // The line through point (kernel units, taken into part units) along the
  // builder's direction, else along direction; kept until the next one.
  OZ_CURVE_struct_s* BuildProjectionCurve(const Math::Point3& point, Math::Vector3& direction);

  CurveRecord m_productCurve;
  int m_edge = 0;
  ModlMath::VxTrimmedCurve* m_trimmedCurve = nullptr;
  Math::Vector3* m_direction = nullptr;
  int m_continuity = 0;
  CurveRecord m_projectionLine;
};

// Owns nothing: copies share the borrowed curve.
class BRENFOLD_API VxFaceClosestPtConstraintBuilder : public AbsCurveFitConstraintBuilder {
 public:
  // continuity below 1 fixes points, otherwise also tangents.
  VxFaceClosestPtConstraintBuilder(int firstFace, int secondFace, ModlMath::AbsCurve* curve, int continuity);
  VxFaceClosestPtConstraintBuilder(const VxFaceClosestPtConstraintBuilder&) = default;
  VxFaceClosestPtConstraintBuilder& operator=(const VxFaceClosestPtConstraintBuilder&) = default;

  void GetConstraints(std::vector<ModlMath::ICurveContactConstraint*>& constraints) override;

 private:
  ModlMath::AbsCurve* m_curve = nullptr;
  int m_firstFace = 0;
  int m_secondFace = 0;
  int m_continuity = 0;
};

}  // namespace ModlCurve
}  // namespace Vorn
