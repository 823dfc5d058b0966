#pragma once
// Displacement curves of shaped curves: the base B-spline of a curve plus a
// field that moves it through the targets of its shaping record.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

namespace Vorn {
namespace ModlMath {
class ProceduralDisplacementCurve;
}

namespace ModlCurve {

class CurveShapingData;

enum CURVE_SHAPING_error_code {
  CURVE_SHAPING_ERR_not_shaped = 670303,  // a point or points for a curve that is not shaped
  CURVE_SHAPING_ERR_not_bcurve = 671366,  // a curve that cannot be read as a B-curve
};

// Each operation returns a new curve that the caller deletes; it raises
// 671366 when the base curve cannot be read as a B-spline or the record is
// null. Widths and parameters are normalised to the curve's range.
class BRENFOLD_API ProceduralDisplacementCurveFactory {
 public:
  ProceduralDisplacementCurveFactory() = default;
  virtual ~ProceduralDisplacementCurveFactory() = default;

  ModlMath::ProceduralDisplacementCurve* GetBellShapedCurve(unsigned curve, CurveShapingData* data, double width);
  ModlMath::ProceduralDisplacementCurve* GetBellShapedCurve(BCURVE_DATA* base, CurveShapingData* data, double width);
  ModlMath::ProceduralDisplacementCurve* GetBlendCurve(unsigned curve, CurveShapingData* data, double width);
  ModlMath::ProceduralDisplacementCurve* GetBlendCurve(BCURVE_DATA* base, CurveShapingData* data, double width);
  ModlMath::ProceduralDisplacementCurve* GetLinearCurve(BCURVE_DATA* base, CurveShapingData* data, double width);
  ModlMath::ProceduralDisplacementCurve* GetHybridCurve(BCURVE_DATA* base, CurveShapingData* data, double unused);
  ModlMath::ProceduralDisplacementCurve* GetCubicScodefCurve(BCURVE_DATA* base, CurveShapingData* data,
                                                             double unused);
};

}  // namespace ModlCurve
}  // namespace Vorn
