// Smart points on curves for the shaping builder: a point defined on a curve
// at a normalised parameter, a point taking over another's definition, and a
// point evaluated again; all in the owner's part with the update option.

#include <algorithm>
#include <cmath>

#include "document/so.h"
#include "document/update.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/ModlUtils/SmartConstraint.h"

namespace Vorn::ModlUtils {

void SmartConstraint::InitCreate(tag_t owner, int update_option) {
  OM_set_tag(this, m_ownerAttId, owner);
  OM_set_int(this, m_updateOptionAttId, update_option);
}

tag_t SmartConstraint::CreatePointOnCurve(tag_t curve, double parameter) const {
  if (curve == 0 || !std::isfinite(parameter)) return 0;
  const tag_t u = SCALAR_create_double(m_owner, m_updateOption, std::clamp(parameter, 0.0, 1.0), 0);
  if (u == 0) return 0;
  const tag_t point = POINT_create_on_curve(m_owner, m_updateOption, curve, u);
  if (point == 0) UPDATE_log_entity_to_delete(u);
  return point;
}

bool SmartConstraint::RedefinePoint(tag_t point, tag_t by) const {
  if (point == 0 || by == 0 || point == by || !SO_is_so(by)) return false;
  if (SO_replace_parms(point, by) != 0) return false;
  return SO_evaluate(point) == 0;
}

bool SmartConstraint::UpdatePoint(tag_t point) const {
  if (!SO_is_so(point) || SO_evaluate(point) != 0) return false;
  UPDATE_log_entity_changed(point);
  return true;
}

}  // namespace Vorn::ModlUtils
