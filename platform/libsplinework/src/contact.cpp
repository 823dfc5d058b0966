// Contact records.

#include "splinework/contact.h"

namespace Vorn::ModlMath {

namespace {

void Put(const Math::Vector3& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

// Clears the record first, so without a point the caller gets zeros and a count of 0 instead of
// stale values.
void CrvDGSrfPntContactConstraint::AskContactDerivatives(int& count, SURF_DERIVATIVES& derivatives) const {
  derivatives = SURF_DERIVATIVES{};
  count = 0;
  if (!m_hasPoint) return;
  const Math::Point3 p = m_point.GetPoint();
  derivatives.point[0] = p.x;
  derivatives.point[1] = p.y;
  derivatives.point[2] = p.z;
  Put(m_point.GetSu(), derivatives.Su);
  Put(m_point.GetSv(), derivatives.Sv);
  Put(m_point.GetSuu(), derivatives.Suu);
  Put(m_point.GetSuv(), derivatives.Suv);
  Put(m_point.GetSvv(), derivatives.Svv);
  // The position counts as well: one point, two first and three second derivatives.
  count = 6;
}

}  // namespace Vorn::ModlMath
