// Measurement utilities the geometry library calls back.

#include "measure/measure_utils.h"

#include "foundry/om.h"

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
