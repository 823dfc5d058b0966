// Measurement utilities the geometry library calls back.

#include "measure/measure_utils.h"

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/om.h"
#include "instances/occ.h"

namespace {

// The class lives in the feature core; a session where it is not registered
// has no such objects.
logical isTopologyObject(tag_t tag, int topolClassId) {
  if (tag == NULL_TAG || topolClassId == 0) return false;
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (!object) return false;
  return OM_is_subclass(OM_ask_object_class(object), topolClassId);
}

}  // namespace

extern "C" {

bool MEASURE__any_solids_in_component(tag_t occurrence, bool) {
  if (!OCC_is_occurrence(occurrence)) return false;
  const tag_t prototype = OCC_ask_prototype_of_occ(occurrence);
  const tag_t part = prototype ? PART_ask_part_of_object(prototype) : 0;
  if (!part) return false;
  for (tag_t e = 0; ES_cycle_entities_by_type(part, RM_type_solid, &e) == 0 && e;)
    if (ES_solid_is_a_body(e)) return true;
  return false;
}

logical MEASURE_UTILS_is_topology_cb(logical exact, tag_t first, tag_t second) {
  if (exact) return false;
  int topolClassId = OM_ask_class_id_of_name("Vorn::Solid::Topol");
  return isTopologyObject(first, topolClassId) || isTopologyObject(second, topolClassId);
}

// Faceted distances need the tessellated bodies of the topology objects,
// which this build does not have: nothing is measured and the result is left
// as it was.
logical MEASURE_UTILS_minimum_distance_cb(tag_t, double*, tag_t, double*, double*) { return false; }
}
