// Presence of optional attribute values.

#include "foundry/opt_att_presence.h"

#include "om_internal.h"

using namespace Vorn::OM;

extern "C" {

logical OM_has_optional_value(const OM_object_t* object, AttributeId attribute) {
  ObjectRecord* rec = RecordForRead(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, 0, "OM_has_optional_value");
  if (!att->optional) return true;
  return ResolveSlot(rec, att, false).addr != nullptr;
}

}  // extern "C"
