#pragma once
// The object manager: classes registered by registrants, objects addressed by
// tag or pointer, attributes addressed by attribute identifier, undo logging.
//
// Everything generated code relies on is declared here; the object store,
// files and journal live in the sources behind it.

#include <cstddef>
#include <cstdint>

#include "foundry/types.h"

namespace Vorn {
namespace OM {

class Object;
class MethodicObject;
struct ObjectRecord;  // bookkeeping of one object, private to the store

// Identifier of one registered attribute. Constant-initialised to "none" so a
// static identifier is valid storage before any dynamic initialiser runs; the
// object manager fills it in when the class registers.
class AttributeId {
 public:
  constexpr AttributeId() = default;
  constexpr explicit AttributeId(int value) : m_value(value) {}
  constexpr int Value() const { return m_value; }
  constexpr bool IsValid() const { return m_value > 0; }
  constexpr bool operator==(const AttributeId& o) const { return m_value == o.m_value; }
  constexpr bool operator!=(const AttributeId& o) const { return m_value != o.m_value; }
  void Set(int value) { m_value = value; }

 private:
  int m_value = 0;
};

enum ClassConstructorCallReason : int {
  ClassConstructorCallReason_Register = 0,
  ClassConstructorCallReason_Unregister = 1,
};

// Change bits handed to notify_on_update and ask_more_dependents.
typedef unsigned int ChangedFlags;
// The bits of a major change (the changed object's geometry or definition).
constexpr ChangedFlags ChangedFlagsMajor = 0x7;

// Object-manager flag word bits (GetOmFlags).
constexpr unsigned int ObjectFlagLogged = 0x10;   // logged since the innermost open mark
constexpr unsigned int ObjectFlagTagged = 0x20;   // has a tag of its own
constexpr unsigned int ObjectFlagDeleted = 0x40;  // deleted or un-created by a roll-back

// Registration flags of a class.
constexpr unsigned int ClassFlagAbstract = 0x1;
constexpr unsigned int ClassFlagSubObject = 0x200;
constexpr unsigned int ClassFlagTransient = 0x1000;

// Attribute flags.
constexpr unsigned int AttFlagTransient = 0x1;
constexpr unsigned int AttFlagVariable = 0x200;
constexpr unsigned int AttFlagTwoWay = 0x4000;
constexpr unsigned int AttFlagOptional = 0x8000;
constexpr unsigned int AttFlagOwned = 0x10000;
constexpr unsigned int AttFlagText = 0x10000000;

// Attribute type codes (low half of the type-and-count field).
enum AttributeType : unsigned int {
  AttTypeLogical = 0,
  AttTypeShort = 2,
  AttTypeInt = 3,
  AttTypePointer = 4,
  AttTypeDouble = 6,
  AttTypeByte = 7,
  AttTypeTag = 9,
  AttTypeString = 13,
  AttTypeRawPointer = 15,
  AttTypeText = 16,
  AttTypeKernelTag = 17,
};
constexpr unsigned int AttCountVariable = 0xFFFF;

// Value-bits of an attribute record (low half of field 19).
constexpr unsigned int AttValueDefault = 1;
constexpr unsigned int AttValueMinimum = 2;
constexpr unsigned int AttValueMaximum = 4;

struct UnitEntry {
  int32_t code;
  int32_t second;
  int64_t count;
  const UnitEntry* nested;
};
struct UnitsBlock {
  int64_t count;
  const UnitEntry* entries;
};

// One constant record per attribute, in the order of the class's members.
struct ClassAttributeStruct {
  int* classId;                   // 1  the class's <Class>ClassId
  AttributeId* attributeId;       // 2  the exported <Class>::<attribute>AttId
  const char* name;               // 3
  const int* dimensions;          // 4  null, or {-1, 3} style extents
  const void* valueBlock;         // 5  default, minimum, maximum
  const char* const* referenced;  // 6  referenced class names
  const void* reserved7;          // 7
  const UnitsBlock* units;        // 8
  const void* reserved9;          // 9
  int32_t reserved10;             // 10 0
  int32_t reserved11;             // 11 -1
  int32_t reserved12;             // 12 -1
  uint32_t number;                // 13 attribute number
  int32_t reserved14;             // 14 0
  int32_t memberPosition;         // 15 byte offset in the object, -1 when optional
  uint32_t flags;                 // 16
  int32_t reserved17;             // 17 0
  uint32_t typeAndCount;          // 18 type low 16 bits, count high 16 bits
  uint32_t valueBitsAndRefCount;  // 19 value bits low, referenced-name count high
};

typedef Object* (*CreateCallback)(void* memory, int memoryType, void* context);
typedef size_t (*SizeCallback)(void* context);
typedef void* (*AllocCallback)(size_t size, int memoryType, void* context);
typedef void (*DeallocCallback)(Object* object);
typedef void (*ClassConstructor)(ClassConstructorCallReason reason);

// Describes one class to the object manager for as long as it lives.
class ClassRegistrant {
 public:
  ClassRegistrant(const char* className, unsigned int formerNameCount, const char* const* formerNames,
                  int* classIdVariable, unsigned int classNumber, unsigned int classFlags,
                  unsigned int attributeCount, const ClassAttributeStruct* attributes, const char* baseClassName,
                  const char* schemaName, unsigned int schemaNameCount, const char* const* schemaNames,
                  unsigned int schemaVersion, CreateCallback create, SizeCallback size, AllocCallback allocate,
                  DeallocCallback deallocate);
  virtual ~ClassRegistrant();

  // Installs the class constructor and calls it with reason 0.
  void SetClassConstructor(ClassConstructor constructor);
  static void Destroy(ClassRegistrant* registrant);
  // Finds an attribute of the class (or a base) by name; raises when absent and raise is set.
  static AttributeId Name2AttributeId(int classId, const char* name, bool raise);

  static void* operator new(size_t size, void* memory) noexcept { return memory; }
  static void operator delete(void* memory);
  // Matches the placement new: the memory stays the caller's (inline, so the
  // compiler sees it frees nothing).
  static void operator delete(void*, void*) noexcept {}

  int ClassId() const { return m_classId; }

 private:
  int m_classId = 0;
};

// Root of every object-manager class.
class Object {
 public:
  virtual ~Object();
  unsigned int GetOmFlags() const;
  int GetClassId() const;
  tag_t GetTag() const;

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

 protected:
  // The object manager passes its memory type and its own record; both go up unchanged.
  Object(int memoryType, void* context);

 private:
  friend struct ObjectRecord;
  friend class Store;
  ObjectRecord* m_record;
};

struct OM_xfer_data_s;
struct OM_check_control_s;
struct TRAV_data_s;
enum TRAV_result_e : int { TRAV_result_continue = 0, TRAV_result_skip = 1 };
enum OM_deleted_ref_action_t : int {
  OM_deleted_ref_action_none = 0,
  OM_deleted_ref_action_clear = 1,
  OM_deleted_ref_action_remove = 2,
  OM_deleted_ref_action_keep = 3,
  OM_deleted_ref_action_delete_owner = 4,
};

typedef logical (*DependentFunction)(void* object, int flags, void* data);

// Object with the virtual operations the generated wrappers extend. The
// versions here are the defaults the wrappers call as "the base's part".
class MethodicObject : public Object {
 public:
  virtual void get_navigator_substructure(Object* navigator);
  virtual void fixup_xfered_object(MethodicObject* source, OM_xfer_data_s* data);
  virtual void init_xfered_object(MethodicObject* source, OM_xfer_data_s* data);
  virtual void check_validity(OM_check_control_s* control);
  virtual void traverse_on_xfer(MethodicObject* owner, AttributeId attribute, MethodicObject* target,
                                TRAV_data_s* traversal, OM_xfer_data_s* data, logical* follow);
  virtual void on_reference_deleted(MethodicObject* owner, const AttributeId& attribute, MethodicObject* deleted,
                                    OM_deleted_ref_action_t* action);
  virtual void notify_on_update(MethodicObject* owner, AttributeId attribute, MethodicObject* changed,
                                ChangedFlags flags, logical* result);
  virtual void allow_delete(MethodicObject* owner, AttributeId attribute, MethodicObject* object,
                            logical* allowed);
  virtual void ask_more_dependents(ChangedFlags flags, DependentFunction function, void* data);
  virtual void cascade_post_load();
  virtual void cascade_destroy();
  virtual void cascade_disconnect();
  virtual void prepare_for_xfer(TRAV_data_s* traversal, OM_xfer_data_s* data, TRAV_result_e* result);
  virtual logical can_replace_references(Object* object, AttributeId attribute);

  virtual void destroy() { cascade_destroy(); }
  virtual void post_load() { cascade_post_load(); }
  virtual void disconnect() { cascade_disconnect(); }

 protected:
  MethodicObject(int memoryType, void* context) : Object(memoryType, context) {}
};

// Object owned by another object; it has no tag of its own.
class SubObject : public MethodicObject {
 protected:
  SubObject(int memoryType, void* context) : MethodicObject(memoryType, context) {}
};

// Object with a tag of its own, member of a file.
class TaggedObject : public MethodicObject {
 protected:
  TaggedObject(int memoryType, void* context) : MethodicObject(memoryType, context) {}
};

// Result of an object's own update: 1 done, other values as the class says.
class UpdateResult {
 public:
  explicit UpdateResult(int value) : m_value(value) {}
  int Value() const { return m_value; }

 private:
  int m_value;
};

// Holder of a class's optional attribute values.
class OptAttValue : public SubObject {
 protected:
  OptAttValue(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Storage object of a variable array, a string or a text. Generated classes
// hold a pointer to one; the object manager creates, logs and frees it.
class VariableObject {
 public:
  virtual ~VariableObject();
  int Length() const;
  [[noreturn]] static void ThrowIndexOutOfRange(long index, long low, long high);

 protected:
  VariableObject() = default;

 private:
  // Bookkeeping of the object manager; only its storage code touches these.
  friend struct VlaAccess;
  ObjectRecord* m_owner = nullptr;        // record of the object that holds the attribute
  unsigned char* m_data = nullptr;        // m_capacity elements of m_elementSize bytes
  struct JournalEpochs* m_journal = nullptr;  // marks this storage is logged in
  int m_attribute = 0;                    // attribute identifier value
  int m_length = 0;
  int m_capacity = 0;
  unsigned m_elementSize = 0;
};

class PointerVla : public VariableObject {
 public:
  Object* Value(int index) const;
  void SetOneWayPointerValue(AttributeId attribute, int index, Object* value);
  void SetTwoWayPointerValue(AttributeId attribute, int index, Object* value);
  void SetSubObjectPointerValue(int index, Object* value);
};

class TagVla : public VariableObject {
 public:
  tag_t Value(int index) const;
  void SetOneWayTagValue(AttributeId attribute, int index, tag_t value);
  void SetTwoWayTagValue(AttributeId attribute, int index, tag_t value);
};

// Variable arrays of numbers (ints, shorts, bytes, logicals, doubles and
// arrays of triples counted in doubles) and strings share this storage form.
class ValueVla : public VariableObject {
 public:
  // Writable access logs the storage object for undo (once per mark) first,
  // so callers may write through the pointer; it stays valid until the
  // array's length changes.
  double* Doubles();
  const double* Doubles() const;
};

struct ObjectFactory {
  // New object of the class, defaults applied; raises on failure, never null.
  static Object* CreateObject(int classId, int memoryType, void* context);
};

// Class identifiers of the object manager's own classes (schema "Vorn::OM").
extern int ObjectClassId;
extern int MethodicObjectClassId;
extern int SubObjectClassId;
extern int TaggedObjectClassId;
extern int OptAttValueClassId;

[[noreturn]] void ThrowIndexOutOfRange(long index, long low, long high);
void OM__log(Object* object);
logical IsSubClass(int classId, int baseClassId);

// Logged reference writes; 0 or null clears.
void SetReferencedObject(Object* object, AttributeId attribute, tag_t value);
void SetReferencedObject(Object* object, AttributeId attribute, Object* value);
void SetReferencedObject(Object* object, AttributeId attribute, int index, tag_t value);
void SetReferencedObject(Object* object, AttributeId attribute, int index, Object* value);
void SetReferencedSubObject(Object* object, AttributeId attribute, Object* value);

// Pointer of a tag with class test; a dead tag raises the deleted-tag error,
// a live object of another class the bad-object error.
Object* TagToObject(tag_t tag, int classId, const char* className);
template <class T>
T* TagToPointer(tag_t tag) {
  return static_cast<T*>(TagToObject(tag, T::ThisClassId, T::ThisClassName()));
}

}  // namespace OM
}  // namespace Vorn

// C families of the object manager.
extern "C" {
typedef Vorn::OM::Object OM_object_t;

int OM_ask_class_id_of_name(const char* className);  // 0 when unknown
const char* OM_ask_class_name(int classId);          // null when unknown
int OM_ask_parent_class(int classId);                // 0 at a root
logical OM_is_subclass(int classId, int baseClassId);
logical OM_IsSubClass(int classId, int baseClassId);

OM_object_t* OM_create_object(int classId);
void OM_delete_object(OM_object_t* object);
void OM_delete_referenced_object(OM_object_t* object, Vorn::OM::AttributeId attribute);
OM_object_t* OM_deep_copy_object(OM_object_t* object, OM_object_t* owner);
int OM_ask_object_class(const OM_object_t* object);
tag_t OM_ask_object_tag(const OM_object_t* object);
OM_object_t* OM_ask_owner(const OM_object_t* object);
OM_object_t* OM_ask_top_object(OM_object_t* object);
logical OM_is_an_owner(const OM_object_t* owner, const OM_object_t* object);
logical OM_valid_pointer(const void* pointer);
OM_object_t* TAG_ask_pointer_of_tag(tag_t tag);  // null for 0, unknown and dead tags
logical TAG_allocated_tag(tag_t tag);
OM_object_t* TAG_ask_pointer_of_tag_checked(tag_t tag);  // the same, for any tag value
// The live object of a tag when its class is the class or derives from it;
// null otherwise (as TAG_ask_pointer_of_tag with OM_is_subclass, in one step).
OM_object_t* TAG_ask_pointer_of_tag_of_class(tag_t tag, int classId);
logical TAG_ask_tag_loaded(tag_t tag);                    // names a live object
tag_t OM_ask_tombstone_tag(void);                         // reserved: never names an object
logical OM_is_stub(const OM_object_t* object);            // parts load whole: never a stub
// "<class>&<address>"; the text belongs to the service and lasts a few calls.
const char* OM_ask_debug_object_name(const OM_object_t* object);
// Class checks: raise FOUNDRY_ERR_BAD_OBJECT for null, foreign or wrong-class
// objects and FOUNDRY_ERR_DELETED_TAG for dead ones, naming the class and source.
void OM_check_ptr_class(const void* pointer, int classId, const char* source);
void OM_check_tag_class(tag_t tag, int classId, const char* source);
void OM_declare_class_moved(const char* oldSchema, unsigned int oldVersion, const char* oldClass,
                            const char* newSchema, unsigned int newVersion, const char* newClass, int mappingCount,
                            struct OM_attribute_mapping_s* mappings);

// Scalar attributes (logged writes).
int OM_ask_int(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_int(OM_object_t* object, Vorn::OM::AttributeId attribute, int value);
double OM_ask_real(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_real(OM_object_t* object, Vorn::OM::AttributeId attribute, double value);
logical OM_ask_logical(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_logical(OM_object_t* object, Vorn::OM::AttributeId attribute, logical value);
short OM_ask_short(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_short(OM_object_t* object, Vorn::OM::AttributeId attribute, short value);
unsigned char OM_ask_byte(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_byte(OM_object_t* object, Vorn::OM::AttributeId attribute, unsigned char value);
tag_t OM_ask_tag(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_tag(OM_object_t* object, Vorn::OM::AttributeId attribute, tag_t value);
OM_object_t* OM_ask_pointer(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_pointer(OM_object_t* object, Vorn::OM::AttributeId attribute, OM_object_t* value);
const char* OM_ask_string(const OM_object_t* object, Vorn::OM::AttributeId attribute);  // null when none
void OM_set_string(OM_object_t* object, Vorn::OM::AttributeId attribute, const char* value);

// Fixed and variable arrays; index checks raise the index error.
int OM_vask_array_length(const OM_object_t* object, Vorn::OM::AttributeId attribute);
void OM_set_array_length(OM_object_t* object, Vorn::OM::AttributeId attribute, int length);
void OM_vset_array_length(OM_object_t* object, Vorn::OM::AttributeId attribute, int length, int reserved);
double OM_ask_real_elem(const OM_object_t* object, Vorn::OM::AttributeId attribute, int index);
void OM_set_real_elem(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, double value);
int OM_ask_int_elem(const OM_object_t* object, Vorn::OM::AttributeId attribute, int index);
void OM_set_int_elem(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, int value);
tag_t OM_ask_tag_elem(const OM_object_t* object, Vorn::OM::AttributeId attribute, int index);
void OM_set_tag_elem(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, tag_t value);
OM_object_t* OM_ask_pointer_elem(const OM_object_t* object, Vorn::OM::AttributeId attribute, int index);
void OM_set_pointer_elem(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, OM_object_t* value);
void OM_set_pointers(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, int count,
                     OM_object_t* const* values);
void OM_replace_pointer_elems(OM_object_t* object, Vorn::OM::AttributeId attribute, int start, int count,
                              OM_object_t* const* values);
void OM_remove_elems(OM_object_t* object, Vorn::OM::AttributeId attribute, int index, int count);

// Objects that reference an object (two-way and plain references).
void OM_ask_referencing_top_objects(OM_object_t* object, int classId, int* count, OM_object_t*** objects);
int OM_count_referencing_top_objects(OM_object_t* object, int classId);
}
