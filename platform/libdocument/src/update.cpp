// The update queue and the update run.

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <vector>

#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "document/rm.h"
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

std::vector<tag_t> Read(OM::AttributeId list) {
  std::vector<tag_t> out;
  UPDATE_queue* q = Queue(false);
  if (!q) return out;
  int n = OM_vask_array_length(q, list);
  for (int i = 0; i < n; ++i) out.push_back(static_cast<tag_t>(OM_ask_int_elem(q, list, i)));
  return out;
}

bool Contains(OM::AttributeId list, tag_t tag) {
  std::vector<tag_t> v = Read(list);
  return std::find(v.begin(), v.end(), tag) != v.end();
}

void Add(OM::AttributeId list, tag_t tag) {
  if (tag == 0 || Contains(list, tag)) return;
  UPDATE_queue* q = Queue(true);
  int n = OM_vask_array_length(q, list);
  OM_vset_array_length(q, list, n + 1, 0);
  OM_set_int_elem(q, list, n, static_cast<int>(tag));
}

void Remove(OM::AttributeId list, tag_t tag) {
  std::vector<tag_t> v = Read(list);
  auto it = std::find(v.begin(), v.end(), tag);
  if (it == v.end()) return;
  OM_remove_elems(Queue(false), list, static_cast<int>(it - v.begin()), 1);
}

void Clear(OM::AttributeId list) {
  UPDATE_queue* q = Queue(false);
  if (q && OM_vask_array_length(q, list) > 0) OM_vset_array_length(q, list, 0, 0);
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

// Dependence among the objects an update can reach, built outwards from the
// logged and changed objects rather than over every object of the session:
// the scope is every object whose tree refers to one of them, directly or
// through objects it refers to. A registered parent is one of the objects its
// child refers to (or reaches through them), so only the updatable objects of
// the scope can name an object of the scope as a parent.
struct Graph {
  std::set<tag_t> scope;
  std::map<tag_t, std::vector<tag_t>> referencing;  // referencing top objects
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
      if (MethodsOfTag(t))
        for (tag_t p : ParentsOf(t)) dependants[p].push_back(t);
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
  std::vector<tag_t> out = r != g.referencing.end() ? r->second : ReferencingTops(t);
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
// cycle. Parents: registered parents and referenced objects.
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
  if (RM_is_entity(t) && RM_ask_entity_type(t) == RM_type_spline)
    if (const RM_entity* e = RM_ask_entity_of_tag(t, 0)) {
      int kernel = static_cast<int>(e->kernelTag);
      logical alive = false;
      if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
    }
  OM_delete_object(o);
}

void DeleteLogged() {
  std::vector<tag_t> doomed = Read(UPDATE_queue::toDeleteAttId);
  for (tag_t t : Read(UPDATE_queue::condemnedAttId))
    if (IsCondemned(t)) doomed.push_back(t);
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
    } catch (const Error::Exception& e) {
      if (e.askCode() != 0 && ERROR_should_be_reraised(e.askCode()))
        relog(next);
      else
        drop(FailedClosure(graph, next));
      throw;
    } catch (...) {
      drop(FailedClosure(graph, next));
      throw;
    }
    if (code != 0) {
      drop(FailedClosure(graph, next));
      return code;
    }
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
      Remove(UPDATE_queue::toUpdateAttId, objects[i]);
      Remove(UPDATE_queue::changedAttId, objects[i]);
      Remove(UPDATE_queue::toDeleteAttId, objects[i]);
      Remove(UPDATE_queue::condemnedAttId, objects[i]);
      DeleteEntityObject(objects[i], o);
    }
}

int UPDATE_check_empty_list(void) {
  if (Read(UPDATE_queue::toUpdateAttId).empty() && Read(UPDATE_queue::changedAttId).empty() &&
      Read(UPDATE_queue::toDeleteAttId).empty())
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
