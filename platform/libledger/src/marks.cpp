// Undo marks on top of the kernel's marks and the object-manager journal.
//
// The kernel's mark stack is the one stack of both kinds: every undo mark owns
// a kernel mark, and plain kernel marks made with VX_MARK_create sit between
// them in creation order. The undo layer keeps only its own entries (kernel
// mark, journal mark) and checks them against the kernel before every use: a
// kernel roll-back that dropped the kernel mark of an undo mark leaves that
// undo mark unable to restore the kernel, so it is dropped too (its journal
// merges outwards, keeping the part objects made meanwhile).

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundry/journal.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "ledger_internal.h"
#include "vxengine/vx_platform.h"

namespace ledger {
namespace {

struct UndoMark {
  int id = 0;
  int kernel = 0;
  int journal = 0;
  int visibility = 0;
  bool important = false;
  std::string name;
};

struct Handler {
  UNDO_handler_f function = nullptr;
  tag_t tag = 0;
};

struct Marks {
  std::vector<UndoMark> stack;  // creation order
  int next_id = 1;
  std::unordered_map<OM_object_t*, Handler> handlers;
  std::vector<std::pair<OM_object_t*, UNDO_handler_f>> removed;  // of the running roll-back
  bool rolling_back = false;
  int disk_blocks = 0;
};

Marks& marks() {
  static Marks m;
  return m;
}

void on_removed(OM_object_t* object, void*) {
  Marks& m = marks();
  auto it = m.handlers.find(object);
  if (it == m.handlers.end()) return;
  Handler h = it->second;
  m.handlers.erase(it);
  if (h.tag != 0 && OM_ask_object_tag(object) != h.tag) return;  // another object at a reused address
  if (m.rolling_back) {
    m.removed.emplace_back(object, h.function);
  } else {
    h.function(object);  // a journal roll-back not made through an undo mark
  }
}

struct JournalListener {
  JournalListener() { OM_journal_set_removed_callback(on_removed, nullptr); }
} listener;

// Drops the undo mark at i when its kernel mark or journal mark is gone;
// whether it did.
bool drop_if_broken(size_t i) {
  Marks& m = marks();
  const bool kernel = VXP_mark_is(m.stack[i].kernel);
  const bool journal = OM_journal_mark_exists(m.stack[i].journal);
  if (kernel && journal) return false;
  // Half a mark cannot restore both layers; what is left merges outwards.
  if (kernel) VXP_mark_delete(m.stack[i].kernel);
  if (journal) OM_journal_delete_mark(m.stack[i].journal);
  m.stack.erase(m.stack.begin() + static_cast<long>(i));
  return true;
}

void report_dropped(bool dropped) {
  if (dropped && MACH__checking_level > 0) {
    ERROR_internal(__FILE__, __LINE__, "A roll-back of one layer dropped an undo mark");
  }
}

// Drops undo marks whose kernel mark or journal mark is gone. A roll-back of
// either layer drops every mark above its target, so the broken undo marks
// are the newest ones: the walk stops at the first whole mark. A mark about
// to be used is checked on its own as well (find_live).
void prune() {
  Marks& m = marks();
  bool dropped = false;
  for (size_t i = m.stack.size(); i-- > 0;) {
    if (!drop_if_broken(i)) break;
    dropped = true;
  }
  report_dropped(dropped);
}

// Marks are pushed with increasing ids and only removed: the stack is sorted.
int index_of(int mark) {
  auto& st = marks().stack;
  auto it = std::lower_bound(st.begin(), st.end(), mark, [](const UndoMark& m, int v) { return m.id < v; });
  return it != st.end() && it->id == mark ? static_cast<int>(it - st.begin()) : -1;
}

int find_live(int mark) {
  if (mark <= 0) return -1;
  prune();
  const int i = index_of(mark);
  if (i >= 0 && drop_if_broken(static_cast<size_t>(i))) {
    report_dropped(true);
    return -1;
  }
  return i;
}

int raised(int n) { return n ? kKernelErrorBase + n : 0; }

void run_handlers() {
  Marks& m = marks();
  auto fire = std::move(m.removed);
  m.removed.clear();
  for (auto& [object, function] : fire) {
    if (function) function(object);
  }
}

// Deletes every kernel mark above `above` (plain ones included) while keeping
// the state. The kernel issues mark ids in increasing order, so the marks
// above are exactly the live ids between `above` and a fresh probe mark.
void delete_kernel_marks_above(int above) {
  int probe = 0;
  if (VXP_mark_create(&probe) != 0) return;
  for (int id = probe - 1; id > above; --id) {
    if (VXP_mark_is(id)) VXP_mark_delete(id);
  }
  VXP_mark_delete(probe);
}

}  // namespace
}  // namespace ledger

using namespace ledger;

extern "C" {

UNDO_WB_mark_t UNDO_WB_set_mark(int visibility, const char* name, int* error) {
  if (error) *error = 0;
  Quiet quiet;
  prune();
  UndoMark u;
  int code = VXP_mark_create(&u.kernel);
  if (code != 0) {
    if (error) *error = raised(code);
    return 0;
  }
  OM_journal_set_mark(&u.journal);
  Marks& m = marks();
  u.id = m.next_id++;
  u.visibility = visibility;
  if (name) u.name = name;
  m.stack.push_back(u);
  return u.id;
}

int UNDO_WB_undo_to_mark(UNDO_WB_mark_t mark, const char* name) {
  Quiet quiet;
  int i = find_live(mark);
  if (i < 0) return UNDO_ERR_bad_mark;
  Marks& m = marks();
  UndoMark u = m.stack[static_cast<size_t>(i)];
  int code = VXP_mark_goto(u.kernel);
  if (code != 0) return raised(code);
  m.removed.clear();
  m.rolling_back = true;
  OM_journal_goto_mark(u.journal);
  m.rolling_back = false;
  m.stack.resize(static_cast<size_t>(i) + 1);
  run_handlers();
  return 0;
}

int UNDO_WB_delete_mark(UNDO_WB_mark_t mark, const char* name) {
  Quiet quiet;
  int i = find_live(mark);
  if (i < 0) return UNDO_ERR_bad_mark;
  Marks& m = marks();
  UndoMark u = m.stack[static_cast<size_t>(i)];
  int code = VXP_mark_delete(u.kernel);
  if (code != 0) return raised(code);
  OM_journal_delete_mark(u.journal);
  m.stack.erase(m.stack.begin() + i);
  return 0;
}

int UNDO_WB_delete_to_mark(UNDO_WB_mark_t mark, const char* name) {
  Quiet quiet;
  int i = find_live(mark);
  if (i < 0) return UNDO_ERR_bad_mark;
  Marks& m = marks();
  UndoMark u = m.stack[static_cast<size_t>(i)];
  delete_kernel_marks_above(u.kernel);
  int code = VXP_mark_delete(u.kernel);
  if (code != 0 && VXP_mark_is(u.kernel)) return raised(code);
  OM_journal_delete_to_mark(u.journal);
  m.stack.resize(static_cast<size_t>(i));
  return 0;
}

logical UNDO_WB_ask_mark_exist(UNDO_WB_mark_t mark) {
  Quiet quiet;
  return find_live(mark) >= 0;
}

int UNDO_WB_set_mark_importance(UNDO_WB_mark_t mark, const char* name) {
  Quiet quiet;
  int i = find_live(mark);
  if (i < 0) return UNDO_ERR_bad_mark;
  marks().stack[static_cast<size_t>(i)].important = true;
  return 0;
}

logical UNDO_WB_ask_mark_importance(UNDO_WB_mark_t mark) {
  Quiet quiet;
  int i = find_live(mark);
  return i >= 0 && marks().stack[static_cast<size_t>(i)].important;
}

int UNDO_WB_ask_mark_count(void) {
  Quiet quiet;
  prune();
  return static_cast<int>(marks().stack.size());
}

void UNDO_save_bytes(void* address, size_t size) { OM_journal_save_bytes(address, size); }

void UNDO_set_handler(UNDO_handler_f handler, OM_object_t* object) {
  if (!object) return;
  Marks& m = marks();
  if (!handler) {
    m.handlers.erase(object);
    return;
  }
  m.handlers[object] = Handler{handler, OM_ask_object_tag(object)};
}

void FR_KVMARK_can_move_ram_mark_to_disk(logical allowed) {
  int& n = marks().disk_blocks;
  if (!allowed) {
    ++n;
  } else if (n > 0) {
    --n;
  }
}

int FR_KVMARK_ask_disk_move_blocks(void) { return marks().disk_blocks; }

int FR_KVMARK_delete_mark(int kernel_mark) {
  Quiet quiet;
  return VXP_mark_delete(kernel_mark);
}

}  // extern "C"
