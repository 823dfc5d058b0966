// The shaping record of a curve.

#include "reckon/curve_shaping_data.h"

namespace Vorn {
namespace ModlCurve {

CurveShapingData::~CurveShapingData() { ev0952(m_baseBCurve); }

void CurveShapingData::SetBaseBCurve(BCURVE_DATA* data) {
  if (data == m_baseBCurve) return;
  ev0952(m_baseBCurve);
  m_baseBCurve = data;
}

}  // namespace ModlCurve
}  // namespace Vorn
