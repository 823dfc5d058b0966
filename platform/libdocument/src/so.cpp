// Smart objects: displayable entities with an owned definition whose class
// registers how to evaluate, transform and ask parents.

#include <map>

#include "document/so.h"

#include "foundry/containers.h"
#include "document/update.h"
#include "entity.h"
#include "foundry/memory.h"
#include "internal.h"

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

constexpr int kInternal = 0x1;
constexpr int kVisibilityShift = 8;

std::map<int, SO_class_methods_t>& Methods() {
  static std::map<int, SO_class_methods_t> methods;
  return methods;
}

std::map<int, SO_replace_parent_fn_t>& Replacers() {
  static std::map<int, SO_replace_parent_fn_t> replacers;
  return replacers;
}

const SO_class_methods_t* MethodsOf(const OM::Object* parms) {
  if (!parms) return nullptr;
  for (int c = parms->GetClassId(); c != 0; c = OM_ask_parent_class(c)) {
    auto it = Methods().find(c);
    if (it != Methods().end()) return &it->second;
  }
  return nullptr;
}

RM_displayable_entity* Smart(tag_t tag) {
  RM_displayable_entity* e = Displayable(tag);
  return e && e->soParms ? e : nullptr;
}

int Evaluate(RM_displayable_entity* e) {
  const SO_class_methods_t* m = MethodsOf(e->soParms);
  int code = m ? m->evaluate(e->GetTag(), e->soParms) : SO_ERR_bad_class;
  if (code != e->soError) OM_set_int(e, RM_displayable_entity::soErrorAttId, code);
  if (code == 0) UPDATE_log_entity_changed(e->GetTag());
  return code;
}

int Transform(tag_t so, const double matrix[16]) {
  RM_displayable_entity* e = Smart(so);
  if (!e) return SO_ERR_not_so;
  const SO_class_methods_t* m = MethodsOf(e->soParms);
  if (!m) return SO_ERR_bad_class;
  if (!m->transform) return 0;
  if (int code = m->transform(so, e->soParms, matrix)) return code;
  return Evaluate(e);
}

}  // namespace

extern "C" {

int SO_register_parms_class(int class_id, const SO_class_methods_t* methods) {
  if (!methods || !methods->evaluate || !OM_ask_class_name(class_id)) return SO_ERR_bad_class;
  Methods()[class_id] = *methods;
  return 0;
}

int SO_create(int type, int subtype, OM_object_t* parms, int update_option, tag_t* so) {
  if (so) *so = 0;
  if (!parms || !MethodsOf(parms)) return SO_ERR_bad_class;
  tag_t t = 0;
  if (int code = NewEntity(0, type, subtype, nullptr, 0, &t)) return code;
  RM_displayable_entity* e = Displayable(t);
  OM_set_pointer(e, RM_displayable_entity::soParmsAttId, parms);
  OM_set_int(e, RM_displayable_entity::soOptionAttId, update_option);
  if (int code = Evaluate(e)) {
    OM_delete_object(e);  // the definition goes with it
    return code;
  }
  if (so) *so = t;
  return 0;
}

logical SO_is_so(tag_t tag) { return Smart(tag) != nullptr; }
logical SO_is_subclass(tag_t tag, int class_id) {
  RM_displayable_entity* e = Smart(tag);
  return e && OM_is_subclass(e->soParms->GetClassId(), class_id);
}
logical SO_IsSoInternal(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  return e && (e->soFlags & kInternal);
}
logical SO_is_an_ip_so(tag_t, logical) { return false; }
void SO_set_internal(tag_t so, logical internal) {
  if (RM_displayable_entity* e = Smart(so))
    OM_set_int(e, RM_displayable_entity::soFlagsAttId, internal ? (e->soFlags | kInternal) : (e->soFlags & ~kInternal));
}

OM_object_t* SO_ask_parms(tag_t so) {
  RM_displayable_entity* e = Displayable(so);
  return e ? e->soParms : nullptr;
}

void SO_set_parms(tag_t so, OM_object_t* parms) {
  RM_displayable_entity* e = Displayable(so);
  if (!e || e->soParms == parms) return;
  OM::Object* old = e->soParms;
  OM_set_pointer(e, RM_displayable_entity::soParmsAttId, parms);
  if (old) OM_delete_object(old);
}

int SO_replace_parms(tag_t old_so, tag_t new_so) {
  RM_displayable_entity* a = Displayable(old_so);
  RM_displayable_entity* b = Smart(new_so);
  if (!a) return RM_ERR_not_entity;
  if (!b) return SO_ERR_not_so;
  if (a == b) return 0;
  SO_set_parms(old_so, OM_deep_copy_object(b->soParms, a));
  OM_set_int(a, RM_displayable_entity::soOptionAttId, b->soOption);
  RM_set_got_dumb_state(old_so, false);
  UPDATE_unlog_entity(new_so, false);
  UPDATE_log_entity_to_delete(new_so);
  UPDATE_log_entity_changed(old_so);
  return 0;
}

int SO_delete_parms(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  if (!e) return SO_ERR_not_so;
  SO_set_parms(so, nullptr);
  RM_set_got_dumb_state(so, true);
  return 0;
}

int SO_ask_parent_tags(tag_t so, int kind, int* count, tag_t** parents) {
  if (count) *count = 0;
  if (parents) *parents = nullptr;
  RM_displayable_entity* e = Smart(so);
  if (!e) return SO_ERR_not_so;
  const SO_class_methods_t* m = MethodsOf(e->soParms);
  if (!m) return SO_ERR_bad_class;
  if (!m->ask_parents) return 0;
  return m->ask_parents(so, e->soParms, kind, count, parents);
}

int SO_ask_parents(tag_t so, int kind, Vorn::OM::Set* parents) {
  int n = 0;
  tag_t* tags = nullptr;
  const int code = SO_ask_parent_tags(so, kind, &n, &tags);
  for (int i = 0; code == 0 && parents && i < n; ++i) OM_insert_into_tag_set(parents, tags[i]);
  SM_free(tags);
  return code;
}

int SO_register_replace_parent(int class_id, SO_replace_parent_fn_t replace) {
  if (class_id == 0 || !replace) return SO_ERR_bad_class;
  Replacers()[class_id] = replace;
  return 0;
}

int SO_replace_parents(tag_t so, tag_t old_parent, tag_t new_parent, int) {
  RM_displayable_entity* e = Smart(so);
  if (!e) return SO_ERR_not_so;
  SO_replace_parent_fn_t replace = nullptr;
  for (int c = e->soParms->GetClassId(); c != 0 && !replace; c = OM_ask_parent_class(c)) {
    auto it = Replacers().find(c);
    if (it != Replacers().end()) replace = it->second;
  }
  if (!replace) return SO_ERR_bad_class;
  if (old_parent == new_parent) return 0;
  if (int code = replace(so, e->soParms, old_parent, new_parent)) return code;
  return Evaluate(e);
}

int SO_ask_parent_status(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  if (!e) return 0;
  const SO_class_methods_t* m = MethodsOf(e->soParms);
  return m && m->ask_parent_status ? m->ask_parent_status(so, e->soParms) : 4;
}

int SO_evaluate(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  return e ? Evaluate(e) : SO_ERR_not_so;
}
int SO_update(tag_t so, logical) { return SO_evaluate(so); }
int SO_transform(tag_t so, const double matrix[16]) { return Transform(so, matrix); }
int SO_transform_forced(tag_t so, const double matrix[16]) { return Transform(so, matrix); }
int SO_ask_update_error_code(tag_t so) {
  RM_displayable_entity* e = Displayable(so);
  return e ? e->soError : 0;
}
int SO_ask_update_error_code_recursively(tag_t so) {
  if (int code = SO_ask_update_error_code(so)) return code;
  int n = 0;
  tag_t* parents = nullptr;
  SO_ask_parent_tags(so, 0, &n, &parents);
  int code = 0;
  for (int i = 0; i < n && code == 0; ++i)
    if (parents[i] != so) code = SO_ask_update_error_code(parents[i]);
  SM_free(parents);
  return code;
}

int SO_ask_update_option(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  return e ? e->soOption : 0;
}
void SO_set_update_option(tag_t so, int option) {
  if (RM_displayable_entity* e = Smart(so)) OM_set_int(e, RM_displayable_entity::soOptionAttId, option);
}
void SO_set_visibility_option(tag_t so, int option) {
  if (RM_displayable_entity* e = Smart(so))
    OM_set_int(e, RM_displayable_entity::soFlagsAttId, (e->soFlags & 0xFF) | (option << kVisibilityShift));
}
int SO_ask_visibility_option(tag_t so) {
  RM_displayable_entity* e = Smart(so);
  return e ? e->soFlags >> kVisibilityShift : 0;
}

}  // extern "C"
