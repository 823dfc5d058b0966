// Removing a tag from everything an object references.

#include <algorithm>
#include <vector>

#include "featurebase/feature_record.h"
#include "internal.h"

extern "C" int CM_remove_tag_from_object(OM_object_t* object, tag_t tag) {
  if (!object || !tag) return 0;
  std::vector<Vorn::fb::Slot> slots = Vorn::fb::ReferenceSlots(object);
  // Array elements go from the back, so the earlier indices stay right.
  std::reverse(slots.begin(), slots.end());
  int removed = 0;
  for (const Vorn::fb::Slot& s : slots) {
    if (s.value != tag) continue;
    if (s.index < 0)
      Vorn::fb::WriteSlot(s, 0);
    else
      OM_remove_elems(s.holder, s.attribute, s.index, 1);
    ++removed;
  }
  return removed;
}
