// Object tests of the constraint-based datums.

#include "datum_constr_mngmt.h"

#include "document/rm.h"

extern "C" bool CONSTR_MNGMT__is_solid_face(tag_t tag) {
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_solid && RM_ask_entity_subtype(tag) == RM_solid_face;
}
