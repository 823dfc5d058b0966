// Which sketch members may be swept.

#include "document/rm.h"
#include "drafter/sketch.h"

extern "C" {

bool SKET_good_to_sweep(tag_t member, bool) {
  if (!RM_is_entity(member)) return false;
  switch (RM_ask_entity_type(member)) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline: return true;
    default: return false;
  }
}

}  // extern "C"
