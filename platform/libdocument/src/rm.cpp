// Entity records: creation, types and states.

#include <algorithm>
#include <cstring>
#include <utility>
#include <memory>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/change_callbacks.h"
#include "foundry/callback.h"
#include "document/update.h"
#include "entity.h"
#include "foundry/memory.h"
#include "internal.h"
#include "part_index.h"
#include "vxengine/vx.h"

namespace Vorn {

int RM_entityClassId = 0;
int RM_displayable_entityClassId = 0;
int& RM_entity::ThisClassId = RM_entityClassId;
int& RM_displayable_entity::ThisClassId = RM_displayable_entityClassId;
OM::AttributeId RM_entity::typeAttId, RM_entity::subtypeAttId, RM_entity::statesAttId, RM_entity::entityStateAttId,
    RM_entity::dataAttId, RM_entity::kernelTagAttId;
OM::AttributeId RM_displayable_entity::colorAttId, RM_displayable_entity::fontAttId,
    RM_displayable_entity::widthAttId, RM_displayable_entity::layerAttId, RM_displayable_entity::blankAttId,
    RM_displayable_entity::locationAttId, RM_displayable_entity::hasLocationAttId,
    RM_displayable_entity::soParmsAttId, RM_displayable_entity::soOptionAttId, RM_displayable_entity::soFlagsAttId,
    RM_displayable_entity::soErrorAttId, RM_displayable_entity::shadedAttId;

OM::Object* RM_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) RM_entity(type, context) : nullptr;
}
OM::Object* RM_displayable_entity::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) RM_displayable_entity(type, context) : nullptr;
}

namespace Doc {

namespace {

// Listeners are callbacks of the entity-modified reason; the registry calls
// each with its listener record as client data.
struct Listener {
  RM_entity_modified_fn_t function;
  void* data;
};
std::vector<std::unique_ptr<Listener>>& Listeners() {
  static std::vector<std::unique_ptr<Listener>> listeners;
  return listeners;
}
void CallListener(void* client, void* call) {
  const auto* l = static_cast<const Listener*>(client);
  const auto* d = static_cast<const RM_entity_modified_CB_data_t*>(call);
  l->function(d->entity, static_cast<RM_entity_modification_t>(d->kind), l->data);
}

}  // namespace

void NotifyModified(tag_t entity, RM_entity_modification_t kind) {
  static const int reason = CALLBACK_add_reason(RM_REASON_ENTITY_MODIFIED);  // a name keeps its number
  RM_entity_modified_CB_data_t d{entity, kind};
  CALLBACK_call_list(reason, &d);
}

RM_entity* Entity(tag_t tag) { return Live<RM_entity>(tag); }
RM_displayable_entity* Displayable(tag_t tag) { return Live<RM_displayable_entity>(tag); }

int NewEntity(tag_t partTag, int type, int subtype, const double* data, int count, tag_t* out) {
  return NewEntityOfClass(RM_displayable_entityClassId, partTag, type, subtype, data, count, out);
}

int NewEntityOfClass(int classId, tag_t partTag, int type, int subtype, const double* data, int count, tag_t* out) {
  if (out) *out = 0;
  if (!OM_ask_class_name(classId) || !OM_is_subclass(classId, RM_entityClassId)) return RM_ERR_bad_type;
  PART_part* part = Live<PART_part>(partTag ? partTag : CONTEXT_ask_work_part());
  if (!part) return PART_ERR_no_part;
  return InPart(part, [&] {
    auto* e = static_cast<RM_entity*>(OM_create_object(classId));
    OM_set_int(e, RM_entity::typeAttId, type);
    OM_set_int(e, RM_entity::subtypeAttId, subtype);
    OM_set_int(e, RM_entity::statesAttId, kAlive);
    if (count > 0) WriteData(e, data, count);
    if (out) *out = e->GetTag();
    return 0;
  });
}

void WriteData(RM_entity* e, const double* data, int count) {
  OM_vset_array_length(e, RM_entity::dataAttId, count, 0);
  // The whole array, logged once.
  if (count > 0) std::memcpy(e->data->Doubles(), data, static_cast<size_t>(count) * sizeof(double));
}

const double* DataView(const RM_entity* e, int* count) {
  const OM::ValueVla* v = e->data;
  *count = v ? v->Length() : 0;
  return *count > 0 ? v->Doubles() : nullptr;
}

std::vector<double> ReadData(const RM_entity* e) {
  int n = 0;
  const double* d = DataView(e, &n);
  return n > 0 ? std::vector<double>(d, d + n) : std::vector<double>();
}

void SetState(tag_t tag, int bit, bool on) {
  RM_entity* e = Entity(tag);
  if (!e) return;
  int s = on ? (e->states | bit) : (e->states & ~bit);
  if (s == e->states) return;
  OM_set_int(e, RM_entity::statesAttId, s);
  NotifyModified(tag, RM_entity_modified_state);
}

bool HasState(tag_t tag, int bit) {
  RM_entity* e = Entity(tag);
  return e && (e->states & bit) != 0;
}

bool IsCondemned(tag_t entity) { return HasState(entity, kCondemned); }

}  // namespace Doc
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

extern "C" {

int RM_create_entity(int type, int subtype, tag_t* entity) { return NewEntity(0, type, subtype, nullptr, 0, entity); }
int RM_create_entity_of_class(int class_id, int type, int subtype, tag_t* entity) {
  return NewEntityOfClass(class_id, 0, type, subtype, nullptr, 0, entity);
}

logical RM_is_entity(tag_t tag) { return Entity(tag) != nullptr; }
logical RM_is_object(tag_t tag) { return TAG_ask_pointer_of_tag_checked(tag) != nullptr; }
logical RM_is_entity_displayable(tag_t tag) { return Displayable(tag) != nullptr; }
logical RM_is_entity_an_edge(tag_t tag) {
  RM_entity* e = Entity(tag);
  return e && e->type == RM_type_solid && e->subtype == RM_solid_edge;
}
RM_entity* RM_ask_entity_of_tag(tag_t tag, int) { return Entity(tag); }

int RM_ask_entity_type(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e ? e->type : -1;
}
int RM_ask_entity_subtype(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e ? e->subtype : -1;
}
int RM_ask_entity_type_and_subtype(tag_t entity, int* type, int* subtype) {
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  if (type) *type = e->type;
  if (subtype) *subtype = e->subtype;
  return 0;
}
int RM_ask_entity_state(tag_t entity) {
  RM_entity* e = Entity(entity);
  return e ? e->entityState : 0;
}
void RM_set_entity_state(tag_t entity, int state) {
  if (RM_entity* e = Entity(entity)) OM_set_int(e, RM_entity::entityStateAttId, state);
}

logical RM_ask_alive_state(tag_t entity) { return HasState(entity, kAlive); }
logical RM_ask_promoted_state(tag_t entity) { return HasState(entity, kPromoted); }
logical RM_ask_transient_state(tag_t entity) { return HasState(entity, kTransient); }
int RM_ask_sleep_state(tag_t entity) { return HasState(entity, kAsleep) ? 1 : 0; }
void RM_set_sleep_state(tag_t entity, logical asleep) { SetState(entity, kAsleep, asleep); }

void RM_set_and_propagate_sleep_state(tag_t entity, logical asleep) {
  std::vector<tag_t> stack{entity};
  std::vector<tag_t> done;
  while (!stack.empty()) {
    tag_t t = stack.back();
    stack.pop_back();
    if (std::find(done.begin(), done.end(), t) != done.end() || !Entity(t)) continue;
    done.push_back(t);
    SetState(t, kAsleep, asleep);
    int n = 0;
    OM_object_t** users = nullptr;
    OM_ask_referencing_top_objects(Entity(t), RM_entityClassId, &n, &users);
    for (int i = 0; i < n; ++i) stack.push_back(users[i]->GetTag());
    SM_free(users);
  }
}

logical RM_ask_condemned_state(tag_t entity) { return HasState(entity, kCondemned); }
void RM_condemn_entity(tag_t entity) {
  if (!Entity(entity)) return;
  SetState(entity, kCondemned, true);
  LogCondemned(entity);
}
void RM_condemn_entity_quick(tag_t entity) {
  if (entity) RM_condemn_entity(entity);
}
void RM_uncondemn_entity(tag_t entity) { SetState(entity, kCondemned, false); }
int RM_ask_got_dumb_state(tag_t entity) { return HasState(entity, kDumb) ? 1 : 0; }
void RM_set_got_dumb_state(tag_t entity, logical dumb) { SetState(entity, kDumb, dumb); }
int RM_ask_out_of_date_state(tag_t entity) { return HasState(entity, kOutOfDate) ? 1 : 0; }
void RM_set_out_of_date_state(tag_t entity, logical out_of_date) { SetState(entity, kOutOfDate, out_of_date); }
void RM_set_promoted_state(tag_t entity, logical promoted) { SetState(entity, kPromoted, promoted); }
void RM_set_transient_state(tag_t entity, logical transient) { SetState(entity, kTransient, transient); }

int RM_replace_object_data(tag_t old_entity, tag_t new_entity) {
  RM_entity* a = Entity(old_entity);
  RM_entity* b = Entity(new_entity);
  if (!a || !b || a == b) return RM_ERR_not_entity;
  const tag_t replaced = a->kernelTag;
  const bool retyped = a->type != b->type;
  OM_set_int(a, RM_entity::typeAttId, b->type);
  OM_set_int(a, RM_entity::subtypeAttId, b->subtype);
  if (retyped)
    if (PART_part* part = PartOfFile(OM_ask_file_of_object(a))) EntitiesOf(part).Retyped(a);
  std::vector<double> data = ReadData(b);
  WriteData(a, data.data(), static_cast<int>(data.size()));
  OM_set_tag(a, RM_entity::kernelTagAttId, b->kernelTag);
  // A spline entity owns its kernel curve: the old entity's goes (kernel
  // marks restore it on undo), the new one's passes to the old entity, so
  // deleting the new entity leaves it. What the old entity owned is the
  // kernel's word, not the type a damaged file may have changed: a curve
  // goes, a body, face or edge of a solid entity stays.
  if (b->type == RM_type_spline) OM_set_tag(b, RM_entity::kernelTagAttId, 0);
  if (replaced != 0 && replaced != a->kernelTag) {
    int kernel = static_cast<int>(replaced);
    int cls = 0;
    if (VX_ENTITY_ask_class(kernel, &cls) == 0 && cls >= VX_CLASS_line && cls < VX_CLASS_plane)
      VX_ENTITY_delete(1, &kernel);
  }
  auto* da = Displayable(old_entity);
  auto* db = Displayable(new_entity);
  if (da && db) {
    // The old entity's own parameters go with the data they described.
    OM::Object* parms = db->soParms ? OM_deep_copy_object(db->soParms, da) : nullptr;
    OM::Object* former = da->soParms;
    OM_set_pointer(da, RM_displayable_entity::soParmsAttId, parms);
    if (former && former != parms) OM_delete_object(former);
  }
  UPDATE_unlog_entity(new_entity, false);
  UPDATE_log_entity_to_delete(new_entity);
  UPDATE_log_entity_changed(old_entity);
  NotifyModified(old_entity, RM_entity_modified_data);
  return 0;
}

logical RM_has_tombstone_refs(tag_t) { return false; }

int RM_ask_display_data(tag_t entity, int count, const int* items, int* values) {
  RM_displayable_entity* e = Displayable(entity);
  if (!e) return RM_ERR_not_entity;
  for (int i = 0; i < count; ++i) {
    switch (items[i]) {
      case 1: values[i] = e->color; break;
      case 2: values[i] = e->font; break;
      case 3: values[i] = e->width; break;
      case 4: values[i] = e->layer; break;
      default: values[i] = 0; break;
    }
  }
  return 0;
}

void RM_set_creation_display_data_from_table_entry(tag_t entity, int object_type, int subtype, int reserved) {
  int color = 0, font = 0, width = 0;
  ES_ask_creation_display_data(PART_ask_part_of_object(entity), object_type, subtype, reserved, &color, &font,
                               &width);
  ES_change_color_font_width(entity, color, font, width);
}

tag_t RM_cycle_entities_by_type(tag_t part, int type) { return RM_next_entity_of_type(part, type, 0); }

tag_t RM_next_entity_of_type(tag_t partTag, int type, tag_t entity) {
  PART_part* part = Live<PART_part>(partTag);
  if (!part) return 0;
  EntityIndex& index = EntitiesOf(part);
  return index.Refresh(part) ? index.Next(type, entity) : 0;
}

void RM_register_entity_modified_fn(RM_entity_modified_fn_t function, void* data) {
  if (!function) return;
  Listeners().push_back(std::make_unique<Listener>(Listener{function, data}));
  CALLBACK_add_function(CALLBACK_add_reason(RM_REASON_ENTITY_MODIFIED), CallListener, Listeners().back().get());
}

}  // extern "C"
