// The object classes' own operations, creation, deletion, deep copy, owner
// and tag queries.

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "om_internal.h"

namespace Vorn {
namespace OM {

bool TagWasIssued(tag_t tag);
tag_t TombstoneTag();

// ---- Object ----

Object::Object(int, void* context) : m_record(static_cast<ObjectRecord*>(context)) {}

Object::~Object() = default;

unsigned int Object::GetOmFlags() const {
  const ObjectRecord* rec = m_record;
  if (!rec) return ObjectFlagLogged;
  unsigned flags = 0;
  if (rec->tag) flags |= ObjectFlagTagged;
  if (rec->dead()) flags |= ObjectFlagDeleted;
  if (IsLogged(rec->journal)) flags |= ObjectFlagLogged;
  return flags;
}

int Object::GetClassId() const { return m_record ? m_record->cls->id : 0; }

tag_t Object::GetTag() const { return m_record ? m_record->tag : 0; }

// ---- MethodicObject defaults: the base's part of every wrapped operation ----

namespace {

template <class F>
void ForOwned(Object* object, F f) {
  ObjectRecord* rec = ObjectRecord::of(object);
  if (!rec) return;
  std::vector<ObjectRecord*> subs = OwnedSubObjects(rec);
  for (ObjectRecord* sub : subs)
    if (MethodicObject* m = AsMethodic(sub)) f(m);
}

}  // namespace

void MethodicObject::get_navigator_substructure(Object*) {}
void MethodicObject::fixup_xfered_object(MethodicObject*, OM_xfer_data_s*) {}
void MethodicObject::init_xfered_object(MethodicObject*, OM_xfer_data_s*) {}
void MethodicObject::check_validity(OM_check_control_s*) {}
void MethodicObject::traverse_on_xfer(MethodicObject*, AttributeId, MethodicObject*, TRAV_data_s*, OM_xfer_data_s*,
                                      logical*) {}
void MethodicObject::on_reference_deleted(MethodicObject*, const AttributeId&, MethodicObject*,
                                          OM_deleted_ref_action_t* action) {
  if (action) *action = OM_deleted_ref_action_clear;
}
void MethodicObject::notify_on_update(MethodicObject*, AttributeId, MethodicObject*, ChangedFlags, logical*) {}
void MethodicObject::allow_delete(MethodicObject*, AttributeId, MethodicObject*, logical* allowed) {
  if (allowed) *allowed = true;
}
void MethodicObject::ask_more_dependents(ChangedFlags, DependentFunction, void*) {}
void MethodicObject::cascade_post_load() {
  ForOwned(this, [](MethodicObject* m) { m->cascade_post_load(); });
}
void MethodicObject::cascade_disconnect() {
  ForOwned(this, [](MethodicObject* m) { m->cascade_disconnect(); });
}
void MethodicObject::prepare_for_xfer(TRAV_data_s*, OM_xfer_data_s*, TRAV_result_e*) {}
logical MethodicObject::can_replace_references(Object*, AttributeId) { return false; }

void MethodicObject::cascade_destroy() {
  ObjectRecord* rec = ObjectRecord::of(this);
  if (!rec || rec->dead()) return;
  if (rec->state & RecordBeingDeleted) {
    Store::DestroyContents(rec);
    return;
  }
  // Called directly (destroy()): the same deletion, without running the hooks again.
  rec->state |= RecordBeingDeleted;
  LogRecord(rec);
  Store::DestroyContents(rec);
  Store::FinishDelete(rec);
  Store::FlushFrees();
}

// ---- creation ----

Object* ObjectFactory::CreateObject(int classId, int, void*) {
  ClassInfo* cls = FindClass(classId);
  if (!cls) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class id %d is not registered", classId);
  return Store::Create(cls, true);
}

Object* TagToObject(tag_t tag, int classId, const char* className) {
  const char* expected = className ? className : "(unnamed class)";
  if (!tag) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "null tag where an object of class %s is expected", expected);
  ObjectRecord* rec = Store::RecordOfTag(tag);
  if (!rec || rec->dead()) {
    if (TagWasIssued(tag))
      OM_RAISE(FOUNDRY_ERR_DELETED_TAG, "tag %u (expected class %s) has been deleted", tag, expected);
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "tag %u is not an object tag (expected class %s)", tag, expected);
  }
  ClassInfo* want = FindClass(classId);
  if (!want) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class %s is not registered", expected);
  if (!ClassDerives(rec->cls, want))
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "tag %u is an object of class %s, not of class %s", tag,
             rec->cls->name.c_str(), expected);
  return rec->object;
}

namespace {

// ---- deep copy ----

void CopyTree(ObjectRecord* src, std::unordered_map<ObjectRecord*, ObjectRecord*>& map,
              std::vector<ObjectRecord*>& order) {
  Object* copy = Store::Create(src->cls, false);
  map[src] = ObjectRecord::of(copy);
  order.push_back(src);
  for (const AttrInfo* a : AllAttributes(src->cls)) {
    if (!a->owned || a->isHolder) continue;
    ElementRange e = Elements(src, a);
    for (int i = 0; i < e.count; ++i) {
      ObjectRecord* sub = TargetOfValue(a, e.data + static_cast<size_t>(i) * e.elemSize);
      if (sub && !sub->dead() && sub->owner == src && !map.count(sub)) CopyTree(sub, map, order);
    }
  }
}

void CopyValues(ObjectRecord* src, ObjectRecord* dst, const std::unordered_map<ObjectRecord*, ObjectRecord*>& map) {
  for (const AttrInfo* a : AllAttributes(src->cls)) {
    if (a->isHolder) continue;
    Slot from = ResolveSlot(src, a, false);
    if (!from.addr) continue;  // absent optional value
    Slot to = ResolveSlot(dst, a, true);
    ElementRange e = Elements(src, a);
    if (a->variable) {
      VariableObject* v = SlotStorage(to, e.count > 0);
      if (!v) continue;
      ResizeStorage(v, e.count);
    }
    ElementRange d = Elements(dst, a);
    if (a->type == AttTypePointer || a->type == AttTypeTag) {
      for (int i = 0; i < e.count; ++i) {
        const unsigned char* se = e.data + static_cast<size_t>(i) * e.elemSize;
        unsigned char* de = d.data + static_cast<size_t>(i) * d.elemSize;
        ObjectRecord* target = TargetOfValue(a, se);
        auto it = target ? map.find(target) : map.end();
        if (a->type == AttTypeTag) {
          tag_t t;
          std::memcpy(&t, se, sizeof t);
          if (it != map.end()) t = it->second->tag;
          PutTag(dst, a, d.store, de, t);
        } else {
          Object* p;
          std::memcpy(&p, se, sizeof p);
          if (it != map.end()) p = it->second->object;
          else if (a->owned) p = nullptr;  // a sub-object owned elsewhere is not this copy's
          PutPointer(dst, a, d.store, de, p);
        }
      }
    } else if (e.count) {
      if (d.store) LogStorage(d.store);
      else LogRecord(dst);
      std::memcpy(d.data, e.data, static_cast<size_t>(e.count) * e.elemSize);
    }
  }
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

OM_object_t* OM_create_object(int classId) { return ObjectFactory::CreateObject(classId, 1, nullptr); }

void OM_delete_object(OM_object_t* object) {
  if (!object) return;
  ObjectRecord* rec = Store::RecordOfPointer(object);
  if (!rec) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%p is not an object of the object manager", (void*)object);
  Store::Delete(rec);
}

void OM_delete_referenced_object(OM_object_t* object, AttributeId attribute) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, 1u << AttTypePointer, "OM_delete_referenced_object");
  std::vector<ObjectRecord*> targets;
  ElementRange e = Elements(rec, att);
  for (int i = 0; i < e.count; ++i)
    if (ObjectRecord* t = TargetOfValue(att, e.data + static_cast<size_t>(i) * e.elemSize))
      if (!t->dead() && t != rec) targets.push_back(t);
  for (ObjectRecord* t : targets) Store::Delete(t);
  e = Elements(rec, att);
  for (int i = 0; i < e.count; ++i) PutPointer(rec, att, e.store, e.data + static_cast<size_t>(i) * e.elemSize, nullptr);
  if (att->variable && e.store) ResizeStorage(e.store, 0);
}

OM_object_t* OM_deep_copy_object(OM_object_t* object, OM_object_t* owner) {
  ObjectRecord* src = Store::RecordOfLive(object);
  ObjectRecord* ownerRec = owner ? Store::RecordOfLive(owner) : nullptr;
  std::unordered_map<ObjectRecord*, ObjectRecord*> map;
  std::vector<ObjectRecord*> order;
  CopyTree(src, map, order);
  for (ObjectRecord* s : order) CopyValues(s, map[s], map);
  ObjectRecord* copy = map[src];
  if (ownerRec) {
    if (copy->cls->isSubObject()) {
      Store::SetOwner(copy, ownerRec, 0);  // the owner's attribute is set by the caller
    } else {
      ObjectRecord* top = ownerRec;
      while (top->owner) top = top->owner;
      if (top->file && copy->file != top->file) FileJoin(copy, top->file);
    }
  }
  return copy->object;
}

int OM_ask_object_class(const OM_object_t* object) { return RecordForRead(object)->cls->id; }

tag_t OM_ask_object_tag(const OM_object_t* object) { return object ? RecordForRead(object)->tag : 0; }

OM_object_t* OM_ask_owner(const OM_object_t* object) {
  ObjectRecord* rec = RecordForRead(object);
  return rec->owner ? rec->owner->object : nullptr;
}

OM_object_t* OM_ask_top_object(OM_object_t* object) {
  ObjectRecord* rec = RecordForRead(object);
  while (rec->owner) rec = rec->owner;
  return rec->object;
}

logical OM_is_an_owner(const OM_object_t* owner, const OM_object_t* object) {
  if (!owner || !object) return false;
  ObjectRecord* o = Store::RecordOfPointer(owner);
  ObjectRecord* rec = Store::RecordOfPointer(object);
  if (!o || !rec) return false;
  for (ObjectRecord* up = rec->owner; up; up = up->owner)
    if (up == o) return true;
  return false;
}

logical OM_valid_pointer(const void* pointer) {
  ObjectRecord* rec = Store::RecordOfPointer(pointer);
  return rec && !rec->dead();
}

OM_object_t* TAG_ask_pointer_of_tag(tag_t tag) {
  ObjectRecord* rec = Store::RecordOfTag(tag);
  return rec && !rec->dead() ? rec->object : nullptr;
}

logical TAG_allocated_tag(tag_t tag) { return TagWasIssued(tag); }

OM_object_t* TAG_ask_pointer_of_tag_checked(tag_t tag) { return TAG_ask_pointer_of_tag(tag); }

OM_object_t* TAG_ask_pointer_of_tag_of_class(tag_t tag, int classId) {
  if (!classId) return nullptr;
  ObjectRecord* rec = Store::RecordOfTag(tag);
  if (!rec || rec->dead()) return nullptr;
  // The class itself needs no walk of its bases.
  const ClassInfo* cls = rec->cls;
  if (cls && cls->id == classId) return cls->alive ? rec->object : nullptr;
  return IsClassOf(rec->cls, classId) ? rec->object : nullptr;
}

logical TAG_ask_tag_loaded(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; }

tag_t OM_ask_tombstone_tag(void) { return TombstoneTag(); }

logical OM_is_stub(const OM_object_t*) { return false; }

const char* OM_ask_debug_object_name(const OM_object_t* object) {
  static std::string names[8];
  static int next = 0;
  std::string& name = names[next++ % 8];
  ObjectRecord* rec = Store::RecordOfPointer(object);
  char address[32];
  std::snprintf(address, sizeof address, "&%p", static_cast<const void*>(object));
  name.assign(rec ? rec->cls->name : std::string("(not an object)")).append(address);
  return name.c_str();
}

void OM_check_ptr_class(const void* pointer, int classId, const char* source) {
  ClassInfo* want = FindClass(classId);
  const char* expected = want ? want->name.c_str() : "(unregistered class)";
  const char* where = source ? source : "";
  ObjectRecord* rec = Store::RecordOfPointer(pointer);
  if (!rec) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%s: %p is not an object of class %s", where, pointer, expected);
  if (rec->dead()) OM_RAISE(FOUNDRY_ERR_DELETED_TAG, "%s: object of class %s has been deleted", where, expected);
  if (!want || !ClassDerives(rec->cls, want))
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%s: object of class %s is not of class %s", where, rec->cls->name.c_str(),
             expected);
}

void OM_check_tag_class(tag_t tag, int classId, const char* source) {
  ClassInfo* want = FindClass(classId);
  const char* expected = want ? want->name.c_str() : "(unregistered class)";
  const char* where = source ? source : "";
  ObjectRecord* rec = Store::RecordOfTag(tag);
  if (!rec || rec->dead()) {
    if (TagWasIssued(tag)) OM_RAISE(FOUNDRY_ERR_DELETED_TAG, "%s: tag %u (class %s) has been deleted", where, tag, expected);
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%s: tag %u is not an object of class %s", where, tag, expected);
  }
  OM_check_ptr_class(rec->object, classId, source);
}

int OM_ask_live_object_count(void) {
  int n = 0;
  for (ObjectRecord* rec : Store::AllRecords()) n += !rec->dead();
  return n;
}

int OM_ask_live_transient_object_count(void) {
  int n = 0;
  for (ObjectRecord* rec : Store::AllRecords()) n += !rec->dead() && rec->cls->isTransient();
  return n;
}

}  // extern "C"
