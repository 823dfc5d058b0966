#pragma once
// Smart points on curves for one owning part: a point defined on a curve at
// a normalised parameter, a point taking over another's definition, and a
// point evaluated again. Every point and parameter scalar it makes goes into
// the owner's part (owner 0: the work part) with its update option.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn::ModlUtils {

extern int SmartConstraintClassId;

class SmartConstraint : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlUtils::SmartConstraint"; }
  static OM::AttributeId m_ownerAttId, m_updateOptionAttId;

  void InitCreate(tag_t owner, int update_option);

  // The new point on the curve at the parameter (clamped to [0, 1]); 0 with
  // nothing made for no curve, a parameter that is not finite or a failure.
  tag_t CreatePointOnCurve(tag_t curve, double parameter) const;
  // The point takes over the definition of `by` and is evaluated; false (the
  // point as it was) when `by` is no smart object or is the point itself.
  bool RedefinePoint(tag_t point, tag_t by) const;
  // Evaluates the smart point again and logs it changed; false for a plain
  // point or a failed evaluation.
  bool UpdatePoint(tag_t point) const;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  SmartConstraint(int memoryType, void* context) : SubObject(memoryType, context) {}

 public:
  // Read freely; written through the object manager only.
  tag_t m_owner = 0;
  int m_updateOption = 0;
};

class SmartConstraintFactory {
 public:
  // A utility for the owner's part; its owner deletes it.
  static SmartConstraint* Create(tag_t owner, int update_option);
};

}  // namespace Vorn::ModlUtils
