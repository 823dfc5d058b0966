// Attribute access: checks, member addresses (optional values included),
// logged scalar writes, strings and reference writes.

#include <cstring>

#include "foundry/services.h"
#include "om_internal.h"
#include "opt_holder.h"

namespace Vorn {
namespace OM {

namespace {

const char* TypeName(unsigned type) {
  switch (type) {
    case AttTypeLogical: return "logical";
    case AttTypeShort: return "short";
    case AttTypeInt: return "int";
    case AttTypePointer: return "pointer";
    case AttTypeDouble: return "double";
    case AttTypeByte: return "byte";
    case AttTypeTag: return "tag";
    case AttTypeString: return "string";
    case AttTypeRawPointer: return "raw pointer";
    case AttTypeText: return "text";
    case AttTypeKernelTag: return "kernel tag";
    default: return "unknown";
  }
}

ClassInfo* OptHolderClass() { return FindClass(OptAttValueClassId); }

}  // namespace

ObjectRecord* RecordForRead(const Object* object) {
  if (!object) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "null object");
  ObjectRecord* rec = MACH__checking_level > 0 ? Store::RecordOfPointer(object) : ObjectRecord::of(object);
  if (!rec || rec->object != object)
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%p is not an object of the object manager", (const void*)object);
  return rec;
}

const AttrInfo* CheckedAttr(ObjectRecord* rec, AttributeId attribute, unsigned typeBits, const char* what) {
  const AttrInfo* a = FindAttr(attribute.Value());
  if (!a)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute id %d is not registered (object of class %s)", what,
             attribute.Value(), rec->cls->name.c_str());
  if (a->owner != rec->cls && !ClassDerives(rec->cls, a->owner))
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute %s of class %s does not belong to class %s", what,
             a->name.c_str(), a->owner->name.c_str(), rec->cls->name.c_str());
  if (typeBits && !(typeBits & (1u << a->type)))
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute %s of class %s is of type %s", what, a->name.c_str(),
             a->owner->name.c_str(), TypeName(a->type));
  return a;
}

Slot ResolveSlot(ObjectRecord* rec, const AttrInfo* att, bool create) {
  Slot slot;
  slot.att = att;
  slot.rec = rec;
  if (!att->optional) {
    slot.addr = rec->bytes() + att->memberPosition;
    return slot;
  }
  const AttrInfo* h = HolderAttr(rec->cls);
  if (!h)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "class %s has optional attribute %s but no om_opt_att_values holder",
             rec->cls->name.c_str(), att->name.c_str());
  unsigned char* holderAt = rec->bytes() + h->memberPosition;
  Object* holderObject;
  std::memcpy(&holderObject, holderAt, sizeof holderObject);
  if (!holderObject) {
    if (!create) return slot;
    holderObject = Store::Create(OptHolderClass(), false);
    PutPointer(rec, h, nullptr, holderAt, holderObject);
  }
  OptHolder* holder = static_cast<OptHolder*>(holderObject);
  ObjectRecord* hrec = ObjectRecord::of(holder);
  if (!holder->cells) {
    if (!create) return slot;
    LogRecord(hrec);
    VariableObject* cells = NewStorage(hrec, nullptr);
    VlaAccess::elementSize(cells) = sizeof(OptCell);
    holder->cells = cells;
  }
  VariableObject* cells = holder->cells;
  int n = StorageLength(cells);
  for (int i = 0; i < n; ++i) {
    OptCell cell;
    std::memcpy(&cell, VlaAccess::data(cells) + static_cast<size_t>(i) * sizeof(OptCell), sizeof cell);
    if (cell.attId == att->id) {
      slot.cell = cell.value;
      slot.addr = VlaAccess::data(cell.value);
      return slot;
    }
  }
  if (!create) return slot;
  VariableObject* value = NewStorage(hrec, nullptr);
  VlaAccess::elementSize(value) = att->memberSize;
  ResizeStorage(value, 1);
  OptCell cell{att->id, 0, value};
  ResizeStorage(cells, n + 1);
  std::memcpy(VlaAccess::data(cells) + static_cast<size_t>(n) * sizeof(OptCell), &cell, sizeof cell);
  slot.cell = value;
  slot.addr = VlaAccess::data(value);
  return slot;
}

void LogSlot(const Slot& slot) {
  if (slot.cell) LogStorage(slot.cell);
  else LogRecord(slot.rec);
}

ElementRange Elements(ObjectRecord* rec, const AttrInfo* att) {
  ElementRange e;
  e.elemSize = att->elemSize;
  Slot slot = ResolveSlot(rec, att, false);
  if (!slot.addr) return e;
  if (att->variable) {
    VariableObject* v;
    std::memcpy(&v, slot.addr, sizeof v);
    if (!v) return e;
    e.data = VlaAccess::data(v);
    e.count = StorageLength(v);
    e.store = v;
    return e;
  }
  e.data = slot.addr;
  e.count = static_cast<int>(att->fixedCount);
  e.store = slot.cell;
  return e;
}

ObjectRecord* TargetOfValue(const AttrInfo* att, const unsigned char* elem) {
  if (att->type == AttTypeTag) {
    tag_t t;
    std::memcpy(&t, elem, sizeof t);
    return Store::RecordOfTag(t);
  }
  if (att->type == AttTypePointer) {
    Object* p;
    std::memcpy(&p, elem, sizeof p);
    return Store::RecordOfPointer(p);
  }
  return nullptr;
}

std::vector<ObjectRecord*> OwnedSubObjects(ObjectRecord* rec) {
  std::vector<ObjectRecord*> subs;
  for (const AttrInfo* a : AllAttributes(rec->cls)) {
    if (!a->owned) continue;
    ElementRange e = Elements(rec, a);
    for (int i = 0; i < e.count; ++i) {
      ObjectRecord* sub = TargetOfValue(a, e.data + static_cast<size_t>(i) * e.elemSize);
      if (sub && !sub->dead() && sub->owner == rec) subs.push_back(sub);
    }
  }
  return subs;
}

void CheckPointerValue(ObjectRecord* rec, const AttrInfo* att, const Object* value) {
  if (!value) return;
  ObjectRecord* v = Store::RecordOfPointer(value);
  if (!v || v->dead())
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "attribute %s of class %s: value is not a live object", att->name.c_str(),
             rec->cls->name.c_str());
  if (!att->owned) return;
  if (v->owner && v->owner != rec)
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "attribute %s of class %s: object of class %s is owned by another object",
             att->name.c_str(), rec->cls->name.c_str(), v->cls->name.c_str());
  for (ObjectRecord* up = rec; up; up = up->owner)
    if (up == v)
      OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "attribute %s of class %s: an object cannot own its own owner",
               att->name.c_str(), rec->cls->name.c_str());
}

namespace {

bool StillHeld(ObjectRecord* rec, const AttrInfo* att, ObjectRecord* sub) {
  if (!att->variable && att->fixedCount <= 1) return false;
  ElementRange e = Elements(rec, att);
  for (int i = 0; i < e.count; ++i)
    if (TargetOfValue(att, e.data + static_cast<size_t>(i) * e.elemSize) == sub) return true;
  return false;
}

}  // namespace

void PutPointer(ObjectRecord* rec, const AttrInfo* att, VariableObject* store, unsigned char* elem, Object* value) {
  Object* old;
  std::memcpy(&old, elem, sizeof old);
  if (old == value) return;
  if (store) LogStorage(store);
  LogRecord(rec);  // owner links ride on the record's snapshot; its references are saved apart
  std::memcpy(elem, &value, sizeof value);
  if (att->owned) {
    // The old sub-object stays owned while another element still holds it.
    ObjectRecord* o = Store::RecordOfPointer(old);
    if (o && o->owner == rec && o->ownerAtt == att->id && !StillHeld(rec, att, o)) Store::SetOwner(o, nullptr, 0);
    if (ObjectRecord* n = Store::RecordOfPointer(value)) Store::SetOwner(n, rec, att->id);
  } else if (att->reference) {
    ObjectRecord* o = Store::RecordOfPointer(old);
    ObjectRecord* n = Store::RecordOfPointer(value);
    if (o || n) LogRefs(rec);
    if (o) RefRemove(rec, o, att->id, 1);
    if (n) RefAdd(rec, n, att->id, 1);
  }
}

void PutTag(ObjectRecord* rec, const AttrInfo* att, VariableObject* store, unsigned char* elem, tag_t value) {
  tag_t old;
  std::memcpy(&old, elem, sizeof old);
  if (old == value) return;
  if (store) LogStorage(store);
  LogRecord(rec);
  std::memcpy(elem, &value, sizeof value);
  if (att->type == AttTypeTag) {
    ObjectRecord* o = Store::RecordOfTag(old);
    ObjectRecord* n = Store::RecordOfTag(value);
    if (o || n) LogRefs(rec);
    if (o) RefRemove(rec, o, att->id, 1);
    if (n) RefAdd(rec, n, att->id, 1);
  }
}

namespace {

// Member bytes of a single (not array) attribute; null for an absent optional value.
Slot ScalarSlot(ObjectRecord* rec, AttributeId attribute, unsigned typeBits, const char* what, bool create) {
  const AttrInfo* att = CheckedAttr(rec, attribute, typeBits, what);
  if (att->variable || att->fixedCount != 1)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute %s of class %s is an array", what, att->name.c_str(),
             att->owner->name.c_str());
  return ResolveSlot(rec, att, create);
}

template <class T>
T Read(const OM_object_t* object, AttributeId attribute, unsigned typeBits, const char* what) {
  ObjectRecord* rec = RecordForRead(object);
  Slot s = ScalarSlot(rec, attribute, typeBits, what, false);
  if (!s.addr) return T{};
  T value;
  std::memcpy(&value, s.addr, sizeof value);
  return value;
}

template <class T>
void Write(OM_object_t* object, AttributeId attribute, unsigned typeBits, const char* what, T value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s = ScalarSlot(rec, attribute, typeBits, what, true);
  LogSlot(s);
  std::memcpy(s.addr, &value, sizeof value);
}

long ReadIntLike(const AttrInfo* att, const unsigned char* at) {
  switch (att->type) {
    case AttTypeShort: { short v; std::memcpy(&v, at, sizeof v); return v; }
    case AttTypeByte: return *at;
    case AttTypeLogical: { logical v; std::memcpy(&v, at, sizeof v); return v ? 1 : 0; }
    default: { int v; std::memcpy(&v, at, sizeof v); return v; }
  }
}

}  // namespace

void SetReferencedObject(Object* object, AttributeId attribute, tag_t value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s = ScalarSlot(rec, attribute, Bit(AttTypeTag) | Bit(AttTypeKernelTag), "SetReferencedObject", true);
  PutTag(rec, s.att, s.cell, s.addr, value);
}

void SetReferencedObject(Object* object, AttributeId attribute, Object* value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s = ScalarSlot(rec, attribute, Bit(AttTypePointer), "SetReferencedObject", true);
  CheckPointerValue(rec, s.att, value);
  PutPointer(rec, s.att, s.cell, s.addr, value);
}

namespace {

// Fixed-array element write through the reference setters.
unsigned char* FixedElement(ObjectRecord* rec, AttributeId attribute, int index, unsigned typeBits, Slot* slot) {
  const AttrInfo* att = CheckedAttr(rec, attribute, typeBits, "SetReferencedObject");
  if (att->variable)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "SetReferencedObject: attribute %s of class %s is a variable array",
             att->name.c_str(), att->owner->name.c_str());
  if (index < 0 || static_cast<unsigned>(index) >= att->fixedCount)
    ThrowIndexOutOfRange(index, 0, static_cast<long>(att->fixedCount));
  *slot = ResolveSlot(rec, att, true);
  return slot->addr + static_cast<size_t>(index) * att->elemSize;
}

}  // namespace

void SetReferencedObject(Object* object, AttributeId attribute, int index, tag_t value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s;
  unsigned char* elem = FixedElement(rec, attribute, index, Bit(AttTypeTag) | Bit(AttTypeKernelTag), &s);
  PutTag(rec, s.att, s.cell, elem, value);
}

void SetReferencedObject(Object* object, AttributeId attribute, int index, Object* value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s;
  unsigned char* elem = FixedElement(rec, attribute, index, Bit(AttTypePointer), &s);
  CheckPointerValue(rec, s.att, value);
  PutPointer(rec, s.att, s.cell, elem, value);
}

void SetReferencedSubObject(Object* object, AttributeId attribute, Object* value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  Slot s = ScalarSlot(rec, attribute, Bit(AttTypePointer), "SetReferencedSubObject", true);
  if (!s.att->owned)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "SetReferencedSubObject: attribute %s of class %s is not owned",
             s.att->name.c_str(), s.att->owner->name.c_str());
  CheckPointerValue(rec, s.att, value);
  PutPointer(rec, s.att, s.cell, s.addr, value);
}

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

int OM_ask_int(const OM_object_t* object, AttributeId attribute) {
  ObjectRecord* rec = RecordForRead(object);
  Slot s = ScalarSlot(rec, attribute, Bit(AttTypeInt) | Bit(AttTypeShort) | Bit(AttTypeByte), "OM_ask_int", false);
  return s.addr ? static_cast<int>(ReadIntLike(s.att, s.addr)) : 0;
}
void OM_set_int(OM_object_t* object, AttributeId attribute, int value) {
  Write<int>(object, attribute, Bit(AttTypeInt), "OM_set_int", value);
}
double OM_ask_real(const OM_object_t* object, AttributeId attribute) {
  return Read<double>(object, attribute, Bit(AttTypeDouble), "OM_ask_real");
}
void OM_set_real(OM_object_t* object, AttributeId attribute, double value) {
  Write<double>(object, attribute, Bit(AttTypeDouble), "OM_set_real", value);
}
logical OM_ask_logical(const OM_object_t* object, AttributeId attribute) {
  return Read<logical>(object, attribute, Bit(AttTypeLogical), "OM_ask_logical");
}
void OM_set_logical(OM_object_t* object, AttributeId attribute, logical value) {
  Write<logical>(object, attribute, Bit(AttTypeLogical), "OM_set_logical", value);
}
short OM_ask_short(const OM_object_t* object, AttributeId attribute) {
  return Read<short>(object, attribute, Bit(AttTypeShort), "OM_ask_short");
}
void OM_set_short(OM_object_t* object, AttributeId attribute, short value) {
  Write<short>(object, attribute, Bit(AttTypeShort), "OM_set_short", value);
}
unsigned char OM_ask_byte(const OM_object_t* object, AttributeId attribute) {
  return Read<unsigned char>(object, attribute, Bit(AttTypeByte), "OM_ask_byte");
}
void OM_set_byte(OM_object_t* object, AttributeId attribute, unsigned char value) {
  Write<unsigned char>(object, attribute, Bit(AttTypeByte), "OM_set_byte", value);
}
tag_t OM_ask_tag(const OM_object_t* object, AttributeId attribute) {
  return Read<tag_t>(object, attribute, Bit(AttTypeTag) | Bit(AttTypeKernelTag), "OM_ask_tag");
}
void OM_set_tag(OM_object_t* object, AttributeId attribute, tag_t value) {
  SetReferencedObject(object, attribute, value);
}
OM_object_t* OM_ask_pointer(const OM_object_t* object, AttributeId attribute) {
  return Read<OM_object_t*>(object, attribute, Bit(AttTypePointer), "OM_ask_pointer");
}
void OM_set_pointer(OM_object_t* object, AttributeId attribute, OM_object_t* value) {
  SetReferencedObject(object, attribute, value);
}

const char* OM_ask_string(const OM_object_t* object, AttributeId attribute) {
  ObjectRecord* rec = RecordForRead(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, Bit(AttTypeString) | Bit(AttTypeText), "OM_ask_string");
  Slot s = ResolveSlot(rec, att, false);
  if (!s.addr) return nullptr;
  VariableObject* v;
  std::memcpy(&v, s.addr, sizeof v);
  if (!v || StorageLength(v) == 0) return nullptr;
  return reinterpret_cast<const char*>(VlaAccess::data(v));
}

void OM_set_string(OM_object_t* object, AttributeId attribute, const char* value) {
  ObjectRecord* rec = Store::RecordOfLive(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, Bit(AttTypeString) | Bit(AttTypeText), "OM_set_string");
  Slot s = ResolveSlot(rec, att, true);
  VariableObject* v = SlotStorage(s, value != nullptr);
  if (!v) return;  // null onto no storage: already null
  size_t n = value ? std::strlen(value) + 1 : 0;
  if (n > 0x7FFFFFFF) OM_RAISE(FOUNDRY_ERR_INDEX_RANGE, "OM_set_string: text too long");
  std::string copy = value ? std::string(value) : std::string();  // the value may live in this storage
  LogStorage(v);
  ResizeStorage(v, static_cast<int>(n));
  if (n) std::memcpy(VlaAccess::data(v), copy.c_str(), n);
}

}  // extern "C"
