// The measure manager's routing creators: a routing measure distance builder
// is made by the part's routing module; a part without one (this host has
// no routing module) answers 3520011 and nothing is made.

#include "automation/MeasureManager_Interface.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"

namespace jax_measure_manager {

constexpr int kNoPartOrModule = 3520011;

int CreateRouting(tag_t part, tag_t feature, tag_t* builder) {
  *builder = 0;
  if (part == NULL_TAG)
    ERROR_raise(__FILE__, __LINE__, kNoPartOrModule, "%s", "Part is NULL, cannot create builder");
  if (MACH__checking_level > 0) OM_check_tag_class(part, Vorn::PART_part::ThisClassId, "jax_measure_manager");
  Vorn::Part::RoutingModuleRoot* root = Vorn::Part::AskRoutingModuleRoot(part);
  if (root == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNoPartOrModule, "%s", "Part has no routing module, cannot create builder");
  Vorn::OM::Object* record = feature != NULL_TAG ? TAG_ask_pointer_of_tag_checked(feature) : nullptr;
  Vorn::OM::Object* made = root->CreateMeasureDistanceBuilder(part, record);
  *builder = made != nullptr ? OM_ask_object_tag(made) : NULL_TAG;
  return 0;
}

}  // namespace jax_measure_manager

int JAX_MEASURE_MANAGER_create_routing_measure_distance_builder(tag_t part, tag_t feature, tag_t* builder) {
  return jax_measure_manager::CreateRouting(part, feature, builder);
}

// The given distance builder's settings would pass to the new routing
// builder; the routing module makes it, so without one nothing is made.
int JAX_MEASURE_MANAGER_create_routing_measure_distance_builder(tag_t part, tag_t feature, tag_t, tag_t* builder) {
  return jax_measure_manager::CreateRouting(part, feature, builder);
}
