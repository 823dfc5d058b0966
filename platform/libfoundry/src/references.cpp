// Reverse-reference index: who refers to an object, through which attribute,
// in the order the references were made; and the queries built on it.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "foundry/memory.h"
#include "foundry/om_users.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

struct Key {
  ObjectRecord* from;
  ObjectRecord* to;
  int attId;
  bool operator==(const Key& o) const { return from == o.from && to == o.to && attId == o.attId; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.from);
    h ^= std::hash<const void*>()(k.to) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ (static_cast<size_t>(k.attId) * 0x100000001b3ull);
  }
};

struct Index {
  std::unordered_map<Key, RefEntry*, KeyHash> entries;
  uint64_t nextSeq = 1;
};

Index& Idx() {
  static Index* index = new Index;
  return *index;
}

void LinkIn(RefEntry* e) {
  e->prevIn = nullptr;
  e->nextIn = e->to->inHead;
  if (e->to->inHead) e->to->inHead->prevIn = e;
  e->to->inHead = e;
}

void UnlinkIn(RefEntry* e) {
  if (e->prevIn) e->prevIn->nextIn = e->nextIn;
  else e->to->inHead = e->nextIn;
  if (e->nextIn) e->nextIn->prevIn = e->prevIn;
  e->prevIn = e->nextIn = nullptr;
}

void UnlinkOut(RefEntry* e) {
  auto& out = e->from->outRefs;
  RefEntry* last = out.back();
  out[e->outPos] = last;
  last->outPos = e->outPos;
  out.pop_back();
}

RefEntry* Insert(ObjectRecord* from, ObjectRecord* to, int attId, int count, uint64_t seq) {
  RefEntry* e = new RefEntry;
  e->from = from;
  e->to = to;
  e->attId = attId;
  e->count = count;
  e->seq = seq;
  e->outPos = from->outRefs.size();
  from->outRefs.push_back(e);
  LinkIn(e);
  Idx().entries[Key{from, to, attId}] = e;
  return e;
}

void Erase(RefEntry* e) {
  Idx().entries.erase(Key{e->from, e->to, e->attId});
  UnlinkIn(e);
  UnlinkOut(e);
  delete e;
}

}  // namespace

void RefAdd(ObjectRecord* from, ObjectRecord* to, int attId, int n) {
  Index& idx = Idx();
  auto it = idx.entries.find(Key{from, to, attId});
  if (it != idx.entries.end()) {
    it->second->count += n;
    return;
  }
  Insert(from, to, attId, n, idx.nextSeq++);
}

void RefRemove(ObjectRecord* from, ObjectRecord* to, int attId, int n) {
  Index& idx = Idx();
  auto it = idx.entries.find(Key{from, to, attId});
  if (it == idx.entries.end()) return;
  RefEntry* e = it->second;
  e->count -= n;
  if (e->count <= 0) Erase(e);
}

void RefClearOut(ObjectRecord* from) {
  while (!from->outRefs.empty()) Erase(from->outRefs.back());
}

void RefClearIn(ObjectRecord* to) {
  while (to->inHead) Erase(to->inHead);
}

std::vector<SavedRef> RefSaveOut(ObjectRecord* from) {
  std::vector<SavedRef> saved;
  saved.reserve(from->outRefs.size());
  for (RefEntry* e : from->outRefs) saved.push_back(SavedRef{e->to, e->attId, e->count, e->seq});
  return saved;
}

void RefRestoreOut(ObjectRecord* from, const std::vector<SavedRef>& refs) {
  RefClearOut(from);
  for (const SavedRef& r : refs) Insert(from, r.to, r.attId, r.count, r.seq);
}

std::vector<RefEntry*> RefIncoming(ObjectRecord* to) {
  std::vector<RefEntry*> in;
  for (RefEntry* e = to->inHead; e; e = e->nextIn) in.push_back(e);
  std::sort(in.begin(), in.end(), [](RefEntry* a, RefEntry* b) { return a->seq < b->seq; });
  return in;
}

namespace {

ObjectRecord* TopOf(ObjectRecord* rec) {
  while (rec->owner) rec = rec->owner;
  return rec;
}

// Distinct live top objects of the class (or a subclass) whose trees refer to the object.
std::vector<ObjectRecord*> ReferencingTops(const OM_object_t* object, int classId) {
  ObjectRecord* rec = RecordForRead(object);
  ClassInfo* cls = classId ? FindClass(classId) : nullptr;
  if (classId && !cls) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class id %d is not registered", classId);
  std::vector<ObjectRecord*> tops;
  std::unordered_set<ObjectRecord*> seen;
  for (RefEntry* e : RefIncoming(rec)) {
    if (e->from->dead()) continue;
    ObjectRecord* top = TopOf(e->from);
    if (top->dead() || top == rec) continue;
    if (cls && !ClassDerives(top->cls, cls)) continue;
    if (seen.insert(top).second) tops.push_back(top);
  }
  return tops;
}

// Distinct live objects of the class (or a subclass) that refer to the object themselves.
std::vector<ObjectRecord*> ReferencingUsers(const OM_object_t* object, int classId) {
  ObjectRecord* rec = RecordForRead(object);
  ClassInfo* cls = classId ? FindClass(classId) : nullptr;
  if (classId && !cls) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class id %d is not registered", classId);
  std::vector<ObjectRecord*> users;
  std::unordered_set<ObjectRecord*> seen;
  for (RefEntry* e : RefIncoming(rec)) {
    if (e->from->dead() || e->from == rec) continue;
    if (cls && !ClassDerives(e->from->cls, cls)) continue;
    if (seen.insert(e->from).second) users.push_back(e->from);
  }
  return users;
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

void OM_ask_referencing_top_objects(OM_object_t* object, int classId, int* count, OM_object_t*** objects) {
  if (count) *count = 0;
  if (objects) *objects = nullptr;
  std::vector<ObjectRecord*> tops = ReferencingTops(object, classId);
  if (tops.empty()) return;
  if (objects) {
    OM_object_t** out = static_cast<OM_object_t**>(SM_alloc(tops.size() * sizeof(OM_object_t*)));
    for (size_t i = 0; i < tops.size(); ++i) out[i] = tops[i]->object;
    *objects = out;
  }
  if (count) *count = static_cast<int>(tops.size());
}

int OM_count_referencing_top_objects(OM_object_t* object, int classId) {
  return static_cast<int>(ReferencingTops(object, classId).size());
}

int OM_for_all_referencing_objects(OM_object_t* object, int classId, OM_referencing_fn_t fn, void* data) {
  if (!fn) return 0;
  // Each user is asked while it lives: an earlier call may delete a later one.
  std::vector<OM_object_t*> users;
  for (ObjectRecord* r : ReferencingUsers(object, classId)) users.push_back(r->object);
  for (OM_object_t* user : users) {
    if (!OM_valid_pointer(user)) continue;
    if (const int code = fn(user, data)) return code;
  }
  return 0;
}

}  // extern "C"
