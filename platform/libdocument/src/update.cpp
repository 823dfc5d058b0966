// The update queue and the update run.

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>
#include <vector>

#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "document/rm.h"
#include "entity.h"
#include "internal.h"
#include "plain_smart_update.h"
#include "vxengine/vx.h"

namespace Vorn {

int UPDATE_queueClassId = 0;
int& UPDATE_queue::ThisClassId = UPDATE_queueClassId;
OM::AttributeId UPDATE_queue::toUpdateAttId, UPDATE_queue::changedAttId, UPDATE_queue::toDeleteAttId,
    UPDATE_queue::condemnedAttId;

OM::Object* UPDATE_queue::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) UPDATE_queue(type, context) : nullptr;
}

namespace Doc {

namespace {

std::map<int, UPDATE_class_methods_t>& Methods() {
  static std::map<int, UPDATE_class_methods_t> methods;
  return methods;
}

bool g_running = false;
bool g_locked = false;
std::set<tag_t> g_updated;                   // recomputed by the running or last update
std::map<tag_t, std::vector<int>> g_warnings;  // per object, until the next update starts
tag_t g_queue = 0;

// The queue object lives in no file; a roll-back past its creation removes
// it, and the next log makes a new one.
UPDATE_queue* Queue(bool create) {
  if (UPDATE_queue* q = Live<UPDATE_queue>(g_queue)) return q;
  if (!create) return nullptr;
  OM_file_t* file = OM_ask_current_file();
  OM_set_current_file(nullptr);
  auto* q = static_cast<UPDATE_queue*>(OM_create_object(UPDATE_queueClassId));
  OM_set_current_file(file);
  g_queue = q->GetTag();
  return q;
}

// The logs are arrays of the queue object, kept as they always were (in the
// order logged, nothing in between). A side index of each log answers
// membership and position: each logged tag has an insertion number, and a
// counting tree over insertion numbers gives how many logged tags come
// before it. Every write of the logs takes a fresh stamp, saved in the undo
// journal first, so a roll-back brings back an older stamp; the index is
// rebuilt whenever the stamp (or the queue object) is not the one it was
// built for, and when insertion numbers run out.
struct UpdateLogIndex {
  std::unordered_map<tag_t, int> number;  // insertion number of each logged tag
  std::vector<int> tree;                  // counts by insertion number (1-based sums)
  int next = 0;                           // the next insertion number

  void Count(int at, int delta) {
    for (int i = at + 1; i <= static_cast<int>(tree.size()); i += i & -i) tree[static_cast<size_t>(i - 1)] += delta;
  }
  // Logged tags with an insertion number below `at`.
  int Before(int at) const {
    int sum = 0;
    for (int i = at; i > 0; i -= i & -i) sum += tree[static_cast<size_t>(i - 1)];
    return sum;
  }
};

struct UpdateQueueIndex {
  tag_t queue = 0;
  unsigned stamp = 0;
  bool valid = false;
  UpdateLogIndex logs[4];
};

UpdateQueueIndex g_queueIndex;
unsigned g_logsStamp = 0;     // stamp of the logs as they are; journaled
unsigned g_stampsIssued = 0;  // never journaled: stamps are not reused

int LogSlot(OM::AttributeId list) {
  if (list == UPDATE_queue::toUpdateAttId) return 0;
  if (list == UPDATE_queue::changedAttId) return 1;
  if (list == UPDATE_queue::toDeleteAttId) return 2;
  return 3;
}

// Numbers the log's tags by their positions, with room for as many more.
void RebuildLog(UPDATE_queue* q, OM::AttributeId list, UpdateLogIndex& log) {
  const int n = OM_vask_array_length(q, list);
  log.number.clear();
  log.tree.assign(static_cast<size_t>(std::max(16, 2 * n)), 0);
  log.next = n;
  for (int i = 0; i < n; ++i) {
    log.number.emplace(static_cast<tag_t>(OM_ask_int_elem(q, list, i)), i);
    log.Count(i, 1);
  }
}

// The index of the queue's logs, brought up to date with the queue; null
// when there is no queue.
UpdateQueueIndex* Indexed(UPDATE_queue* q) {
  if (!q) {
    g_queueIndex.valid = false;
    return nullptr;
  }
  const tag_t tag = q->GetTag();
  const unsigned stamp = g_logsStamp;
  if (g_queueIndex.valid && g_queueIndex.queue == tag && g_queueIndex.stamp == stamp) return &g_queueIndex;
  const OM::AttributeId ids[4] = {UPDATE_queue::toUpdateAttId, UPDATE_queue::changedAttId,
                                  UPDATE_queue::toDeleteAttId, UPDATE_queue::condemnedAttId};
  for (int slot = 0; slot < 4; ++slot) RebuildLog(q, ids[slot], g_queueIndex.logs[slot]);
  g_queueIndex.queue = tag;
  g_queueIndex.stamp = stamp;
  g_queueIndex.valid = true;
  return &g_queueIndex;
}

// After a write of the logs: a fresh stamp for the logs and their index.
void Restamp() {
  OM_journal_save_bytes(&g_logsStamp, sizeof g_logsStamp);
  g_logsStamp = ++g_stampsIssued;
  g_queueIndex.stamp = g_logsStamp;
}

std::vector<tag_t> Read(OM::AttributeId list) {
  std::vector<tag_t> out;
  UPDATE_queue* q = Queue(false);
  if (!q) return out;
  int n = OM_vask_array_length(q, list);
  for (int i = 0; i < n; ++i)
    if (const tag_t t = static_cast<tag_t>(OM_ask_int_elem(q, list, i))) out.push_back(t);
  return out;
}

bool Contains(OM::AttributeId list, tag_t tag) {
  UpdateQueueIndex* index = Indexed(Queue(false));
  return index && tag != 0 && index->logs[LogSlot(list)].number.count(tag) != 0;
}

void Add(OM::AttributeId list, tag_t tag) {
  if (tag == 0) return;
  UPDATE_queue* q = Queue(false);
  if (UpdateQueueIndex* known = Indexed(q); known && known->logs[LogSlot(list)].number.count(tag) != 0) return;
  if (!q) q = Queue(true);
  UpdateQueueIndex* index = Indexed(q);
  UpdateLogIndex& log = index->logs[LogSlot(list)];
  const int n = OM_vask_array_length(q, list);
  OM_vset_array_length(q, list, n + 1, 0);
  OM_set_int_elem(q, list, n, static_cast<int>(tag));
  if (log.next >= static_cast<int>(log.tree.size())) {
    RebuildLog(q, list, log);
  } else {
    log.number.emplace(tag, log.next);
    log.Count(log.next++, 1);
  }
  Restamp();
}

// Remove from the queue q (the current one).
void RemoveFrom(UPDATE_queue* q, OM::AttributeId list, tag_t tag) {
  UpdateQueueIndex* index = Indexed(q);
  if (!index || tag == 0) return;
  UpdateLogIndex& log = index->logs[LogSlot(list)];
  auto it = log.number.find(tag);
  if (it == log.number.end()) return;
  const int number = it->second;
  log.number.erase(it);
  OM_remove_elems(q, list, log.Before(number), 1);
  log.Count(number, -1);
  Restamp();
}

void Remove(OM::AttributeId list, tag_t tag) { RemoveFrom(Queue(false), list, tag); }

void Clear(OM::AttributeId list) {
  UPDATE_queue* q = Queue(false);
  if (!q || OM_vask_array_length(q, list) == 0) return;
  UpdateQueueIndex* index = Indexed(q);
  OM_vset_array_length(q, list, 0, 0);
  RebuildLog(q, list, index->logs[LogSlot(list)]);
  Restamp();
}

const UPDATE_class_methods_t* MethodsOf(int classId) {
  for (int c = classId; c != 0; c = OM_ask_parent_class(c)) {
    auto it = Methods().find(c);
    if (it != Methods().end()) return &it->second;
  }
  return nullptr;
}

const UPDATE_class_methods_t* MethodsOfTag(tag_t tag) {
  OM::Object* o = TAG_ask_pointer_of_tag_checked(tag);
  if (!o) return nullptr;
  const UPDATE_class_methods_t* m = MethodsOf(o->GetClassId());
  return m ? m : PlainSmartMethodsOf(o);
}

std::vector<tag_t> ParentsOf(tag_t tag) {
  std::vector<tag_t> out;
  const UPDATE_class_methods_t* m = MethodsOfTag(tag);
  if (!m || !m->ask_parents) return out;
  int n = 0;
  tag_t* parents = nullptr;
  int code = m->ask_parents(tag, &n, &parents);
  if (code == 0 && parents) out.assign(parents, parents + n);
  SM_free(parents);
  return out;
}

std::vector<tag_t> ReferencingTops(tag_t tag) {
  std::vector<tag_t> out;
  OM::Object* o = TAG_ask_pointer_of_tag_checked(tag);
  if (!o) return out;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(o, 0, &n, &tops);
  for (int i = 0; i < n; ++i) out.push_back(tops[i]->GetTag());
  SM_free(tops);
  return out;
}

// A parent's reference to its child (a face pair naming the midsurface that
// owns it) is a back reference: the child follows the parent, not the other
// way round.
void DropBackReferences(std::vector<tag_t>& referencing, const std::vector<tag_t>& parents) {
  if (parents.empty()) return;
  referencing.erase(std::remove_if(referencing.begin(), referencing.end(),
                                   [&](tag_t r) { return std::find(parents.begin(), parents.end(), r) != parents.end(); }),
                    referencing.end());
}

// Objects whose trees refer to the object and so follow it, back references
// left out.
std::vector<tag_t> FollowingTops(tag_t tag) {
  std::vector<tag_t> out = ReferencingTops(tag);
  if (MethodsOfTag(tag)) DropBackReferences(out, ParentsOf(tag));
  return out;
}

// Dependence among the objects an update can reach, built outwards from the
// logged and changed objects rather than over every object of the session:
// the scope is every object whose tree refers to one of them, directly or
// through objects it refers to. A registered parent is one of the objects its
// child refers to (or reaches through them), so only the updatable objects of
// the scope can name an object of the scope as a parent.
struct Graph {
  std::set<tag_t> scope;
  std::map<tag_t, std::vector<tag_t>> referencing;  // referencing top objects that follow it
  std::map<tag_t, std::vector<tag_t>> dependants;   // reverse of registered parents

  void Reach(const std::vector<tag_t>& from) {
    std::vector<tag_t> stack;
    for (tag_t t : from)
      if (TAG_ask_pointer_of_tag_checked(t) && scope.insert(t).second) stack.push_back(t);
    while (!stack.empty()) {
      tag_t t = stack.back();
      stack.pop_back();
      std::vector<tag_t>& refs = referencing[t];
      refs = ReferencingTops(t);
      for (tag_t r : refs)
        if (scope.insert(r).second) stack.push_back(r);
      if (MethodsOfTag(t)) {
        const std::vector<tag_t> parents = ParentsOf(t);
        for (tag_t p : parents) dependants[p].push_back(t);
        DropBackReferences(refs, parents);
      }
    }
  }

  // An update may have made or changed references and parents: reach again
  // from everything reached so far, so the scope only grows within a run.
  void Rebuild() {
    std::vector<tag_t> from(scope.begin(), scope.end());
    scope.clear();
    referencing.clear();
    dependants.clear();
    Reach(from);
  }
};

std::vector<tag_t> DependantsOf(const Graph& g, tag_t t) {
  auto r = g.referencing.find(t);
  std::vector<tag_t> out = r != g.referencing.end() ? r->second : FollowingTops(t);
  auto it = g.dependants.find(t);
  if (it != g.dependants.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

// Everything reachable from the seeds through dependants.
void Close(const Graph& g, const std::vector<tag_t>& seeds, const std::set<tag_t>& visited, std::set<tag_t>& dirty) {
  std::vector<tag_t> stack;
  for (tag_t s : seeds)
    if (!visited.count(s) && dirty.insert(s).second) stack.push_back(s);
  while (!stack.empty()) {
    tag_t t = stack.back();
    stack.pop_back();
    for (tag_t d : DependantsOf(g, t))
      if (!visited.count(d) && TAG_ask_pointer_of_tag_checked(d) && dirty.insert(d).second) stack.push_back(d);
  }
}

long long OrderKey(tag_t t) {
  const UPDATE_class_methods_t* m = MethodsOfTag(t);
  return m && m->ask_order ? m->ask_order(t) : 0;
}

// The first updatable object of the remaining set that no other remaining
// updatable object leads to; 0 when they form a cycle. Objects without update
// methods (entities, references, expressions) only pass dependence on: a
// record and the body entity it owns refer to each other, and that is no
// cycle. Parents: registered parents and referenced objects (not back references).
tag_t NextInOrder(const Graph& g, const std::set<tag_t>& remaining) {
  std::map<tag_t, int> blockers;
  for (tag_t t : remaining)
    if (MethodsOfTag(t)) blockers[t] = 0;
  for (auto& [t, unused] : blockers) {
    std::set<tag_t> seen{t};
    std::vector<tag_t> stack{t};
    while (!stack.empty()) {
      tag_t s = stack.back();
      stack.pop_back();
      for (tag_t d : DependantsOf(g, s)) {
        if (!seen.insert(d).second) continue;
        auto b = blockers.find(d);
        if (b != blockers.end()) ++b->second;
        else if (!MethodsOfTag(d)) stack.push_back(d);
      }
    }
  }
  tag_t best = 0;
  std::pair<long long, tag_t> bestKey{0, 0};
  for (auto& [t, n] : blockers) {
    if (n != 0) continue;
    std::pair<long long, tag_t> key{OrderKey(t), t};
    if (best == 0 || key < bestKey) best = t, bestKey = key;
  }
  return best;
}

bool AnyUpdatable(const std::set<tag_t>& remaining) {
  for (tag_t t : remaining)
    if (MethodsOfTag(t)) return true;
  return false;
}

// A spline entity owns the kernel curve made for it: it goes with the entity.
void DeleteEntityObject(tag_t t, OM::Object* o) {
  if (const RM_entity* e = Entity(t); e && e->type == RM_type_spline) {
    int kernel = static_cast<int>(e->kernelTag);
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
  OM_delete_object(o);
}

// A condemned entity that an object other than an entity or this queue
// holds (a feature's parameters) is that object's own and stays.
bool HeldByOwner(tag_t t) {
  OM::Object* o = TAG_ask_pointer_of_tag_checked(t);
  if (!o) return false;
  int n = 0;
  OM_object_t** users = nullptr;
  OM_ask_referencing_top_objects(o, 0, &n, &users);
  bool held = false;
  for (int i = 0; i < n && !held; ++i)
    held = !OM_is_subclass(users[i]->GetClassId(), RM_entityClassId) &&
           !OM_is_subclass(users[i]->GetClassId(), UPDATE_queue::ThisClassId);
  SM_free(users);
  return held;
}

void DeleteLogged() {
  std::vector<tag_t> doomed = Read(UPDATE_queue::toDeleteAttId);
  for (tag_t t : Read(UPDATE_queue::condemnedAttId))
    if (IsCondemned(t) && !HeldByOwner(t)) doomed.push_back(t);
  Clear(UPDATE_queue::toDeleteAttId);
  Clear(UPDATE_queue::condemnedAttId);
  for (tag_t t : doomed) {
    if (OM::Object* o = TAG_ask_pointer_of_tag_checked(t)) {
      Remove(UPDATE_queue::toUpdateAttId, t);
      Remove(UPDATE_queue::changedAttId, t);
      DeleteEntityObject(t, o);
    }
  }
}

struct Running {
  Running() { g_running = true; }
  ~Running() { g_running = false; }
};

// The failed object and everything that depends on it.
std::set<tag_t> FailedClosure(const Graph& g, tag_t failed) {
  std::set<tag_t> out{failed};
  std::vector<tag_t> stack{failed};
  while (!stack.empty()) {
    tag_t t = stack.back();
    stack.pop_back();
    for (tag_t d : DependantsOf(g, t))
      if (out.insert(d).second) stack.push_back(d);
  }
  return out;
}

int Run() {
  if (g_locked) return 0;
  if (g_running) return UPDATE_ERR_reentered;
  Running running;
  g_updated.clear();
  g_warnings.clear();
  std::set<tag_t> visited, dirty;
  // Nothing logged: nothing to run.
  bool pending = false;
  for (OM::AttributeId att : {UPDATE_queue::toUpdateAttId, UPDATE_queue::changedAttId})
    for (tag_t t : Read(att)) pending = pending || TAG_ask_pointer_of_tag_checked(t) != nullptr;
  if (!pending) {
    DeleteLogged();
    return 0;
  }
  Graph graph;
  // An interrupted run (a user abort, a severe error) leaves its work logged
  // for the next update.
  auto relog = [&](tag_t current) {
    if (current) Add(UPDATE_queue::toUpdateAttId, current);
    for (tag_t t : dirty)
      if (!visited.count(t) && MethodsOfTag(t)) Add(UPDATE_queue::toUpdateAttId, t);
  };
  // A failed run drops what cannot succeed until something changes again:
  // the failed objects and what depends on them, and the changed objects
  // whose change reached them. Work that does not depend on them stays logged,
  // so a failure outside an undo mark does not fail every later update.
  auto drop = [&](const std::set<tag_t>& failed) {
    for (tag_t t : dirty) {
      if (visited.count(t)) continue;
      if (failed.count(t) || !MethodsOfTag(t)) {
        Remove(UPDATE_queue::toUpdateAttId, t);
        Remove(UPDATE_queue::changedAttId, t);
      } else {
        Add(UPDATE_queue::toUpdateAttId, t);
      }
    }
    for (tag_t t : failed) {
      Remove(UPDATE_queue::toUpdateAttId, t);
      Remove(UPDATE_queue::changedAttId, t);
    }
  };
  for (;;) {
    std::vector<tag_t> seeds = Read(UPDATE_queue::toUpdateAttId);
    std::vector<tag_t> changed = Read(UPDATE_queue::changedAttId);
    seeds.insert(seeds.end(), changed.begin(), changed.end());
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(), [](tag_t t) { return !TAG_ask_pointer_of_tag_checked(t); }),
                seeds.end());
    graph.Reach(seeds);
    Close(graph, seeds, visited, dirty);
    std::set<tag_t> remaining;
    for (tag_t t : dirty)
      if (!visited.count(t) && TAG_ask_pointer_of_tag_checked(t)) remaining.insert(t);
    if (!AnyUpdatable(remaining)) {
      // Only objects without update methods are left: nothing to run.
      for (tag_t t : remaining) {
        visited.insert(t);
        Remove(UPDATE_queue::toUpdateAttId, t);
        Remove(UPDATE_queue::changedAttId, t);
      }
      break;
    }
    tag_t next = NextInOrder(graph, remaining);
    if (next == 0) {
      drop(remaining);
      return UPDATE_ERR_cycle;
    }
    visited.insert(next);
    Remove(UPDATE_queue::toUpdateAttId, next);
    Remove(UPDATE_queue::changedAttId, next);
    const UPDATE_class_methods_t* m = MethodsOfTag(next);
    if (!m) continue;
    int code = 0;
    try {
      code = m->update(next);
    } catch (const Error::Exception& e) {  // passes on once the queue kept the object (abort, severe) or dropped its dependants
      if (e.askCode() != 0 && ERROR_should_be_reraised(e.askCode()))
        relog(next);
      else
        drop(FailedClosure(graph, next));
      throw;
    } catch (...) {  // a foreign exception: what depended on the object is dropped
      drop(FailedClosure(graph, next));
      throw;
    }
    if (code != 0) {
      drop(FailedClosure(graph, next));
      return code;
    }
    // What the object logged of itself while it was recomputed (a smart
    // object's evaluation marks it changed) is this run's work: its
    // dependants are in the run already. Left logged, every later update
    // would recompute it and them again.
    Remove(UPDATE_queue::toUpdateAttId, next);
    Remove(UPDATE_queue::changedAttId, next);
    g_updated.insert(next);
    graph.Rebuild();
  }
  // Objects logged before the run but visited stay cleared; what a callback
  // logged for an object already visited stays for the next update.
  DeleteLogged();
  return 0;
}

tag_t TagOf(OM_object_t* object) { return object && OM_valid_pointer(object) ? TopTag(object) : 0; }

}  // namespace

void LogCondemned(tag_t entity) { Add(UPDATE_queue::condemnedAttId, entity); }

}  // namespace Doc
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Doc;

extern "C" {

int UPDATE_register_class(int class_id, const UPDATE_class_methods_t* methods) {
  if (!methods || !methods->update || !OM_ask_class_name(class_id)) return UPDATE_ERR_bad_class;
  Methods()[class_id] = *methods;
  return 0;
}

void UPDATE_unregister_class(int class_id) { Methods().erase(class_id); }

int UPDATE_do_update(void) { return Run(); }
int UPDATE_do_update_no_message(void) { return Run(); }
int UPDATE_do_update_hidden(void) { return Run(); }

void UPDATE_do_delete_no_update(void) { DeleteLogged(); }

void UPDATE_delete_objects_immediately(int count, const tag_t* objects) {
  for (int i = 0; i < count && objects; ++i)
    if (OM::Object* o = TAG_ask_pointer_of_tag_checked(objects[i])) {
      UPDATE_queue* q = Queue(false);
      RemoveFrom(q, UPDATE_queue::toUpdateAttId, objects[i]);
      RemoveFrom(q, UPDATE_queue::changedAttId, objects[i]);
      RemoveFrom(q, UPDATE_queue::toDeleteAttId, objects[i]);
      RemoveFrom(q, UPDATE_queue::condemnedAttId, objects[i]);
      DeleteEntityObject(objects[i], o);
    }
}

int UPDATE_check_empty_list(void) {
  UpdateQueueIndex* index = Indexed(Queue(false));
  if (!index || (index->logs[0].number.empty() && index->logs[1].number.empty() && index->logs[2].number.empty()))
    return 0;
  return Run();
}

logical UPDATE_lock(logical lock) {
  bool previous = g_locked;
  g_locked = lock;
  return previous;
}
logical UPDATE_is_in_update(void) { return g_running; }
logical UPDATE_is_update_in_progress(void) { return g_running; }

void UPDATE_log_object_to_update(OM_object_t* object) { Add(UPDATE_queue::toUpdateAttId, TagOf(object)); }
void UPDATE_log_object_to_be_updated(OM_object_t* object) { UPDATE_log_object_to_update(object); }
void UPDATE_log_entity_to_update(tag_t entity) {
  if (TAG_ask_pointer_of_tag_checked(entity)) Add(UPDATE_queue::toUpdateAttId, entity);
}
void UPDATE_log_object_changed(OM_object_t* object) { Add(UPDATE_queue::changedAttId, TagOf(object)); }
void UPDATE_log_entity_changed(tag_t entity) {
  if (TAG_ask_pointer_of_tag_checked(entity)) Add(UPDATE_queue::changedAttId, entity);
}
void UPDATE_log_entity_to_delete(tag_t entity) {
  if (TAG_ask_pointer_of_tag_checked(entity)) Add(UPDATE_queue::toDeleteAttId, entity);
}
void UPDATE_log_entity_to_be_deleted(tag_t entity) { UPDATE_log_entity_to_delete(entity); }
void UPDATE_log_object_to_delete(OM_object_t* object) { Add(UPDATE_queue::toDeleteAttId, TagOf(object)); }
void UPDATE_log_object_to_be_deleted(OM_object_t* object) { UPDATE_log_object_to_delete(object); }

void UPDATE_unlog_entity(tag_t entity, logical) {
  Remove(UPDATE_queue::toUpdateAttId, entity);
  Remove(UPDATE_queue::changedAttId, entity);
}

logical UPDATE_is_entity_logged(tag_t entity) {
  return entity != 0 && (Contains(UPDATE_queue::toUpdateAttId, entity) || Contains(UPDATE_queue::changedAttId, entity));
}
logical UPDATE_is_object_logged(OM_object_t* object) { return UPDATE_is_entity_logged(TagOf(object)); }
logical UPDATE_is_entity_logged_to_delete(tag_t entity) {
  return entity != 0 && Contains(UPDATE_queue::toDeleteAttId, entity);
}
logical UPDATE_is_object_logged_to_delete(OM_object_t* object) {
  return UPDATE_is_entity_logged_to_delete(TagOf(object));
}
logical UPDATE_is_entity_updated(tag_t entity) { return g_updated.count(entity) != 0; }

void UPDATE_log_update_warning(OM_object_t* object, int code) {
  if (tag_t t = TagOf(object)) g_warnings[t].push_back(code);
}
void UPDATE_log_update_failure(OM_object_t* object, int code, int, const char*, const char*, logical, void*) {
  UPDATE_log_update_warning(object, code);
}

void UPDATE_ask_update_warnings(tag_t object, int* count, int** codes) {
  if (count) *count = 0;
  if (codes) *codes = nullptr;
  auto it = g_warnings.find(object);
  if (it == g_warnings.end() || it->second.empty()) return;
  if (codes) {
    *codes = static_cast<int*>(SM_alloc(it->second.size() * sizeof(int)));
    std::copy(it->second.begin(), it->second.end(), *codes);
  }
  if (count) *count = static_cast<int>(it->second.size());
}

void* UPDATE_ask_app_data(OM_object_t*) { return nullptr; }

}  // extern "C"

// --- unlogging a deletion ----------------------------------------------------
extern "C" void UPDATE_unlog_entity_to_delete(tag_t entity) { Remove(UPDATE_queue::toDeleteAttId, entity); }
