// Units label and dependency lines of the information listings.

#include "docutil/measurement.h"

#include <cstdio>

#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "toolbox/toolbox.h"

extern "C" {

// Supplies listing text: a fixed units label for the work part, and lines written to the listing
// window that name an entity's parents. The label is a string literal, so callers must not free
// it.
const char* MEASUREMENT_UTIL_make_units_label(int) {
  switch (PART_ask_units(CONTEXT_ask_work_part())) {
    case PART_units_millimetres:
      return "Units: mm";
    case PART_units_inches:
      return "Units: in";
    default:
      return "Units: none";
  }
}

void MEASUREMENT_UTIL_eid_dependency(tag_t entity) {
  char line[80];
  std::snprintf(line, sizeof line, "Dependencies of entity %u (type %d):", entity, RM_ask_entity_type(entity));
  base_ListWin_OutputLine(line);
  int count = 0;
  tag_t* parents = nullptr;
  // The order matters: parents are asked for only once the entity is known to be an SO, and count
  // is read only after that call succeeds. Otherwise the listing says there are no parents.
  if (!SO_is_so(entity) || SO_ask_parent_tags(entity, 0, &count, &parents) != 0 || count == 0) {
    base_ListWin_OutputLine("  no parents");
  } else {
    for (int i = 0; i < count; ++i) {
      std::snprintf(line, sizeof line, "  parent %u (type %d)", parents[i], RM_ask_entity_type(parents[i]));
      base_ListWin_OutputLine(line);
    }
  }
  SM_free(parents);
}

}  // extern "C"
