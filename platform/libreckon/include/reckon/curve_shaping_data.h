#pragma once
// The shaping record of one curve: what a displacement of the curve needs
// from the curve-shaping state, filled by the library and read by the
// party that computes the deformation. The record owns its base B-curve.

#include <array>
#include <vector>

#include "foundry/types.h"
#include "reckon/bcurve.h"

namespace Vorn {
namespace ModlCurve {

class CurveShapingData {
 public:
  CurveShapingData() = default;
  virtual ~CurveShapingData();
  CurveShapingData(const CurveShapingData&) = delete;
  CurveShapingData& operator=(const CurveShapingData&) = delete;

  // Takes over the record (freed with ev0952); the previous one is freed.
  void SetBaseBCurve(BCURVE_DATA* data);
  const BCURVE_DATA* GetBaseBCurve() const { return m_baseBCurve; }

  tag_t m_curve = 0;
  // Per entry: normalised parameter, then the target position x, y, z.
  std::vector<std::array<double, 4>> m_points;
  int m_startContinuity = -1;  // -1: no end condition
  int m_endContinuity = -1;
  int m_noLinearTransition = 1;
  double m_fixedValue = 50.0;
  unsigned char m_keepParameterization = 0;

 private:
  BCURVE_DATA* m_baseBCurve = nullptr;
};

}  // namespace ModlCurve
}  // namespace Vorn
