// The washout locator's state: tolerances from the tolerance node, the
// results it keeps and hands out, and the washout option it reads.

#include "faceblend/washout/afb_washout_locator.h"

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_utility.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

AfbWashoutLocator::AfbWashoutLocator(AfbWalls* walls, AfbWashoutOption* option, AfbSectionOrientation* orientation,
                                     const AfbTolerance* tolerance, AfbWashoutICurveList* interCurves)
    : m_walls(walls), m_washoutOption(option), m_sectionOrientation(orientation), m_interCurves(interCurves) {
  if (tolerance) {
    m_distanceTolerance = tolerance->GetG0Tol();
    m_angleTolerance = tolerance->GetG1Tol() * 57.29577951308235;
    m_curvatureTolerance = tolerance->GetG2Tol();
  }
}

// The spine is not deleted: it belongs to whoever took it over.
AfbWashoutLocator::~AfbWashoutLocator() {
  DeleteScratchEntity(m_endCurve);
  DeleteScratchEntity(m_crossCurve);
}

void AfbWashoutLocator::GetContactPointGeomInfos(CurvePointGeomInfo& left, CurvePointGeomInfo& right) const {
  left = m_contactPoints[0];
  right = m_contactPoints[1];
}

void AfbWashoutLocator::GetWashoutWallPoints(Math::Point3& left, Math::Point3& right) const {
  left = m_washoutWallPoints[0];
  right = m_washoutWallPoints[1];
}

void AfbWashoutLocator::CopyBoundaryCurves(int& endCurve, int& crossCurve) const {
  endCurve = crossCurve = 0;
  if (m_endCurve) afb_washout::Vx(VX_ENTITY_copy(m_endCurve, &endCurve));
  if (m_crossCurve) afb_washout::Vx(VX_ENTITY_copy(m_crossCurve, &crossCurve));
}

double AfbWashoutLocator::GetWashoutScaling() const {
  return m_washoutOption ? m_washoutOption->GetWashoutScaling() : 1.0;
}

void AfbWashoutLocator::SetWashoutScaling(double scaling) {
  if (m_washoutOption) m_washoutOption->SetWashoutScaling(scaling);
}

void AfbWashoutLocator::GetWashoutPoints(Math::Point3 points[2]) const {
  if (m_washoutOption) m_washoutOption->GetWashoutPoints(points);
}

void AfbWashoutLocator::SetWashoutPoints(const Math::Point3 points[2]) {
  if (m_washoutOption) m_washoutOption->SetWashoutPoints(points);
}

void AfbWashoutLocator::GetWashoutRelativePositions(double positions[2]) const {
  if (m_washoutOption) m_washoutOption->GetWashoutRelativePositions(positions);
}

void AfbWashoutLocator::SetWashoutRelativePositions(const double positions[2]) {
  if (m_washoutOption) m_washoutOption->SetWashoutRelativePositions(positions);
}

}  // namespace Vorn::ModlMath
