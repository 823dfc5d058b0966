// Smart points on curves.

#include "docshape/smart_constraint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "class_registration.h"
#include "document/so.h"
#include "document/update.h"
#include "shapes/point.h"
#include "shapes/scalar.h"

namespace Vorn::ModlUtils {

// Creates and maintains points that sit on a curve at a given parameter. A constraint object
// carries just an owner and an update option, which are passed on to each scalar and point it
// creates, so they must be set through the factory before points are made. Existing points are
// redefined or re-evaluated through their tags alone, without that state. The class is registered
// by a static object at the end.
int SmartConstraintClassId = 0;
int& SmartConstraint::ThisClassId = SmartConstraintClassId;
OM::AttributeId SmartConstraint::m_ownerAttId, SmartConstraint::m_updateOptionAttId;

OM::Object* SmartConstraint::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) SmartConstraint(memoryType, context) : nullptr;
}
size_t SmartConstraint::SizeCallback(void*) { return sizeof(SmartConstraint); }

void SmartConstraint::InitCreate(tag_t owner, int update_option) {
  OM_set_tag(this, m_ownerAttId, owner);
  OM_set_int(this, m_updateOptionAttId, update_option);
}

tag_t SmartConstraint::CreatePointOnCurve(tag_t curve, double parameter) const {
  // Non-finite values are refused here because clamp would let a NaN through. Finite ones are
  // pulled into range: 1.3 becomes 1.0 and -0.2 becomes 0.0.
  if (curve == 0 || !std::isfinite(parameter)) return 0;
  const tag_t u = SCALAR_create_double(m_owner, m_updateOption, std::clamp(parameter, 0.0, 1.0), 0);
  if (u == 0) return 0;
  const tag_t point = POINT_create_on_curve(m_owner, m_updateOption, curve, u);
  // The scalar was made only for this point, so it is logged for deletion when the point fails.
  if (point == 0) UPDATE_log_entity_to_delete(u);
  return point;
}

bool SmartConstraint::RedefinePoint(tag_t point, tag_t by) const {
  if (point == 0 || by == 0 || point == by || !SO_is_so(by)) return false;
  // The replacement comes before the evaluation, so a false from the next line means the new parms
  // are already in place.
  if (SO_replace_parms(point, by) != 0) return false;
  return SO_evaluate(point) == 0;
}

bool SmartConstraint::UpdatePoint(tag_t point) const {
  if (!SO_is_so(point) || SO_evaluate(point) != 0) return false;
  // Logged only after a successful evaluation; a failed one reports no change.
  UPDATE_log_entity_changed(point);
  return true;
}

SmartConstraint* SmartConstraintFactory::Create(tag_t owner, int update_option) {
  auto* smart = static_cast<SmartConstraint*>(OM::ObjectFactory::CreateObject(SmartConstraintClassId, 1, nullptr));
  if (smart != nullptr) smart->InitCreate(owner, update_option);
  return smart;
}

namespace {

const char* const kSmartConstraintSchemaNames[] = {"SMARTCONSTRAINT", "Vorn::SMARTCONSTRAINT"};
constexpr unsigned kSmartConstraintSchemaVersion = 0;
int* const kSmartConstraintClass = &SmartConstraintClassId;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Both attributes are flagged transient, as is the class itself in the registration below, which
// takes this table and so follows it.
const OM::ClassAttributeStruct kSmartConstraintAtts[] = {
    OM::MemberAttribute(kSmartConstraintClass, &SmartConstraint::m_ownerAttId, "m_owner", 0x80000002u,
                        offsetof(SmartConstraint, m_owner), OM::AttFlagTransient, OM::AttTypeTag, 0),
    OM::MemberAttribute(kSmartConstraintClass, &SmartConstraint::m_updateOptionAttId, "m_updateOption", 0x80000003u,
                        offsetof(SmartConstraint, m_updateOption), OM::AttFlagTransient, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

const DocShape::ClassRegistration g_smartConstraintRegistration(
    OM::PlatformClass{"Vorn::ModlUtils::SmartConstraint", &SmartConstraintClassId, 0x80000001u,
                      OM::ClassFlagTransient | OM::ClassFlagSubObject, 2, kSmartConstraintAtts,
                      "Vorn::OM::SubObject", SmartConstraint::Create, SmartConstraint::SizeCallback},
    kSmartConstraintSchemaNames, kSmartConstraintSchemaVersion);

}  // namespace
}  // namespace Vorn::ModlUtils
