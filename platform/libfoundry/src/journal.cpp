// Undo journal: marks, once-per-mark snapshots, roll-back and merging.
//
// Each open mark owns a segment of entries and an epoch. An object or storage
// object carries the epochs of the segments it has an entry in, oldest first,
// so "logged since the innermost mark" is one comparison and setting a mark
// touches nothing. Roll-back walks only the entries, so its cost follows what
// changed, not the number of objects. An object's outgoing references are
// saved apart from its snapshot, once per mark and only before they change,
// so a write to an object that refers to many others copies none of them.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundry/journal.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

enum class Kind : unsigned char { Snapshot, Storage, Created, StorageCreated, Bytes };

struct Entry {
  Kind kind;
  ObjectRecord* rec = nullptr;
  VariableObject* store = nullptr;
  void* address = nullptr;
  std::vector<unsigned char> data;
  // Snapshot of a record
  ObjectRecord* owner = nullptr;
  int ownerAtt = 0;
  unsigned state = 0;
  OM_file_s* file = nullptr;
  uint32_t subFileId = 0;
  int length = 0;  // storage length
};

struct Mark {
  int id;
  uint64_t epoch;
  std::vector<Entry> entries;
  // Outgoing references of the objects whose references changed in the
  // segment, as they were before the first change. Each object here has an
  // entry (a snapshot or its creation) in the segment too.
  std::unordered_map<ObjectRecord*, std::vector<SavedRef>> refs;
};

struct Journal {
  std::vector<Mark> marks;
  int nextId = 1;
  uint64_t nextEpoch = 1;
  OM_journal_removed_fn_t removed = nullptr;
  void* removedData = nullptr;
  // Emptied entry lists keep their capacity for the next marks, so a mark
  // set and dropped in a loop does not map and unmap a large list each time.
  std::vector<std::vector<Entry>> spare;
};


Journal& J() {
  static Journal* journal = new Journal;
  return *journal;
}

// Every change of the store passes through the journal, mark or no mark.
uint64_t g_changeEpoch = 1;
inline void Changed() { ++g_changeEpoch; }

void Recycle(std::vector<Entry>&& entries) {
  Journal& jr = J();
  entries.clear();
  if (jr.spare.size() < 8 && entries.capacity() > 0) jr.spare.push_back(std::move(entries));
}

JournalEpochs& EpochsOf(VariableObject* v) {
  JournalEpochs*& j = VlaAccess::journal(v);
  if (!j) j = new JournalEpochs;
  return *j;
}

JournalEpochs* EpochsOf(Entry& e) {
  switch (e.kind) {
    case Kind::Snapshot:
    case Kind::Created: return &e.rec->journal;
    case Kind::Storage:
    case Kind::StorageCreated: return &EpochsOf(e.store);
    case Kind::Bytes: return nullptr;
  }
  return nullptr;
}

void RemoveEpoch(JournalEpochs* j, uint64_t epoch) {
  if (!j) return;
  auto it = std::find(j->epochs.begin(), j->epochs.end(), epoch);
  if (it != j->epochs.end()) j->epochs.erase(it);
}

// Marks are pushed with increasing ids and only removed: the stack is sorted.
int IndexOf(int id) {
  const auto& marks = J().marks;
  auto it = std::lower_bound(marks.begin(), marks.end(), id, [](const Mark& m, int v) { return m.id < v; });
  return it != marks.end() && it->id == id ? static_cast<int>(it - marks.begin()) : -1;
}

void Push(Entry&& e) { J().marks.back().entries.push_back(std::move(e)); }

// The objects a mark's saved references name are held while the mark keeps
// them; released ones that are dead go once nothing else holds them.
void HoldRefs(const std::vector<SavedRef>& refs) {
  for (const SavedRef& r : refs) ++r.to->journal.savedRefs;
}

void ReleaseRefs(const std::vector<SavedRef>& refs, std::vector<ObjectRecord*>* released) {
  for (const SavedRef& r : refs)
    if (--r.to->journal.savedRefs == 0) released->push_back(r.to);
}

void ReleaseRefs(std::unordered_map<ObjectRecord*, std::vector<SavedRef>>& refs, std::vector<ObjectRecord*>* released) {
  for (const auto& [rec, saved] : refs) ReleaseRefs(saved, released);
  refs.clear();
}

// Frees the dead records of the list that nothing holds any more; each once,
// since a record may be listed twice and is gone after it is freed.
void FreeUnheld(std::vector<ObjectRecord*>& recs) {
  std::sort(recs.begin(), recs.end());
  recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
  for (ObjectRecord* rec : recs) Store::MaybeFree(rec);
}

// Merges segment k into segment k - 1, or drops it when k is the outermost.
void MergeDown(size_t k) {
  Journal& jr = J();
  Mark mark = std::move(jr.marks[k]);
  jr.marks.erase(jr.marks.begin() + static_cast<long>(k));
  std::vector<ObjectRecord*> released;
  if (k == 0) {
    ReleaseRefs(mark.refs, &released);
    for (Entry& e : mark.entries) {
      RemoveEpoch(EpochsOf(e), mark.epoch);
      if (e.kind == Kind::Snapshot || e.kind == Kind::Created) released.push_back(e.rec);
    }
    Recycle(std::move(mark.entries));
    FreeUnheld(released);
    return;
  }
  Mark& outer = jr.marks[k - 1];
  for (auto& [rec, refs] : mark.refs)
    if (!outer.refs.try_emplace(rec, std::move(refs)).second) ReleaseRefs(refs, &released);  // the older state wins
  for (Entry& e : mark.entries) {
    JournalEpochs* j = EpochsOf(e);
    if (!j) {
      outer.entries.push_back(std::move(e));
      continue;
    }
    auto it = std::find(j->epochs.begin(), j->epochs.end(), mark.epoch);
    if (it == j->epochs.end()) continue;
    if (it != j->epochs.begin() && *(it - 1) == outer.epoch) {
      j->epochs.erase(it);  // the outer mark keeps its older state
    } else {
      *it = outer.epoch;
      outer.entries.push_back(std::move(e));
    }
  }
  Recycle(std::move(mark.entries));
  FreeUnheld(released);
}

void RollBackTo(size_t k) {
  Journal& jr = J();
  Changed();
  std::unordered_map<ObjectRecord*, const std::vector<SavedRef>*> finalRefs;
  std::vector<ObjectRecord*> uncreated;
  std::vector<VariableObject*> deadStorages;
  // Newest first, so the oldest state of anything logged twice is what stays.
  for (size_t m = jr.marks.size(); m-- > k;) {
    Mark& mark = jr.marks[m];
    for (auto it = mark.entries.rbegin(); it != mark.entries.rend(); ++it) {
      Entry& e = *it;
      switch (e.kind) {
        case Kind::Snapshot: {
          ObjectRecord* rec = e.rec;
          std::memcpy(rec->bytes(), e.data.data(), e.data.size());
          rec->owner = e.owner;
          rec->ownerAtt = e.ownerAtt;
          Store::SetFile(rec, e.file);
          rec->subFileId = e.subFileId;
          rec->state = e.state;
          break;
        }
        case Kind::Storage: {
          VariableObject* v = e.store;
          VlaAccess::length(v) = 0;
          int cap = VlaAccess::capacity(v);
          if (cap < e.length) {
            unsigned char* data = static_cast<unsigned char*>(
                std::realloc(VlaAccess::data(v), static_cast<size_t>(e.length) * VlaAccess::elementSize(v)));
            if (!data) throw std::bad_alloc();
            VlaAccess::data(v) = data;
            VlaAccess::capacity(v) = e.length;
          }
          if (!e.data.empty()) std::memcpy(VlaAccess::data(v), e.data.data(), e.data.size());
          VlaAccess::length(v) = e.length;
          break;
        }
        case Kind::Created:
          Store::Uncreate(e.rec);
          uncreated.push_back(e.rec);
          break;
        case Kind::StorageCreated:
          deadStorages.push_back(e.store);
          break;
        case Kind::Bytes:
          std::memcpy(e.address, e.data.data(), e.data.size());
          break;
      }
      RemoveEpoch(EpochsOf(e), mark.epoch);
    }
    for (const auto& [rec, refs] : mark.refs) finalRefs[rec] = &refs;
  }
  std::unordered_set<ObjectRecord*> gone(uncreated.begin(), uncreated.end());
  // The reverse index follows the restored attributes: first take out every
  // entry of the objects involved, then put back what they held at the mark.
  for (ObjectRecord* rec : uncreated) RefClearOut(rec);
  for (auto& [rec, refs] : finalRefs) RefClearOut(rec);
  for (auto& [rec, refs] : finalRefs)
    if (!gone.count(rec)) RefRestoreOut(rec, *refs);
  for (ObjectRecord* rec : uncreated) RefClearIn(rec);

  finalRefs.clear();
  std::vector<ObjectRecord*> released;
  while (jr.marks.size() > k + 1) {
    ReleaseRefs(jr.marks.back().refs, &released);
    Recycle(std::move(jr.marks.back().entries));
    jr.marks.pop_back();
  }
  jr.marks[k].entries.clear();
  ReleaseRefs(jr.marks[k].refs, &released);
  jr.marks[k].epoch = jr.nextEpoch++;  // a fresh segment: everything must log again

  for (VariableObject* v : deadStorages) {
    ObjectRecord* owner = VlaAccess::owner(v);
    auto& list = owner->storages;
    auto it = std::find(list.begin(), list.end(), v);
    if (it != list.end()) list.erase(it);
    FreeStorage(v);
  }
  Changed();  // the handlers of removed objects see the restored store as changed
  if (jr.removed)
    for (ObjectRecord* rec : uncreated) jr.removed(rec->object, jr.removedData);
  released.insert(released.end(), uncreated.begin(), uncreated.end());
  FreeUnheld(released);
}

}  // namespace

uint64_t CurrentEpoch() {
  const Journal& jr = J();
  return jr.marks.empty() ? 0 : jr.marks.back().epoch;
}

bool AnyMarkOpen() { return !J().marks.empty(); }

void NoteChange() { Changed(); }

void ForEachInnermostSnapshot(void (*fn)(ObjectRecord* rec, const unsigned char* bytes, void* data), void* data) {
  const Journal& jr = J();
  if (jr.marks.empty()) return;
  for (const Entry& e : jr.marks.back().entries)
    if (e.kind == Kind::Snapshot) fn(e.rec, e.data.data(), data);
}

bool IsLogged(const JournalEpochs& j) {
  const Journal& jr = J();
  if (jr.marks.empty()) return true;
  return !j.epochs.empty() && j.epochs.back() == jr.marks.back().epoch;
}

bool JournalHolds(const JournalEpochs& j) { return !j.epochs.empty() || j.savedRefs > 0; }

void LogRecord(ObjectRecord* rec) {
  Journal& jr = J();
  Changed();
  if (jr.marks.empty() || IsLogged(rec->journal)) return;
  Entry e;
  e.kind = Kind::Snapshot;
  e.rec = rec;
  e.data.assign(rec->bytes(), rec->bytes() + rec->size);
  e.owner = rec->owner;
  e.ownerAtt = rec->ownerAtt;
  e.state = rec->state & ~RecordBeingDeleted;
  e.file = rec->file;
  e.subFileId = rec->subFileId;
  rec->journal.epochs.push_back(jr.marks.back().epoch);
  Push(std::move(e));
}

void LogRefs(ObjectRecord* rec) {
  Journal& jr = J();
  if (jr.marks.empty()) return;
  auto& refs = jr.marks.back().refs;
  if (refs.count(rec)) return;
  LogRecord(rec);
  HoldRefs(refs.emplace(rec, RefSaveOut(rec)).first->second);
}

void LogCreation(ObjectRecord* rec) {
  Journal& jr = J();
  Changed();
  if (jr.marks.empty()) return;
  Entry e;
  e.kind = Kind::Created;
  e.rec = rec;
  rec->journal.epochs.push_back(jr.marks.back().epoch);
  Push(std::move(e));
}

void LogStorage(VariableObject* v) {
  Journal& jr = J();
  Changed();
  if (jr.marks.empty()) return;
  JournalEpochs& j = EpochsOf(v);
  if (IsLogged(j)) return;
  Entry e;
  e.kind = Kind::Storage;
  e.store = v;
  e.length = VlaAccess::length(v);
  const unsigned char* data = VlaAccess::data(v);
  if (data) e.data.assign(data, data + static_cast<size_t>(e.length) * VlaAccess::elementSize(v));
  j.epochs.push_back(jr.marks.back().epoch);
  Push(std::move(e));
}

void LogStorageCreation(VariableObject* v) {
  Journal& jr = J();
  Changed();
  if (jr.marks.empty()) return;
  Entry e;
  e.kind = Kind::StorageCreated;
  e.store = v;
  EpochsOf(v).epochs.push_back(jr.marks.back().epoch);
  Push(std::move(e));
}

void OM__log(Object* object) { LogRecord(Store::RecordOfLive(object)); }

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

int OM_journal_set_mark(int* mark) {
  WriteCheckBefore();
  Journal& jr = J();
  Mark m{jr.nextId++, jr.nextEpoch++, {}, {}};
  if (!jr.spare.empty()) {
    m.entries = std::move(jr.spare.back());
    jr.spare.pop_back();
  }
  if (mark) *mark = m.id;
  jr.marks.push_back(std::move(m));
  WriteCheckAfter();
  return 0;
}

int OM_journal_goto_mark(int mark) {
  int k = IndexOf(mark);
  if (k < 0) return FOUNDRY_ERR_BAD_MARK;
  WriteCheckBefore();
  RollBackTo(static_cast<size_t>(k));
  Store::FlushFrees();
  WriteCheckAfter();
  return 0;
}

int OM_journal_delete_mark(int mark) {
  int k = IndexOf(mark);
  if (k < 0) return FOUNDRY_ERR_BAD_MARK;
  WriteCheckBefore();
  MergeDown(static_cast<size_t>(k));
  Store::FlushFrees();
  WriteCheckAfter();
  return 0;
}

int OM_journal_delete_to_mark(int mark) {
  int k = IndexOf(mark);
  if (k < 0) return FOUNDRY_ERR_BAD_MARK;
  WriteCheckBefore();
  while (static_cast<int>(J().marks.size()) > k) MergeDown(J().marks.size() - 1);
  Store::FlushFrees();
  WriteCheckAfter();
  return 0;
}

logical OM_journal_mark_exists(int mark) { return IndexOf(mark) >= 0; }

int OM_journal_ask_mark_count(void) { return static_cast<int>(J().marks.size()); }

void OM_journal_save_bytes(void* address, size_t size) {
  Journal& jr = J();
  Changed();
  if (jr.marks.empty() || !address || size == 0) return;
  Entry e;
  e.kind = Kind::Bytes;
  e.address = address;
  e.data.assign(static_cast<unsigned char*>(address), static_cast<unsigned char*>(address) + size);
  Push(std::move(e));
}

uint64_t OM_ask_change_epoch(void) { return g_changeEpoch; }

int OM_journal_ask_entry_count(int mark) {
  int k = IndexOf(mark);
  if (k < 0) return -1;
  return static_cast<int>(J().marks[static_cast<size_t>(k)].entries.size());
}

void OM_journal_set_removed_callback(OM_journal_removed_fn_t function, void* data) {
  J().removed = function;
  J().removedData = data;
}

}  // extern "C"
