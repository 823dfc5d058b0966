// A plain entity (made by the entity services) that is given a definition
// afterwards keeps its class; the update reaches it through the methods
// registered here for every such entity.

#include "update_defined_entities.h"

#include "document/rm.h"

namespace Vorn {
namespace Doc {

namespace {

struct DefinedEntityRegistration {
  UPDATE_class_methods_t methods{};
  bool registered = false;
};

DefinedEntityRegistration& DefinedEntities() {
  static DefinedEntityRegistration registration;
  return registration;
}

}  // namespace

const UPDATE_class_methods_t* DefinedEntityMethods(OM::Object* object) {
  const DefinedEntityRegistration& r = DefinedEntities();
  if (!r.registered || object == nullptr) return nullptr;
  // Only the entity services' own class: the geometry library's entity
  // classes (datum planes and axes owned by their features) keep passing
  // dependence on without being updated themselves.
  if (object->GetClassId() != RM_displayable_entityClassId) return nullptr;
  return static_cast<RM_displayable_entity*>(object)->soParms != nullptr ? &r.methods : nullptr;
}

}  // namespace Doc
}  // namespace Vorn

extern "C" {

int UPDATE_register_defined_entity_methods(const UPDATE_class_methods_t* methods) {
  if (!methods || !methods->update) return UPDATE_ERR_bad_class;
  Vorn::Doc::DefinedEntities().methods = *methods;
  Vorn::Doc::DefinedEntities().registered = true;
  return 0;
}

void UPDATE_unregister_defined_entity_methods(void) { Vorn::Doc::DefinedEntities().registered = false; }

}  // extern "C"
