#pragma once
// Helpers shared by the feature core's sources.

#include <vector>

#include "featurebase/feature_record.h"
#include "featurebase/references.h"

namespace Vorn {
namespace fb {

// Live record of a pointer or tag, null otherwise.
FEATURE_RECORD* Record(OM_object_t* object);
FEATURE_RECORD* RecordOfTag(tag_t tag);
CM_reference* ReferenceOfTag(tag_t tag);

// History of the part (0: the work part), made when create is set.
FEATURE_HISTORY* History(tag_t part, bool create);
tag_t PartOf(OM_object_t* object);
// Registers a reference with its part's history so lookups find it.
void AddReference(CM_reference* reference);
// References of the part's history that are still alive, in creation order.
std::vector<CM_reference*> References(tag_t part);

// Referenced objects of an object's attributes (tags and one-way or two-way
// pointers, owned sub-objects followed), each with its attribute and index.
struct Slot {
  OM_object_t* holder;
  OM::AttributeId attribute;
  int index;  // -1 for a scalar attribute
  bool pointer;
  tag_t value;
};
std::vector<Slot> ReferenceSlots(OM_object_t* object);
void WriteSlot(const Slot& slot, tag_t value);

// Part-to-kernel length factor of the part of an object (the work part for 0).
double PartToKernel(tag_t object);

// The update queue knows feature records.
void EnsureUpdateRegistered();

}  // namespace fb
}  // namespace Vorn
