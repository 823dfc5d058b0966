// User attributes of entities, and the display and application queries that
// answer for a host without views, layer settings or applications.

#include <cstring>
#include <new>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "foundry/memory.h"
#include "internal.h"
#include "part_index.h"

namespace Vorn {

int ES_user_attributeClassId = 0;
int& ES_user_attribute::ThisClassId = ES_user_attributeClassId;
OM::AttributeId ES_user_attribute::entityAttId, ES_user_attribute::typeAttId, ES_user_attribute::titleAttId,
    ES_user_attribute::valueAttId;

OM::Object* ES_user_attribute::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) ES_user_attribute(type, context) : nullptr;
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

// The attribute records of an entity (they reference it).
std::vector<ES_user_attribute*> UserAttributesOf(tag_t entity) {
  std::vector<ES_user_attribute*> out;
  OM::Object* e = LiveOfClass(entity, RM_entityClassId);
  if (!e) return out;
  int n = 0;
  OM_object_t** objects = nullptr;
  OM_ask_referencing_top_objects(e, ES_user_attributeClassId, &n, &objects);
  for (int i = 0; i < n; ++i) {
    auto* a = static_cast<ES_user_attribute*>(objects[i]);
    if (a->entity == entity) out.push_back(a);
  }
  SM_free(objects);
  return out;
}

ES_user_attribute* FindUserAttribute(tag_t entity, int type, const char* title) {
  for (ES_user_attribute* a : UserAttributesOf(entity)) {
    const char* t = OM_ask_string(a, ES_user_attribute::titleAttId);
    if (a->type == type && t && std::strcmp(t, title) == 0) return a;
  }
  return nullptr;
}

}  // namespace

extern "C" {

int ES_add_attribute(tag_t entity, int type, const char* title, int value) {
  if (!LiveOfClass(entity, RM_entityClassId)) return RM_ERR_not_entity;
  if (!title || !*title) return ES_ERR_bad_attribute;
  if (ES_user_attribute* a = FindUserAttribute(entity, type, title)) {
    OM_set_int(a, ES_user_attribute::valueAttId, value);
    return 0;
  }
  PART_part* part = PART_ask_part_of_object_p(entity);
  auto* a = InPart(part, [] { return static_cast<ES_user_attribute*>(OM_create_object(ES_user_attributeClassId)); });
  OM_set_tag(a, ES_user_attribute::entityAttId, entity);
  OM_set_int(a, ES_user_attribute::typeAttId, type);
  OM_set_string(a, ES_user_attribute::titleAttId, title);
  OM_set_int(a, ES_user_attribute::valueAttId, value);
  return 0;
}

logical ES_has_attribute(tag_t entity, int type, const char* title) {
  return title && FindUserAttribute(entity, type, title) != nullptr;
}

int ES_count_attributes(tag_t entity) { return static_cast<int>(UserAttributesOf(entity).size()); }

int ES_delete_attributes(tag_t entity) {
  std::vector<ES_user_attribute*> all = UserAttributesOf(entity);
  for (ES_user_attribute* a : all) OM_delete_object(a);
  return static_cast<int>(all.size());
}

int ES_ask_entities_of_type(tag_t partTag, int type, int* count, tag_t** entities) {
  if (count) *count = 0;
  if (entities) *entities = nullptr;
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return PART_ERR_no_part;
  EntityIndex& index = EntitiesOf(part);
  std::vector<tag_t> found;
  if (index.Refresh(part)) found = index.All(type);
  if (count) *count = static_cast<int>(found.size());
  if (entities) {
    *entities = static_cast<tag_t*>(SM_alloc((found.empty() ? 1 : found.size()) * sizeof(tag_t)));
    for (size_t i = 0; i < found.size(); ++i) (*entities)[i] = found[i];
  }
  return 0;
}


static int g_current_application = 0;  // the host sets it

logical APP_is_current_application(int application) { return application != 0 && application == g_current_application; }
int APP_ask_current_application(void) { return g_current_application; }
void APP_set_current_application(int application) { g_current_application = application; }

int base_Layer_AskStates(int count, const int*, int* states) {
  for (int i = 0; states && i < count; ++i) states[i] = 1;
  return 0;
}

int rmwdsp(tag_t entity, int count, const int* items, const int* values) {
  auto* e = static_cast<RM_displayable_entity*>(LiveOfClass(entity, RM_displayable_entityClassId));
  if (!e) return RM_ERR_not_entity;
  for (int i = 0; i < count; ++i) {
    switch (items[i]) {
      case 1: OM_set_int(e, RM_displayable_entity::colorAttId, values[i]); break;
      case 2: OM_set_int(e, RM_displayable_entity::fontAttId, values[i]); break;
      case 3: OM_set_int(e, RM_displayable_entity::widthAttId, values[i]); break;
      case 4: OM_set_int(e, RM_displayable_entity::layerAttId, values[i]); break;
      default: break;
    }
  }
  return 0;
}

}  // extern "C"
