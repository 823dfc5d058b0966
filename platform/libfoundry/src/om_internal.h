#pragma once
// Private structures of the object manager: class and attribute descriptions,
// the per-object record, the storage objects and the reverse-reference index.

#include <cstdint>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/om.h"

#define OM_RAISE(code, ...) ERROR_raise(__FILE__, __LINE__, (code), __VA_ARGS__)

struct OM_file_s;

namespace Vorn {
namespace OM {

struct ClassInfo;

// Epochs of the open marks an object or storage is logged in, oldest first.
// An epoch names one generation of one mark's journal segment; the last entry
// equal to the current epoch means "logged since the innermost open mark".
struct JournalEpochs {
  std::vector<uint64_t> epochs;
  // References to the object that open marks saved to restore: a dead object
  // stays while a roll-back could still bring back a reference to it.
  int savedRefs = 0;
};

struct AttrInfo {
  int id = 0;
  const ClassAttributeStruct* rec = nullptr;
  ClassInfo* owner = nullptr;
  std::string name;
  unsigned number = 0;
  unsigned flags = 0;
  unsigned type = 0;
  unsigned countField = 0;  // high half of the type word as registered
  int memberPosition = -1;
  bool variable = false;    // held through a storage object
  bool optional = false;
  bool transient = false;
  bool owned = false;
  bool twoWay = false;
  bool reference = false;   // pointer or tag that is neither owned nor raw
  bool isHolder = false;    // the optional-attribute holder om_opt_att_values
  std::vector<std::string> alsoReferenced;  // OM_declare_also_referenced
  unsigned elemSize = 0;    // bytes of one element
  unsigned fixedCount = 1;  // elements held in place (1 for a single value)
  unsigned memberSize = 0;  // bytes at the member position
  bool alive = true;
};

struct ClassInfo {
  int id = 0;
  std::string name;
  std::vector<std::string> formerNames;
  int* idVar = nullptr;
  unsigned number = 0;
  unsigned flags = 0;
  std::vector<AttrInfo*> attrs;
  std::string baseName;
  std::string schema;
  std::vector<std::string> schemaNames;
  unsigned version = 0;
  CreateCallback create = nullptr;
  SizeCallback size = nullptr;
  ClassConstructor constructor = nullptr;
  ClassInfo* parent = nullptr;  // resolved lazily
  bool parentResolved = false;
  size_t objectSize = 0;
  int registrationIndex = 0;
  bool alive = true;
  bool builtin = false;
  ClassRegistrant* registrant = nullptr;
  const std::vector<AttrInfo*>* allAttrs = nullptr;  // cache of AllAttributes
  uint64_t allAttrsGeneration = 0;
  // The class and its bases up to the root, for the subclass test; valid for
  // lineGeneration only, and only kept when every base is registered.
  std::vector<ClassInfo*> line;
  uint64_t lineGeneration = 0;
  // The C++ type last met among the class's objects and whether it is a
  // MethodicObject (see AsMethodic).
  const std::type_info* castType = nullptr;
  bool castMethodic = false;
  // The last bases asked about in IsClassOf and the answers, valid for
  // baseGeneration only.
  int askedBase[2] = {0, 0};
  bool askedAnswer[2] = {false, false};
  uint64_t baseGeneration = 0;
  int nextAsked = 0;
  // Registered arguments, kept for the introspection view.
  unsigned formerNameCount = 0;
  const char* const* formerNamesRaw = nullptr;
  unsigned attributeCount = 0;
  const ClassAttributeStruct* attributesRaw = nullptr;

  bool isTransient() const { return (flags & ClassFlagTransient) != 0; }
  bool isSubObject() const { return (flags & ClassFlagSubObject) != 0; }
};

// One entry of the reverse-reference index: `from` refers to `to` through
// attribute `attId`, `count` times (array elements count one each).
struct RefEntry {
  ObjectRecord* from = nullptr;
  ObjectRecord* to = nullptr;
  int attId = 0;
  int count = 0;
  uint64_t seq = 0;  // creation order of the reference, for deterministic answers
  RefEntry* prevIn = nullptr;
  RefEntry* nextIn = nullptr;
  size_t outPos = 0;  // position in from->outRefs
};

struct SavedRef {
  ObjectRecord* to;
  int attId;
  int count;
  uint64_t seq;
};

constexpr unsigned RecordDeleted = 0x1;
constexpr unsigned RecordUncreated = 0x2;
constexpr unsigned RecordBeingDeleted = 0x4;

struct ObjectRecord {
  Object* object = nullptr;
  ClassInfo* cls = nullptr;
  tag_t tag = 0;
  unsigned state = 0;  // RecordDeleted ...
  ObjectRecord* owner = nullptr;
  int ownerAtt = 0;
  OM_file_s* file = nullptr;
  uint32_t subFileId = 0;
  uint64_t serial = 0;  // creation order
  size_t size = 0;
  JournalEpochs journal;
  std::vector<RefEntry*> outRefs;
  RefEntry* inHead = nullptr;
  std::vector<VariableObject*> storages;  // storage objects made for this object

  bool dead() const { return (state & RecordDeleted) != 0; }
  static ObjectRecord* of(const Object* object) { return object ? object->m_record : nullptr; }
  unsigned char* bytes() const { return reinterpret_cast<unsigned char*>(object); }
};

// Friend of VariableObject: the storage code's access to its bookkeeping.
struct VlaAccess {
  static ObjectRecord*& owner(VariableObject* v) { return v->m_owner; }
  static unsigned char*& data(VariableObject* v) { return v->m_data; }
  static const unsigned char* data(const VariableObject* v) { return v->m_data; }
  static JournalEpochs*& journal(VariableObject* v) { return v->m_journal; }
  static int& attribute(VariableObject* v) { return v->m_attribute; }
  static int& length(VariableObject* v) { return v->m_length; }
  static int length(const VariableObject* v) { return v->m_length; }
  static int& capacity(VariableObject* v) { return v->m_capacity; }
  static unsigned& elementSize(VariableObject* v) { return v->m_elementSize; }
};

// ---- registry (registry.cpp) ----
ClassInfo* FindClass(int classId);                  // null when unknown or destroyed
ClassInfo* FindClassByName(const char* name);       // registered or former name
ClassInfo* ResolveParent(ClassInfo* cls);            // null at a root or while unresolved
bool ClassDerives(ClassInfo* cls, ClassInfo* base);  // equal or derived
// IsSubClass(cls->id, baseClassId), answered again from the class while the
// registry does not change.
bool IsClassOf(ClassInfo* cls, int baseClassId);
AttrInfo* FindAttr(int attId);                      // null when unknown
void EnsureBuiltins();
int RegisteredClassCount();
std::vector<ClassInfo*> LiveClasses();  // registration order
const AttrInfo* FindAttrOfClass(ClassInfo* cls, const char* name);
const AttrInfo* HolderAttr(ClassInfo* cls);  // om_opt_att_values of the class or a base
// Every attribute of a class and its bases, base attributes first. The list
// stays valid for the session (a registration makes a new one, never changes it).
const std::vector<AttrInfo*>& AllAttributes(ClassInfo* cls);
// Class of a file's class record: the class registered under one of the
// schema names with one of the class names, after applying a moved-class
// declaration (whose attribute mappings come back in `mappings`). Null with
// a code and a reason when there is none or the file's version is newer.
ClassInfo* FindClassForFile(const std::vector<std::string>& schemaNames, unsigned version,
                            const std::vector<std::string>& classNames, std::vector<OM_attribute_mapping_s>* mappings,
                            int* code, std::string* why);
const std::string& ShortName(const ClassInfo* cls);

// The object as a MethodicObject, null when it is none: the dynamic cast,
// answered from the record's class while its objects keep one C++ type.
MethodicObject* AsMethodic(ObjectRecord* rec);

// ---- store (store.cpp) ----
struct Store {
  static Object* Create(ClassInfo* cls, bool applyDefaults);
  static ObjectRecord* RecordOfLive(const Object* object);  // raises BAD_OBJECT when null, foreign or dead
  static ObjectRecord* RecordOfTag(tag_t tag);              // null for 0, unknown, freed
  static ObjectRecord* RecordOfPointer(const void* pointer);  // null when not an object with memory
  static void Delete(ObjectRecord* rec);
  static void FinishDelete(ObjectRecord* rec);
  static void DestroyContents(ObjectRecord* rec);  // owned sub-objects and references
  static void Uncreate(ObjectRecord* rec);          // roll-back of a creation
  static void Resurrect(ObjectRecord* rec);
  static void MaybeFree(ObjectRecord* rec);         // frees a dead record no journal holds
  static void FlushFrees();
  static std::vector<ObjectRecord*> AllRecords();   // records with memory, creation order
  // The records with memory that keep(rec) accepts, in creation order.
  static std::vector<ObjectRecord*> RecordsWhere(bool (*keep)(const ObjectRecord*, const void*), const void* data);
  // The records with memory whose file is the given one (any state), in no order.
  static std::vector<ObjectRecord*> RecordsOfFile(const OM_file_s* file);
  // Moves a record to a file (null: none), keeping the per-file index.
  static void SetFile(ObjectRecord* rec, OM_file_s* file);
  static void SetOwner(ObjectRecord* sub, ObjectRecord* owner, int attId);
  // Frees the file's objects and the sub-objects they own at once, without
  // their methods; pointers to them from other objects are cleared. Only
  // while no mark is open and no deletion runs. Answers the number freed.
  static int FreeFileObjects(const OM_file_s* file);
  static uint64_t NextSerial();
  static void ForgetAll();  // session end
};

// ---- attribute storage (attributes.cpp, vla.cpp) ----
struct Slot {
  unsigned char* addr = nullptr;  // member bytes; null for an absent optional value
  const AttrInfo* att = nullptr;
  ObjectRecord* rec = nullptr;    // object the attribute belongs to
  VariableObject* cell = nullptr; // storage holding an optional value
};
// Checks the attribute belongs to the object's class (or a base) and, when
// `types` is not 0, that its type is one of the bits (1 << type).
// The bit of an attribute type in the type sets CheckedAttr takes.
constexpr unsigned Bit(unsigned type) { return 1u << type; }

const AttrInfo* CheckedAttr(ObjectRecord* rec, AttributeId attribute, unsigned typeBits, const char* what);
// Address of the attribute's member bytes; creates an optional value cell when `create`.
Slot ResolveSlot(ObjectRecord* rec, const AttrInfo* att, bool create);
// Logs the owner of the bytes of a slot before a write.
void LogSlot(const Slot& slot);
VariableObject* SlotStorage(const Slot& slot, bool create);  // storage of a variable attribute
VariableObject* NewStorage(ObjectRecord* owner, const AttrInfo* att);
void ResizeStorage(VariableObject* v, int length);  // logs; zero-fills growth
void FreeStorage(VariableObject* v);
unsigned StorageElemSize(const AttrInfo* att);
int StorageLength(const VariableObject* v);

// Elements of an attribute, held in place, in an optional cell or in storage.
struct ElementRange {
  unsigned char* data = nullptr;
  int count = 0;
  unsigned elemSize = 0;
  VariableObject* store = nullptr;  // what to log before writing them; null: the record
};
ElementRange Elements(ObjectRecord* rec, const AttrInfo* att);
// Object named by one element of a pointer or tag attribute (dead ones too).
ObjectRecord* TargetOfValue(const AttrInfo* att, const unsigned char* elem);
// Live sub-objects that an object owns through its owned attributes, in attribute order.
std::vector<ObjectRecord*> OwnedSubObjects(ObjectRecord* rec);
// Checks a value for a pointer element: null, or a live object that can be
// owned here when the attribute is owned. Raises the bad-object error.
void CheckPointerValue(ObjectRecord* rec, const AttrInfo* att, const Object* value);
// Logged element writes that keep owners and the reverse index right.
void PutPointer(ObjectRecord* rec, const AttrInfo* att, VariableObject* store, unsigned char* elem, Object* value);
void PutTag(ObjectRecord* rec, const AttrInfo* att, VariableObject* store, unsigned char* elem, tag_t value);
// Readable record of an object: live ones, and dead ones when `allowDead`.
ObjectRecord* RecordForRead(const Object* object);

// ---- reverse index (references.cpp) ----
void RefAdd(ObjectRecord* from, ObjectRecord* to, int attId, int n);
void RefRemove(ObjectRecord* from, ObjectRecord* to, int attId, int n);
void RefClearOut(ObjectRecord* from);
void RefClearIn(ObjectRecord* to);
std::vector<SavedRef> RefSaveOut(ObjectRecord* from);
void RefRestoreOut(ObjectRecord* from, const std::vector<SavedRef>& refs);
std::vector<RefEntry*> RefIncoming(ObjectRecord* to);  // sorted by seq

// ---- journal (journal.cpp) ----
uint64_t CurrentEpoch();
bool IsLogged(const JournalEpochs& j);
void LogRecord(ObjectRecord* rec);          // snapshot once per mark
// Before a change of the object's outgoing references: saves them once per
// mark (and logs the object).
void LogRefs(ObjectRecord* rec);
void LogCreation(ObjectRecord* rec);
void LogStorage(VariableObject* v);
void LogStorageCreation(VariableObject* v);
bool JournalHolds(const JournalEpochs& j);  // any open mark keeps an entry or a saved reference
bool AnyMarkOpen();
void NoteChange();  // moves the change epoch on for a change made without logging
// Object snapshots of the innermost open mark, the first of each object.
void ForEachInnermostSnapshot(void (*fn)(ObjectRecord* rec, const unsigned char* bytes, void* data), void* data);

// ---- write check (write_check.cpp) ----
// Around every mark operation: before it, objects whose attribute bytes
// changed since the last check without being logged are reported; after it,
// the bytes are taken again. Nothing happens while the check is off.
void WriteCheckBefore();
void WriteCheckAfter();

// ---- files (file_*.cpp) ----
OM_file_s* CurrentFile();
void FileJoin(ObjectRecord* rec, OM_file_s* file);
void FileJoinAs(ObjectRecord* rec, OM_file_s* file, uint32_t subFileId);
void FileAdopt(OM_file_s* file);  // hands a file made by reading to the session
// Attributes a file stores for a class: its own persistent ones, without the
// optional-value holder and raw addresses.
std::vector<AttrInfo*> StoredAttributes(ClassInfo* cls);
// The objects writing the file stores, in file order: each top object by
// sub-file id, then the tree of sub-objects it owns, depth first. When asked,
// kernelStored receives the kernel tags the file's kernel section would hold
// (none when no section holds kernel entities).
std::vector<ObjectRecord*> StoredObjects(OM_file_s* file,
                                         std::optional<std::unordered_set<tag_t>>* kernelStored = nullptr);

}  // namespace OM
}  // namespace Vorn
