// Object store: memory and records of objects, tags, creation and deletion.
// Objects never move; a deleted object's memory stays while a journal may
// bring it back, so its address and tag come back with it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundry/services.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

// Object tags: from 2^30 to 2^31 - 1, clear of the kernel's tags below 2^30.
constexpr tag_t kFirstTag = 1u << 30;
constexpr tag_t kTombstoneTag = 0x7FFFFFFFu;  // reserved, never issued
// The last tag Create can issue is therefore 0x7FFFFFFE.
constexpr tag_t kLastTag = kTombstoneTag - 1;

// The last records found by tag and by address, in small direct-mapped
// tables in front of the maps; an entry goes with its record's insertion or
// removal.
template <typename Key>
struct StoreLookupCache {
  static constexpr size_t kSize = 256;
  Key keys[kSize] = {};
  ObjectRecord* records[kSize] = {};
  // Folds bits 8 to 15 onto the low eight and keeps 0 to 255. Addresses first lose their low four
  // bits, which alignment leaves mostly equal. Tag 0x40000123 gives 0x23 ^ 0x01 = 0x22, slot 34.
  static size_t slot(Key key) {
    size_t h;
    if constexpr (std::is_pointer_v<Key>) h = reinterpret_cast<uintptr_t>(key) >> 4;
    else h = static_cast<size_t>(key);
    return (h ^ (h >> 8)) & (kSize - 1);
  }
  // Two keys may share a slot; the newer entry replaces the older, which is then found through the
  // map again.
  void put(Key key, ObjectRecord* rec) {
    const size_t i = slot(key);
    keys[i] = key;
    records[i] = rec;
  }
  void drop(Key key) {
    const size_t i = slot(key);
    // Another key may have taken the slot since, and its entry must stay.
    if (keys[i] == key) {
      // Null and 0 mark an empty slot, so both lookups turn those keys away before they read the
      // table.
      keys[i] = Key{};
      records[i] = nullptr;
    }
  }
};

struct StoreState {
  std::unordered_map<tag_t, ObjectRecord*> tags;           // records with memory
  std::unordered_map<const void*, ObjectRecord*> addresses;  // records with memory
  // SetFile keeps this in step with each record's own file field.
  std::unordered_map<const OM_file_s*, std::unordered_set<ObjectRecord*>> byFile;  // of those, by their file
  StoreLookupCache<tag_t> tagCache;
  StoreLookupCache<const void*> addressCache;
  tag_t nextTag = kFirstTag;
  // Gives records their order of creation, which the sorted listings below rely on.
  uint64_t nextSerial = 1;
  int busy = 0;  // nesting of deletions; frees wait until it is 0
  // Holds a record at most once; MaybeFree checks before it adds.
  std::vector<ObjectRecord*> pendingFrees;
  // Freed object memory waits here before going back to the allocator, so a
  // stale pointer kept by a caller is not soon reused by a new object (and
  // OM_valid_pointer keeps answering false for it).
  std::deque<void*> quarantine;
};

constexpr size_t kQuarantineBlocks = 256;

// Made on first use and not deleted at exit, so destructors of static objects can still reach it.
StoreState& S() {
  static StoreState* state = new StoreState;
  return *state;
}

// Ends a record for good: it leaves the indexes and caches first, then its references and storages
// go, then the object is destroyed in place. Nothing is checked here, so the caller must know that
// the record is dead and that neither a journal nor a running deletion still needs it.
void FreeNow(ObjectRecord* rec) {
  StoreState& s = S();
  s.addresses.erase(rec->object);
  s.addressCache.drop(rec->object);
  // Goes through SetFile so that the file's set does not keep a pointer to the record.
  if (rec->file) Store::SetFile(rec, nullptr);
  if (rec->tag) {
    s.tags.erase(rec->tag);
    s.tagCache.drop(rec->tag);
  }
  RefClearIn(rec);
  RefClearOut(rec);
  for (VariableObject* v : rec->storages) FreeStorage(v);
  rec->storages.clear();
  // The destructor is called by hand because the object was built inside a calloc block; the block
  // itself is released separately.
  rec->object->~Object();
  s.quarantine.push_back(rec->object);
  // The 257th block pushes out the oldest, so at most 256 wait.
  if (s.quarantine.size() > kQuarantineBlocks) {
    std::free(s.quarantine.front());
    s.quarantine.pop_front();
  }
  delete rec;
}

// Writes the class defaults into a new object. Optional and variable attributes are skipped, as
// are those without a value block or the default flag. Only the first value of the block is used,
// for every element: an int array of 3 with default 5 becomes 5, 5, 5.
void ApplyDefaults(ObjectRecord* rec) {
  for (const AttrInfo* a : AllAttributes(rec->cls)) {
    const ClassAttributeStruct& r = *a->rec;
    if (a->optional || a->variable || !r.valueBlock || !(r.valueBitsAndRefCount & AttValueDefault)) continue;
    unsigned char* at = rec->bytes() + a->memberPosition;
    for (unsigned i = 0; i < a->fixedCount; ++i, at += a->elemSize) {
      switch (a->type) {
        case AttTypeDouble: {
          double d = static_cast<const double*>(r.valueBlock)[0];
          std::memcpy(at, &d, sizeof d);
          break;
        }
        case AttTypeInt: {
          int v = static_cast<const int32_t*>(r.valueBlock)[0];
          std::memcpy(at, &v, sizeof v);
          break;
        }
        case AttTypeLogical: {
          // The block holds logicals as 32-bit integers; whatever is not 0 becomes true.
          logical v = static_cast<const int32_t*>(r.valueBlock)[0] != 0;
          std::memcpy(at, &v, sizeof v);
          break;
        }
        default:
          break;  // no other type carries a value block
      }
    }
  }
}

// Clears the owner's slot that holds `sub` (the owner stays alive).
void DetachFromOwner(ObjectRecord* sub) {
  ObjectRecord* owner = sub->owner;
  // An owner that is dead or being deleted needs no clearing, since its slot goes with it.
  if (!owner || owner->dead() || (owner->state & RecordBeingDeleted)) return;
  const AttrInfo* att = FindAttr(sub->ownerAtt);
  if (!att) return;
  // ownerAtt names the attribute but not the index, so each element is compared.
  ElementRange e = Elements(owner, att);
  for (int i = 0; i < e.count; ++i) {
    unsigned char* elem = e.data + static_cast<size_t>(i) * e.elemSize;
    if (TargetOfValue(att, elem) == sub) PutPointer(owner, att, e.store, elem, nullptr);
  }
}

// Clears or removes the elements of `from`'s attribute that name `target`.
void DropReferences(ObjectRecord* from, const AttrInfo* att, ObjectRecord* target, bool remove) {
  ElementRange e = Elements(from, att);
  // Runs backwards so that a removal shifts only elements already visited. Dropping T from [A, T,
  // B, T] gives [A, T, B] at index 3 and [A, B] at index 1.
  for (int i = e.count - 1; i >= 0; --i) {
    // Fetched again, because a removal in the round before changed the length.
    e = Elements(from, att);
    unsigned char* elem = e.data + static_cast<size_t>(i) * e.elemSize;
    if (TargetOfValue(att, elem) != target) continue;
    // The element is cleared before the bytes move, because the move and the resize below do no
    // reference bookkeeping.
    if (att->type == AttTypeTag) PutTag(from, att, e.store, elem, 0);
    else PutPointer(from, att, e.store, elem, nullptr);
    // Fixed arrays and single values cannot shrink, so for them a removal ends as a clear.
    if (remove && att->variable) {
      e = Elements(from, att);
      std::memmove(e.data + static_cast<size_t>(i) * e.elemSize, e.data + static_cast<size_t>(i + 1) * e.elemSize,
                   static_cast<size_t>(e.count - 1 - i) * e.elemSize);
      ResizeStorage(e.store, e.count - 1);
    }
  }
}

}  // namespace

// Answers the object as a MethodicObject, or null if it is not one. The class remembers the
// outcome of dynamic_cast for the last dynamic type seen, so later calls need only a typeid
// comparison. A type that does not match the remembered one takes the slow path again.
MethodicObject* AsMethodic(ObjectRecord* rec) {
  Object* object = rec ? rec->object : nullptr;
  if (!object) return nullptr;
  ClassInfo* cls = rec->cls;
  const std::type_info* type = &typeid(*object);
  if (cls && cls->castType == type)
    return cls->castMethodic ? static_cast<MethodicObject*>(object) : nullptr;
  MethodicObject* m = dynamic_cast<MethodicObject*>(object);
  // Only an answer the plain conversion reproduces is kept.
  if (cls && (!m || m == static_cast<MethodicObject*>(object))) {
    cls->castType = type;
    cls->castMethodic = m != nullptr;
  }
  return m;
}

uint64_t Store::NextSerial() { return S().nextSerial++; }

// Makes an object in zeroed memory, enters it in the indexes, logs its creation, then fills in
// defaults and joins it to the current file. Class and tag range are checked before memory is
// taken. The store owns the object; it goes through Delete, not through operator delete.
Object* Store::Create(ClassInfo* cls, bool applyDefaults) {
  if (!cls || !cls->alive) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class is not registered");
  if ((cls->flags & ClassFlagAbstract) || !cls->size || !cls->create)
    OM_RAISE(FOUNDRY_ERR_ABSTRACT_CLASS, "class %s is abstract and cannot be instantiated", cls->name.c_str());
  // Every base must be known before an object of the class exists.
  for (ClassInfo* c = cls; c; c = ResolveParent(c))
    if (!ResolveParent(c) && !c->baseName.empty())
      OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "base class %s of class %s is not registered", c->baseName.c_str(),
               c->name.c_str());
  StoreState& s = S();
  // Sub-objects get no tag and, for the same reason, do not join the current file below.
  bool tagged = !cls->isSubObject();
  if (tagged && s.nextTag > kLastTag) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "object tags are exhausted");
  size_t size = cls->size(nullptr);
  // The block must at least hold the Object base, or constructing in it would write past its end.
  if (size < sizeof(Object)) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "class %s reports size %zu", cls->name.c_str(), size);
  // The memory and the record are held until the object is made in them.
  std::unique_ptr<void, void (*)(void*)> memory(std::calloc(1, size), std::free);
  if (!memory) throw std::bad_alloc();
  auto made = std::make_unique<ObjectRecord>();
  made->cls = cls;
  made->size = size;
  Object* object = cls->create(memory.get(), 1, made.get());
  // The object must start exactly at the block and lead back to this record, since the address
  // index and the final free both use that address. On failure the two holders release memory and
  // record.
  if (object != memory.get() || ObjectRecord::of(object) != made.get()) {
    if (object) object->~Object();
    OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "create callback of class %s did not construct in the given memory",
             cls->name.c_str());
  }
  // From here on the record and the block live until FreeNow.
  memory.release();
  ObjectRecord* rec = made.release();
  rec->object = object;
  rec->serial = NextSerial();
  s.addresses[object] = rec;
  s.addressCache.drop(object);
  if (tagged) {
    rec->tag = s.nextTag++;
    s.tags[rec->tag] = rec;
    s.tagCache.drop(rec->tag);
  }
  LogCreation(rec);
  if (applyDefaults) ApplyDefaults(rec);
  if (tagged && CurrentFile()) FileJoin(rec, CurrentFile());
  return object;
}

// Finds a record by address without reading through the pointer, so a stale or foreign pointer
// simply answers null. Hits in the map refill the cache; misses are not remembered.
ObjectRecord* Store::RecordOfPointer(const void* pointer) {
  if (!pointer) return nullptr;
  StoreState& s = S();
  const size_t i = StoreLookupCache<const void*>::slot(pointer);
  if (s.addressCache.keys[i] == pointer) return s.addressCache.records[i];
  auto it = s.addresses.find(pointer);
  if (it == s.addresses.end()) return nullptr;
  s.addressCache.put(pointer, it->second);
  return it->second;
}

// Answers the record of an object that must be live, and raises for null, unknown and deleted
// ones. With checking on, the address is looked up before the object is touched. With checking off
// the record is read from the object itself, which is quicker but needs a pointer to readable
// memory.
ObjectRecord* Store::RecordOfLive(const Object* object) {
  if (!object) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "null object");
  ObjectRecord* rec;
  if (MACH__checking_level > 0) {
    rec = RecordOfPointer(object);
    if (!rec) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%p is not an object of the object manager", (const void*)object);
  } else {
    rec = ObjectRecord::of(object);
    if (!rec || rec->object != object)
      OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "%p is not an object of the object manager", (const void*)object);
  }
  if (rec->dead()) OM_RAISE(FOUNDRY_ERR_BAD_OBJECT, "object of class %s has been deleted", rec->cls->name.c_str());
  return rec;
}

// Tag 0 and tags without memory answer null. A deleted record whose memory is still held is found
// as well, so callers that need a live object must test dead().
ObjectRecord* Store::RecordOfTag(tag_t tag) {
  if (!tag) return nullptr;
  StoreState& s = S();
  const size_t i = StoreLookupCache<tag_t>::slot(tag);
  if (s.tagCache.keys[i] == tag) return s.tagCache.records[i];
  auto it = s.tags.find(tag);
  if (it == s.tags.end()) return nullptr;
  s.tagCache.put(tag, it->second);
  return it->second;
}

// Deletes an object with all that depends on it. Null, dead and already dying records are ignored,
// which also ends cycles of deletions. Frees wait for the outermost call: when A deletes its
// sub-object B, busy runs 1, 2, 1, 0 and both are freed at 0, so no caller is left holding a freed
// record.
void Store::Delete(ObjectRecord* rec) {
  if (!rec || rec->dead() || (rec->state & RecordBeingDeleted)) return;
  StoreState& s = S();
  s.busy++;
  try {
    rec->state |= RecordBeingDeleted;
    LogRecord(rec);
    if (MethodicObject* m = AsMethodic(rec)) m->cascade_destroy();
    else DestroyContents(rec);
    FinishDelete(rec);
  } catch (...) {  // any failure: the deletion state goes back and what waited is freed, which may raise in turn
    rec->state &= ~RecordBeingDeleted;
    if (--s.busy == 0) FlushFrees();
    throw;
  }
  if (--s.busy == 0) FlushFrees();
}

// Settles the surroundings of a dying object: its sub-objects are deleted, then each referring
// object decides about its reference. The record itself is not marked dead here; FinishDelete does
// that afterwards.
void Store::DestroyContents(ObjectRecord* rec) {
  LogRecord(rec);
  // Owned sub-objects go with their owner.
  std::vector<ObjectRecord*> subs = OwnedSubObjects(rec);
  for (ObjectRecord* sub : subs) Delete(sub);

  // Users of the object decide what becomes of their reference.
  std::vector<std::pair<ObjectRecord*, int>> users;
  // Copied out first, since the callbacks and DropReferences may change the incoming list during
  // the walk.
  for (RefEntry* e : RefIncoming(rec)) users.emplace_back(e->from, e->attId);
  std::vector<ObjectRecord*> alsoDelete;
  MethodicObject* deleted = AsMethodic(rec);
  for (auto& [from, attId] : users) {
    // References from the object to itself, and from users that are going too, need no answer.
    if (from == rec || from->dead() || (from->state & RecordBeingDeleted)) continue;
    const AttrInfo* att = FindAttr(attId);
    if (!att) continue;
    // Users without methods get their reference cleared. A methodic user starts from none, so
    // nothing happens to its reference unless its callback asks for it or acts itself.
    OM_deleted_ref_action_t action = OM_deleted_ref_action_clear;
    if (MethodicObject* user = AsMethodic(from)) {
      action = OM_deleted_ref_action_none;
      user->on_reference_deleted(user, AttributeId(attId), deleted, &action);
    }
    // The callback may have deleted the user. Within a Delete its record is still readable,
    // because frees wait while busy is above 0.
    if (from->dead()) continue;
    switch (action) {
      case OM_deleted_ref_action_clear:
        DropReferences(from, att, rec, false);
        break;
      case OM_deleted_ref_action_remove:
        DropReferences(from, att, rec, true);
        break;
      case OM_deleted_ref_action_delete_owner:
        // Deleted only after the loop, so that the remaining users are asked first; Delete ignores
        // a user listed twice.
        alsoDelete.push_back(from);
        break;
      case OM_deleted_ref_action_none:
      // The value is left alone here. A callback that has already changed its own data answers
      // none, as the tag-object map does after removing its pairs.
      case OM_deleted_ref_action_keep:
        break;
    }
  }
  for (ObjectRecord* r : alsoDelete) Delete(r);
}

// Turns a dying record into a dead one: it leaves its owner's slot, gives up its outgoing
// references and is offered for freeing. The log calls come before the changes so that the earlier
// state is what they see. Incoming references are left for FreeNow to clear.
void Store::FinishDelete(ObjectRecord* rec) {
  if (rec->dead()) return;
  LogRecord(rec);
  DetachFromOwner(rec);
  if (!rec->outRefs.empty()) LogRefs(rec);
  RefClearOut(rec);
  rec->state = (rec->state & ~RecordBeingDeleted) | RecordDeleted;
  MaybeFree(rec);
}

// Marks a record dead by its flags alone. Memory, address and tag stay in place, which is what
// lets Resurrect reverse it.
void Store::Uncreate(ObjectRecord* rec) {
  rec->state = (rec->state & ~RecordBeingDeleted) | RecordDeleted | RecordUncreated;
}

// Only the flags come back here; references that FinishDelete cleared are not restored by this
// call.
void Store::Resurrect(ObjectRecord* rec) { rec->state &= ~(RecordDeleted | RecordUncreated | RecordBeingDeleted); }

// Offers a record for freeing. It does nothing while the record is live or a journal holds it, so
// it can be called again once either has changed.
void Store::MaybeFree(ObjectRecord* rec) {
  if (!rec->dead() || JournalHolds(rec->journal)) return;
  StoreState& s = S();
  // A second entry for the same record would make FlushFrees read and free it after it is gone.
  if (std::find(s.pendingFrees.begin(), s.pendingFrees.end(), rec) == s.pendingFrees.end())
    s.pendingFrees.push_back(rec);
  if (s.busy == 0) FlushFrees();
}

void Store::FlushFrees() {
  StoreState& s = S();
  // The list is swapped out before it is walked, because freeing may queue further records; the
  // loop goes on until none are left.
  while (!s.pendingFrees.empty()) {
    std::vector<ObjectRecord*> batch;
    batch.swap(s.pendingFrees);
    // Records still dead and out of every journal are freed; a roll-back may
    // have brought one back in the meantime.
    for (ObjectRecord* rec : batch)
      if (rec->dead() && !JournalHolds(rec->journal)) FreeNow(rec);
  }
}

// Collects the records the predicate accepts, oldest first. Dead records that still have memory
// are offered too, so a predicate that wants only live ones must test for it.
std::vector<ObjectRecord*> Store::RecordsWhere(bool (*keep)(const ObjectRecord*, const void*), const void* data) {
  std::vector<ObjectRecord*> out;
  for (auto& [p, rec] : S().addresses)
    if (keep(rec, data)) out.push_back(rec);
  std::sort(out.begin(), out.end(), [](ObjectRecord* a, ObjectRecord* b) { return a->serial < b->serial; });
  return out;
}

std::vector<ObjectRecord*> Store::AllRecords() {
  std::vector<ObjectRecord*> out;
  out.reserve(S().addresses.size());
  for (auto& [p, rec] : S().addresses) out.push_back(rec);
  // The hash map has no stable order; the serials give one that is the same on each call.
  std::sort(out.begin(), out.end(), [](ObjectRecord* a, ObjectRecord* b) { return a->serial < b->serial; });
  return out;
}

// Answers a copy, so the caller may change the file's set while walking it. Unlike the listings
// above it is not sorted.
std::vector<ObjectRecord*> Store::RecordsOfFile(const OM_file_s* file) {
  std::vector<ObjectRecord*> out;
  auto it = S().byFile.find(file);
  if (it != S().byFile.end()) out.assign(it->second.begin(), it->second.end());
  return out;
}

void Store::SetFile(ObjectRecord* rec, OM_file_s* file) {
  StoreState& s = S();
  if (rec->file == file) return;
  if (rec->file) {
    auto it = s.byFile.find(rec->file);
    if (it != s.byFile.end()) {
      it->second.erase(rec);
      // An empty set is dropped, so no key to a file without objects remains.
      if (it->second.empty()) s.byFile.erase(it);
    }
  }
  rec->file = file;
  if (file) s.byFile[file].insert(rec);
}

// Writes only the sub-object's side of the link; the pointer in the owner's slot is not touched. A
// null owner also resets the attribute to 0.
void Store::SetOwner(ObjectRecord* sub, ObjectRecord* owner, int attId) {
  LogRecord(sub);
  sub->owner = owner;
  sub->ownerAtt = owner ? attId : 0;
}

// Frees all objects of a file, with the sub-objects below them, at once and without asking their
// users. It uses neither the pending list nor the journal check, so no mark may be open and no
// deletion may be running. Answers the number freed.
int Store::FreeFileObjects(const OM_file_s* file) {
  std::unordered_set<ObjectRecord*> closing;
  std::vector<ObjectRecord*> order;
  std::vector<ObjectRecord*> todo = RecordsOfFile(file);
  while (!todo.empty()) {
    ObjectRecord* rec = todo.back();
    todo.pop_back();
    // A sub-object can be reached from the file's set and from its owner; the set lets it through
    // once, which also ends the walk.
    if (!closing.insert(rec).second) continue;
    order.push_back(rec);
    for (ObjectRecord* sub : OwnedSubObjects(rec)) todo.push_back(sub);
  }
  // Objects that stay keep no pointer to freed memory; tags they hold to the
  // file's objects answer as gone from now on.
  for (ObjectRecord* rec : order)
    for (RefEntry* e : RefIncoming(rec)) {
      // References from objects that are closing too, or already dead, need no clearing.
      if (closing.count(e->from) || e->from->dead()) continue;
      const AttrInfo* att = FindAttr(e->attId);
      if (att && att->type == AttTypePointer) DropReferences(e->from, att, rec, false);
    }
  NoteChange();
  // All are marked before the first is freed, so none still counts as live while its neighbours
  // go.
  for (ObjectRecord* rec : order) rec->state |= RecordDeleted;
  for (ObjectRecord* rec : order) FreeNow(rec);
  return static_cast<int>(order.size());
}

void Store::ForgetAll() {}

// Tells whether a tag was ever handed out, even if its object is gone. Tags are issued in sequence
// without reuse, so a range test is enough: after two tagged objects, 2^30 and 2^30 + 1 answer
// true and 2^30 + 2 false.
bool TagWasIssued(tag_t tag) { return tag >= kFirstTag && tag < S().nextTag; }

tag_t TombstoneTag() { return kTombstoneTag; }

}  // namespace OM
}  // namespace Vorn

extern "C" int OM_free_file_objects(OM_file_t* file) {
  using namespace Vorn::OM;
  if (!file) return 0;
  // Memory is freed at once below, while an open mark or an outer Delete may still need these
  // records, so the call is refused with an error code.
  if (AnyMarkOpen() || S().busy != 0) return FOUNDRY_ERR_MARK_OPEN;
  Store::FreeFileObjects(file);
  return 0;
}
