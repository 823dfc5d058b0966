#pragma once
// Parameters of fit points taken from a product curve: the parameter of
// each point's closest point on it, or of where a line through the point
// along a direction meets it. Each owns its curve record and is move-only,
// so the curve is freed exactly once.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"
#include "splinework/fit.h"

namespace Vorn {
namespace ModlCurve {

class BRENFOLD_API WBCurveClstPntParameterizer : public ModlMath::ICurveFitParameterizer {
 public:
  // scale: the fit points are in kernel units and are taken into part units
  // (pxsfac[1]) to meet the curve.
  WBCurveClstPntParameterizer(OZ_CURVE_struct_s* curve, bool scale);
  ~WBCurveClstPntParameterizer() override;
  WBCurveClstPntParameterizer(const WBCurveClstPntParameterizer&) = delete;
  WBCurveClstPntParameterizer& operator=(const WBCurveClstPntParameterizer&) = delete;
  WBCurveClstPntParameterizer(WBCurveClstPntParameterizer&& other) noexcept;
  WBCurveClstPntParameterizer& operator=(WBCurveClstPntParameterizer&& other) noexcept;

  // 0 with a parameter in every point, or 1 (parameters untouched) when a
  // foot is not found or the parameters do not run strictly one way.
  FitParameterizationStatus Parameterize(int iteration, const ModlMath::BSplineCurve* current,
                                         std::vector<ModlMath::CurveFitPnt*>& points) override;

 private:
  CurveRecord m_curve;
  bool m_scale = false;
};

class BRENFOLD_API WBCurveVecParameterizer : public ModlMath::ICurveFitParameterizer {
 public:
  // One direction for all points or one per point.
  WBCurveVecParameterizer(OZ_CURVE_struct_s* curve, const std::vector<Math::Vector3>& directions, bool scale);
  WBCurveVecParameterizer(OZ_CURVE_struct_s* curve, const Math::Vector3& direction, bool scale);
  ~WBCurveVecParameterizer() override;
  WBCurveVecParameterizer(const WBCurveVecParameterizer&) = delete;
  WBCurveVecParameterizer& operator=(const WBCurveVecParameterizer&) = delete;
  WBCurveVecParameterizer(WBCurveVecParameterizer&& other) noexcept;
  WBCurveVecParameterizer& operator=(WBCurveVecParameterizer&& other) noexcept;

  // As the closest-point form; also 1 when the number of directions is
  // neither 1 nor the number of points, or a line misses the curve.
  FitParameterizationStatus Parameterize(int iteration, const ModlMath::BSplineCurve* current,
                                         std::vector<ModlMath::CurveFitPnt*>& points) override;

 private:
  // A straight curve record through point (part units) along direction,
  // 200000 long, point at its parameter 0.5; the caller frees it.
  OZ_CURVE_struct_s* BuildProjectionCurve(const Math::Point3& point, Math::Vector3& direction) const;

  CurveRecord m_curve;
  std::vector<Math::Vector3> m_directions;
  bool m_scale = false;
};

}  // namespace ModlCurve
}  // namespace Vorn
