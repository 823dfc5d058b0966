// Plain entities given a definition after they were made take part in the
// update through methods registered by entity type.

#include "plain_smart_update.h"

#include <map>

#include "document/rm.h"

namespace Vorn {
namespace Doc {

namespace {

std::map<int, UPDATE_class_methods_t>& PlainSmartMethods() {
  static std::map<int, UPDATE_class_methods_t> methods;
  return methods;
}

}  // namespace

const UPDATE_class_methods_t* PlainSmartMethodsOf(const OM::Object* object) {
  if (!object || PlainSmartMethods().empty() || object->GetClassId() != RM_displayable_entityClassId) return nullptr;
  const auto* e = static_cast<const RM_displayable_entity*>(object);
  if (!e->soParms) return nullptr;
  auto it = PlainSmartMethods().find(e->type);
  return it != PlainSmartMethods().end() ? &it->second : nullptr;
}

}  // namespace Doc
}  // namespace Vorn

extern "C" {

int UPDATE_register_plain_smart_type(int entity_type, const UPDATE_class_methods_t* methods) {
  if (!methods || !methods->update) return UPDATE_ERR_bad_class;
  Vorn::Doc::PlainSmartMethods()[entity_type] = *methods;
  return 0;
}

void UPDATE_unregister_plain_smart_type(int entity_type) { Vorn::Doc::PlainSmartMethods().erase(entity_type); }

}  // extern "C"
