// Storage objects of variable arrays and strings, element access by index,
// and the array functions of the object manager.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

// Implements the storage behind variable arrays and the indexed access to array attributes. The
// exported functions resolve object and attribute through Array, locate the element, and write
// pointers and tags through PutPointer and PutTag, while numbers are copied as bytes. Storage is
// made on first need and grows by half, so appending one at a time gives capacities 4, 6, 9.
// Growing may move the bytes, so element addresses must be taken after a resize. Shrinking changes
// only the length.
void Reserve(VariableObject* v, int length) {
  int& cap = VlaAccess::capacity(v);
  if (length <= cap) return;
  int newCap = std::max(length, cap < 4 ? 4 : cap + cap / 2);
  size_t bytes = static_cast<size_t>(newCap) * VlaAccess::elementSize(v);
  unsigned char* data = static_cast<unsigned char*>(std::realloc(VlaAccess::data(v), bytes ? bytes : 1));
  if (!data) throw std::bad_alloc();
  VlaAccess::data(v) = data;
  cap = newCap;
}

}  // namespace

unsigned StorageElemSize(const AttrInfo* att) { return att->elemSize; }

// A missing storage counts as an empty array.
int StorageLength(const VariableObject* v) { return v ? VlaAccess::length(v) : 0; }

// Makes an empty storage whose class follows the attribute's type. It is entered in the owner's
// list, through which FreeNow later deletes it, so the caller must not.
VariableObject* NewStorage(ObjectRecord* owner, const AttrInfo* att) {
  VariableObject* v;
  if (att && (att->type == AttTypePointer || att->type == AttTypeRawPointer)) v = new PointerVla;
  else if (att && (att->type == AttTypeTag || att->type == AttTypeKernelTag)) v = new TagVla;
  else v = new ValueVla;
  VlaAccess::owner(v) = owner;
  VlaAccess::attribute(v) = att ? att->id : 0;
  // Without an attribute the elements are single bytes.
  VlaAccess::elementSize(v) = att ? att->elemSize : 1;
  owner->storages.push_back(v);
  LogStorageCreation(v);
  return v;
}

// Sets the length and keeps the capacity when shrinking. References held by elements that are cut
// off are not released here, so callers clear them first.
void ResizeStorage(VariableObject* v, int length) {
  if (length < 0) ThrowIndexOutOfRange(length, 0, -1);
  // Logged before the length and the bytes change.
  LogStorage(v);
  int& n = VlaAccess::length(v);
  if (length > n) {
    Reserve(v, length);
    unsigned es = VlaAccess::elementSize(v);
    // Needed even within the old capacity, where bytes from before a shrink may remain. Growing
    // from 2 to 5 elements of 8 bytes clears 24 bytes at offset 16.
    std::memset(VlaAccess::data(v) + static_cast<size_t>(n) * es, 0, static_cast<size_t>(length - n) * es);
  }
  n = length;
}

void FreeStorage(VariableObject* v) { delete v; }

// Reads the storage pointer kept in an attribute's slot. Null means that nothing was stored yet;
// it is answered as null unless create is set.
VariableObject* SlotStorage(const Slot& slot, bool create) {
  VariableObject* v;
  // The slot is a raw byte address, so it is read and written by memcpy, which needs no alignment
  // or matching type.
  std::memcpy(&v, slot.addr, sizeof v);
  if (v || !create) return v;
  // Logged while the slot is still null, before the new pointer goes in.
  LogSlot(slot);
  v = NewStorage(slot.rec, slot.att);
  std::memcpy(slot.addr, &v, sizeof v);
  return v;
}

// ---- storage classes ----

VariableObject::~VariableObject() {
  // Reserve takes these bytes from realloc, so they go back through free.
  std::free(m_data);
  delete m_journal;
}

int VariableObject::Length() const { return m_length; }

void VariableObject::ThrowIndexOutOfRange(long index, long low, long high) {
  // The full name reaches the free function; the bare name would call this member again.
  Vorn::OM::ThrowIndexOutOfRange(index, low, high);
}

// Raises the range error, and callers rely on it not returning. They pass -1 as the high value
// where they give no upper bound.
void ThrowIndexOutOfRange(long index, long low, long high) {
  OM_RAISE(FOUNDRY_ERR_INDEX_RANGE, "index %ld out of range (%ld, %ld)", index, low, high);
}

namespace {

// The record and attribute behind an element write through a storage object.
struct StorageTarget {
  ObjectRecord* rec;
  const AttrInfo* att;
  unsigned char* elem;
};

// Validates a write made through a storage object and finds the element. Raises if the storage has
// no owner or attribute, the owner is dead, or the attribute or type does not match. typeBits
// holds one bit per type allowed.
StorageTarget Target(VariableObject* v, int attId, int index, unsigned typeBits) {
  ObjectRecord* rec = VlaAccess::owner(v);
  const AttrInfo* att = FindAttr(VlaAccess::attribute(v));
  if (!rec || !att) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "storage object without an attribute");
  if (rec->dead()) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "object of class %s has been deleted", rec->cls->name.c_str());
  // Attribute 0 skips this test; SetSubObjectPointerValue passes it because it is given no
  // attribute.
  if (attId && attId != att->id)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "storage of attribute %s of class %s written as another attribute",
             att->name.c_str(), att->owner->name.c_str());
  if (!(typeBits & Bit(att->type)))
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "attribute %s of class %s has another type", att->name.c_str(),
             att->owner->name.c_str());
  // An index equal to the length is refused, so these setters do not append as the exported
  // element functions do.
  if (index < 0 || index >= VlaAccess::length(v)) ThrowIndexOutOfRange(index, 0, -1);
  return {rec, att, VlaAccess::data(v) + static_cast<size_t>(index) * VlaAccess::elementSize(v)};
}

}  // namespace

Object* PointerVla::Value(int index) const {
  if (index < 0 || index >= VlaAccess::length(this)) ThrowIndexOutOfRange(index, 0, -1);
  Object* p;
  std::memcpy(&p, VlaAccess::data(this) + static_cast<size_t>(index) * sizeof p, sizeof p);
  return p;
}

void PointerVla::SetOneWayPointerValue(AttributeId attribute, int index, Object* value) {
  StorageTarget t = Target(this, attribute.Value(), index, Bit(AttTypePointer) | Bit(AttTypeRawPointer));
  // Raw pointers are logged and stored as plain bytes, without the value check and PutPointer used
  // for managed ones.
  if (t.att->type == AttTypeRawPointer) {
    LogStorage(this);
    std::memcpy(t.elem, &value, sizeof value);
    return;
  }
  CheckPointerValue(t.rec, t.att, value);
  PutPointer(t.rec, t.att, this, t.elem, value);
}

void PointerVla::SetTwoWayPointerValue(AttributeId attribute, int index, Object* value) {
  SetOneWayPointerValue(attribute, index, value);
}

void PointerVla::SetSubObjectPointerValue(int index, Object* value) {
  StorageTarget t = Target(this, 0, index, Bit(AttTypePointer));
  // Only an attribute that owns its targets may take a sub-object this way.
  if (!t.att->owned)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "attribute %s of class %s is not owned", t.att->name.c_str(),
             t.att->owner->name.c_str());
  CheckPointerValue(t.rec, t.att, value);
  PutPointer(t.rec, t.att, this, t.elem, value);
}

tag_t TagVla::Value(int index) const {
  if (index < 0 || index >= VlaAccess::length(this)) ThrowIndexOutOfRange(index, 0, -1);
  tag_t t;
  std::memcpy(&t, VlaAccess::data(this) + static_cast<size_t>(index) * sizeof t, sizeof t);
  return t;
}

void TagVla::SetOneWayTagValue(AttributeId attribute, int index, tag_t value) {
  StorageTarget t = Target(this, attribute.Value(), index, Bit(AttTypeTag) | Bit(AttTypeKernelTag));
  PutTag(t.rec, t.att, this, t.elem, value);
}

void TagVla::SetTwoWayTagValue(AttributeId attribute, int index, tag_t value) {
  SetOneWayTagValue(attribute, index, value);
}

// The pointer holds until the storage next grows, since Reserve may move the bytes.
double* ValueVla::Doubles() {
  LogStorage(this);  // callers write through the pointer
  return reinterpret_cast<double*>(VlaAccess::data(this));
}

const double* ValueVla::Doubles() const { return reinterpret_cast<const double*>(VlaAccess::data(this)); }

// ---- array functions ----

namespace {

// An array attribute of a live (write) or readable object.
struct ArrayAccess {
  ObjectRecord* rec;
  const AttrInfo* att;
  Slot slot;
};

// Common entry of the array functions: finds the record, checks the attribute and resolves its
// slot. Writes need a live object and raise otherwise; reads go through RecordForRead. The length
// and removal functions pass 0 as typeBits because they serve arrays of differing element types.
ArrayAccess Array(const OM_object_t* object, AttributeId attribute, unsigned typeBits, const char* what, bool write) {
  ObjectRecord* rec = write ? Store::RecordOfLive(object) : RecordForRead(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, typeBits, what);
  // A single value is refused: an array is variable, has more than one fixed element, or has a
  // count field.
  if (!att->variable && att->fixedCount <= 1 && att->countField == 0)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute %s of class %s is not an array", what, att->name.c_str(),
             att->owner->name.c_str());
  if (att->type == AttTypeString || att->type == AttTypeText)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "%s: attribute %s of class %s is a string", what, att->name.c_str(),
             att->owner->name.c_str());
  return {rec, att, ResolveSlot(rec, att, write)};
}

// Fixed arrays answer their declared count. For variable ones, both a missing slot address and a
// null storage pointer mean 0.
int CurrentLength(const ArrayAccess& a) {
  if (!a.att->variable) return static_cast<int>(a.att->fixedCount);
  if (!a.slot.addr) return 0;
  VariableObject* v;
  std::memcpy(&v, a.slot.addr, sizeof v);
  return StorageLength(v);
}

// Drops what the elements [from, to) hold (references, ownership) before they go.
void ReleaseElements(const ArrayAccess& a, VariableObject* v, int from, int to) {
  // Elements that neither own nor refer to anything, such as numbers, can simply be overwritten or
  // cut off.
  if (!a.att->owned && !a.att->reference) return;
  for (int i = from; i < to; ++i) {
    unsigned char* elem = VlaAccess::data(v) + static_cast<size_t>(i) * a.att->elemSize;
    if (a.att->type == AttTypeTag) PutTag(a.rec, a.att, v, elem, 0);
    else PutPointer(a.rec, a.att, v, elem, nullptr);
  }
}

void SetLength(const ArrayAccess& a, int length) {
  if (!a.att->variable)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "attribute %s of class %s is a fixed array", a.att->name.c_str(),
             a.att->owner->name.c_str());
  if (length < 0) ThrowIndexOutOfRange(length, 0, -1);
  // Storage is created only for a length above 0, so setting an untouched array to 0 allocates
  // nothing.
  VariableObject* v = SlotStorage(a.slot, length > 0);
  if (!v) return;
  int n = StorageLength(v);
  // Must come before the resize, which would leave references of the cut elements registered.
  // Going from 5 to 2 clears elements 2, 3 and 4.
  if (length < n) ReleaseElements(a, v, length, n);
  ResizeStorage(v, length);
}

// Address of element `index` for a write; appends when index is the length.
unsigned char* ElementForWrite(const ArrayAccess& a, int index, VariableObject** store) {
  if (!a.att->variable) {
    if (index < 0 || static_cast<unsigned>(index) >= a.att->fixedCount)
      ThrowIndexOutOfRange(index, 0, static_cast<long>(a.att->fixedCount));
    *store = a.slot.cell;
    return a.slot.addr + static_cast<size_t>(index) * a.att->elemSize;
  }
  int n = CurrentLength(a);
  if (index < 0 || index > n) ThrowIndexOutOfRange(index, 0, -1);
  VariableObject* v = SlotStorage(a.slot, true);
  // With three elements, index 3 makes the length 4 and answers the zeroed new element, while
  // index 4 has already raised above.
  if (index == n) ResizeStorage(v, n + 1);
  *store = v;
  // Computed after the resize, which may have moved the bytes.
  return VlaAccess::data(v) + static_cast<size_t>(index) * a.att->elemSize;
}

const unsigned char* ElementForRead(const ArrayAccess& a, int index) {
  int n = CurrentLength(a);
  if (index < 0 || index >= n)
    ThrowIndexOutOfRange(index, 0, a.att->variable ? -1 : static_cast<long>(a.att->fixedCount));
  if (!a.att->variable) return a.slot.addr + static_cast<size_t>(index) * a.att->elemSize;
  VariableObject* v;
  // The range check has passed, so the length is above 0 and the slot holds a storage.
  std::memcpy(&v, a.slot.addr, sizeof v);
  return VlaAccess::data(v) + static_cast<size_t>(index) * a.att->elemSize;
}

// Writes one number in the attribute's own type. The value comes in twice, as d for doubles and i
// for the integer types, and the caller passes 0 for the one that does not apply.
void WriteNumber(const ArrayAccess& a, int index, double d, long i) {
  VariableObject* store = nullptr;
  unsigned char* elem = ElementForWrite(a, index, &store);
  // The element lies either in a storage or inside the object; whichever holds it is logged before
  // the bytes change.
  if (store) LogStorage(store);
  else LogRecord(a.rec);
  switch (a.att->type) {
    case AttTypeDouble: std::memcpy(elem, &d, sizeof d); break;
    case AttTypeInt: { int v = static_cast<int>(i); std::memcpy(elem, &v, sizeof v); break; }
    case AttTypeShort: { short v = static_cast<short>(i); std::memcpy(elem, &v, sizeof v); break; }
    // Keeps only the low eight bits: 300 is stored as 44.
    case AttTypeByte: *elem = static_cast<unsigned char>(i); break;
    case AttTypeLogical: { logical v = i != 0; std::memcpy(elem, &v, sizeof v); break; }
    default: break;
  }
}

// Widens an element to long: shorts keep their sign, bytes read as 0 to 255 and logicals as 0 or
// 1. Other types are read as int, so callers must admit only the integer-like ones.
long ReadInt(const AttrInfo* att, const unsigned char* at) {
  switch (att->type) {
    case AttTypeShort: { short v; std::memcpy(&v, at, sizeof v); return v; }
    case AttTypeByte: return *at;
    case AttTypeLogical: { logical v; std::memcpy(&v, at, sizeof v); return v ? 1 : 0; }
    default: { int v; std::memcpy(&v, at, sizeof v); return v; }
  }
}

constexpr unsigned kIntLike = Bit(AttTypeInt) | Bit(AttTypeShort) | Bit(AttTypeByte) | Bit(AttTypeLogical);

// Checks the whole list before the first write, so one bad value leaves the array as it was.
void CheckPointers(const ArrayAccess& a, int count, OM_object_t* const* values) {
  if (count < 0) ThrowIndexOutOfRange(count, 0, -1);
  if (count && !values) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "null array of %d objects", count);
  for (int i = 0; i < count; ++i) CheckPointerValue(a.rec, a.att, values[i]);
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

int OM_vask_array_length(const OM_object_t* object, AttributeId attribute) {
  return CurrentLength(Array(object, attribute, 0, "OM_vask_array_length", false));
}

void OM_set_array_length(OM_object_t* object, AttributeId attribute, int length) {
  SetLength(Array(object, attribute, 0, "OM_set_array_length", true), length);
}

// The last argument is ignored; the result is that of OM_set_array_length.
void OM_vset_array_length(OM_object_t* object, AttributeId attribute, int length, int) {
  SetLength(Array(object, attribute, 0, "OM_vset_array_length", true), length);
}

double OM_ask_real_elem(const OM_object_t* object, AttributeId attribute, int index) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypeDouble), "OM_ask_real_elem", false);
  double d;
  std::memcpy(&d, ElementForRead(a, index), sizeof d);
  return d;
}

void OM_set_real_elem(OM_object_t* object, AttributeId attribute, int index, double value) {
  WriteNumber(Array(object, attribute, Bit(AttTypeDouble), "OM_set_real_elem", true), index, value, 0);
}

int OM_ask_int_elem(const OM_object_t* object, AttributeId attribute, int index) {
  ArrayAccess a = Array(object, attribute, kIntLike, "OM_ask_int_elem", false);
  return static_cast<int>(ReadInt(a.att, ElementForRead(a, index)));
}

void OM_set_int_elem(OM_object_t* object, AttributeId attribute, int index, int value) {
  WriteNumber(Array(object, attribute, kIntLike, "OM_set_int_elem", true), index, 0.0, value);
}

tag_t OM_ask_tag_elem(const OM_object_t* object, AttributeId attribute, int index) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypeTag) | Bit(AttTypeKernelTag), "OM_ask_tag_elem", false);
  tag_t t;
  std::memcpy(&t, ElementForRead(a, index), sizeof t);
  return t;
}

// An index equal to the length appends to a variable array, which is how the tag-object map adds
// keys.
void OM_set_tag_elem(OM_object_t* object, AttributeId attribute, int index, tag_t value) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypeTag) | Bit(AttTypeKernelTag), "OM_set_tag_elem", true);
  VariableObject* store = nullptr;
  unsigned char* elem = ElementForWrite(a, index, &store);
  PutTag(a.rec, a.att, store, elem, value);
}

OM_object_t* OM_ask_pointer_elem(const OM_object_t* object, AttributeId attribute, int index) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypePointer), "OM_ask_pointer_elem", false);
  OM_object_t* p;
  std::memcpy(&p, ElementForRead(a, index), sizeof p);
  return p;
}

void OM_set_pointer_elem(OM_object_t* object, AttributeId attribute, int index, OM_object_t* value) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypePointer), "OM_set_pointer_elem", true);
  // Checked before the element is made, or a refused value would leave an empty element appended.
  CheckPointerValue(a.rec, a.att, value);
  VariableObject* store = nullptr;
  unsigned char* elem = ElementForWrite(a, index, &store);
  PutPointer(a.rec, a.att, store, elem, value);
}

// Overwrites count elements from index on, growing a variable array as needed but not shrinking
// it. With 4 elements, index 3 and count 3 the length becomes 6.
void OM_set_pointers(OM_object_t* object, AttributeId attribute, int index, int count, OM_object_t* const* values) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypePointer), "OM_set_pointers", true);
  CheckPointers(a, count, values);
  int n = CurrentLength(a);
  if (index < 0 || index > n) ThrowIndexOutOfRange(index, 0, a.att->variable ? -1 : n);
  // A fixed array must hold the whole run; the sum is formed as long to avoid overflow where long
  // is wider than int.
  if (!a.att->variable && static_cast<long>(index) + count > n) ThrowIndexOutOfRange(index + count - 1, 0, n);
  // Grown once to the final length, so the loop below only overwrites.
  if (a.att->variable && index + count > n) SetLength(a, index + count);
  for (int i = 0; i < count; ++i) {
    VariableObject* store = nullptr;
    unsigned char* elem = ElementForWrite(a, index + i, &store);
    PutPointer(a.rec, a.att, store, elem, values[i]);
  }
}

// Replaces everything from start on in a variable array, which then ends after the new values: 5
// elements with start 1 and count 2 leave 3. A fixed array keeps the elements behind the run.
void OM_replace_pointer_elems(OM_object_t* object, AttributeId attribute, int start, int count,
                              OM_object_t* const* values) {
  ArrayAccess a = Array(object, attribute, Bit(AttTypePointer), "OM_replace_pointer_elems", true);
  CheckPointers(a, count, values);
  int n = CurrentLength(a);
  if (start < 0 || start > n) ThrowIndexOutOfRange(start, 0, a.att->variable ? -1 : n);
  if (!a.att->variable) {
    if (static_cast<long>(start) + count > n) ThrowIndexOutOfRange(start + count - 1, 0, n);
  } else {
    // Releases the elements past the new end before cutting them off, or adds zeroed ones.
    SetLength(a, start + count);
  }
  for (int i = 0; i < count; ++i) {
    VariableObject* store = nullptr;
    unsigned char* elem = ElementForWrite(a, start + i, &store);
    PutPointer(a.rec, a.att, store, elem, values[i]);
  }
}

// Takes count elements out of a variable array and closes the gap; the whole run must lie within
// the array.
void OM_remove_elems(OM_object_t* object, AttributeId attribute, int index, int count) {
  ArrayAccess a = Array(object, attribute, 0, "OM_remove_elems", true);
  if (!a.att->variable)
    OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "OM_remove_elems: attribute %s of class %s is a fixed array",
             a.att->name.c_str(), a.att->owner->name.c_str());
  int n = CurrentLength(a);
  if (count < 0) ThrowIndexOutOfRange(count, 0, -1);
  if (index < 0 || static_cast<long>(index) + count > n) ThrowIndexOutOfRange(index, 0, -1);
  // Must precede the storage lookup: an untouched array passes the range check with count 0 but
  // has no storage.
  if (count == 0) return;
  VariableObject* v = SlotStorage(a.slot, false);
  // The leaving elements are cleared before the move overwrites them, while their references can
  // still be found.
  ReleaseElements(a, v, index, index + count);
  LogStorage(v);
  unsigned es = a.att->elemSize;
  unsigned char* data = VlaAccess::data(v);
  // With 6 elements, index 1 and count 2, the last three move from index 3 to index 1 and the
  // length becomes 4. The ranges may overlap, hence memmove.
  std::memmove(data + static_cast<size_t>(index) * es, data + static_cast<size_t>(index + count) * es,
               static_cast<size_t>(n - index - count) * es);
  ResizeStorage(v, n - count);
}

}  // extern "C"
