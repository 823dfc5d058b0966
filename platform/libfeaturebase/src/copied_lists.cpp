// List attributes of a transferred copy.

#include "featurebase/lists.h"
#include "foundry/om.h"

// Sets each listed pointer attribute to null without deleting what it pointed to; a count of zero
// or less changes nothing.
extern "C" void CM_init_copied_list_attributes(OM_object_t* object, int count,
                                               const Vorn::OM::AttributeId* attributes) {
  if (!object || !attributes) return;
  for (int i = 0; i < count; ++i) OM_set_pointer(object, attributes[i], nullptr);
}
