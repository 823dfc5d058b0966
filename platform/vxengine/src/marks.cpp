// Roll-back marks: a stack of journals. Each journal holds the record every
// entity had when it was first changed after the mark (none for entities made
// after it). Going to a mark replays the journals above it and its own; deleting
// a mark merges its journal into the enclosing one.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "attrib_store.h"
#include "kernel.h"
#include "vxengine/vx_platform.h"

namespace vx {
namespace {

// What a journal keeps of one entity: that it was made after the mark, its
// whole record as it was, or, while nothing but appends to a body's list of
// sub-entities changed it, only that list's length at the mark.
struct Before {
  enum class What { Created, Whole, Appended } what = What::Created;
  std::optional<Record> record;
  size_t subs = 0;

  static Before whole(const Record& r, size_t keep_subs = SIZE_MAX) {
    Before b;
    b.what = What::Whole;
    b.record = r;
    if (keep_subs < b.record->subs.size()) b.record->subs.resize(keep_subs);
    return b;
  }
};

// An entity only appended to since the mark and now changed otherwise: the
// whole record as it was at the mark, its list cut back to the length then.
void widen(Before& older, const Record& newer_before) {
  if (older.what == Before::What::Appended) older = Before::whole(newer_before, older.subs);
}

struct Mark {
  int id;
  std::unordered_map<int, Before> journal;
};

struct Marks {
  std::vector<Mark> stack;
  int next_id = 1;
};

Marks& marks() {
  static Marks* m = new Marks();
  return *m;
}

// Marks are pushed with increasing ids and only removed: the stack is sorted.
int index_of(int mark) {
  auto& st = marks().stack;
  auto it = std::lower_bound(st.begin(), st.end(), mark, [](const Mark& m, int v) { return m.id < v; });
  return it != st.end() && it->id == mark ? static_cast<int>(it - st.begin()) : -1;
}

void replay(Mark& m) {
  for (auto& [tag, before] : m.journal) {
    switch (before.what) {
      case Before::What::Created:
        raw_set(tag, nullptr);
        break;
      case Before::What::Whole:
        raw_put(tag, std::move(*before.record));  // the journal is cleared below
        break;
      case Before::What::Appended:
        raw_truncate_subs(tag, before.subs);
        break;
    }
  }
  m.journal.clear();
}

}  // namespace

bool marks_active() { return !marks().stack.empty(); }

int top_mark_id() { return marks().stack.empty() ? 0 : marks().stack.back().id; }

void journal(int tag, const Record* before) {
  auto& st = marks().stack;
  if (st.empty()) return;
  auto& j = st.back().journal;
  auto it = j.find(tag);
  if (it != j.end()) {
    if (before) widen(it->second, *before);
    return;
  }
  j.emplace(tag, before ? Before::whole(*before) : Before{});
}

void journal_append(int body, size_t subs_before) {
  auto& st = marks().stack;
  if (st.empty()) return;
  Before b;
  b.what = Before::What::Appended;
  b.subs = subs_before;
  st.back().journal.try_emplace(body, std::move(b));
}

int mark_create() {
  Marks& m = marks();
  int id = m.next_id++;
  m.stack.push_back(Mark{id, {}});
  return id;
}

void mark_goto(int mark) {
  int i = index_of(mark);
  if (i < 0) fail(VX_ERROR_bad_mark);
  auto& st = marks().stack;
  while (static_cast<int>(st.size()) > i + 1) {
    replay(st.back());
    st.pop_back();
  }
  replay(st.back());
  attributes_goto(mark);
}

void mark_delete(int mark) {
  int i = index_of(mark);
  if (i < 0) fail(VX_ERROR_bad_mark);
  auto& st = marks().stack;
  if (i > 0) {
    // The older entry of an entity wins; an inner whole record widens an
    // outer append. Nodes move over without copying their records.
    auto& outer = st[i - 1].journal;
    auto& inner = st[i].journal;
    if (outer.empty()) {
      outer.swap(inner);
    } else {
      outer.merge(inner);
      for (auto& [tag, before] : inner)
        if (before.what == Before::What::Whole) widen(outer.find(tag)->second, *before.record);
    }
  }
  attributes_mark_deleted(mark, i > 0 ? st[i - 1].id : 0);
  st.erase(st.begin() + i);
}

bool mark_is(int mark) { return index_of(mark) >= 0; }

}  // namespace vx

using namespace vx;

extern "C" {

int VX_MARK_create(int* mark) {
  VX_READ({
    need(mark);
    *mark = 0;
    *mark = mark_create();
  });
}

int VX_MARK_goto(int mark) {
  VX_READ({ mark_goto(mark); });
}

int VX_MARK_delete(int mark) {
  VX_READ({ mark_delete(mark); });
}

int VX_MARK_is(int mark, logical* is_mark) {
  VX_READ({
    need(is_mark);
    *is_mark = mark_is(mark);
  });
}

int VXP_mark_create(int* mark) { return VX_MARK_create(mark); }
// The undo layer's roll-backs and removals: one the kernel refuses while the
// mark stands is tried again, so that a failure does not leave the part half
// rolled back or the mark open.
int VXP_mark_goto(int mark) {
  const int code = VX_MARK_goto(mark);
  return code != 0 && mark_is(mark) ? VX_MARK_goto(mark) : code;
}
int VXP_mark_delete(int mark) {
  const int code = VX_MARK_delete(mark);
  return code != 0 && mark_is(mark) ? VX_MARK_delete(mark) : code;
}
logical VXP_mark_is(int mark) { return mark_is(mark); }
int VXT_open_mark_count(void) { return static_cast<int>(marks().stack.size()); }

int VXP_partition_create(int* partition) {
  VX_WRITE({
    need(partition);
    *partition = 0;
    Record p;
    p.kind = Kind::Partition;
    p.cls = VX_CLASS_partition;
    int tag = create(p);
    Record q = get(tag);
    q.partition = tag;
    update(tag, q);
    *partition = tag;
  });
}

int VXP_partition_delete(int partition, int into) {
  VX_WRITE({
    get(partition, Kind::Partition);
    get(into, Kind::Partition);
    if (partition == into) fail(VX_ERROR_bad_value);
    std::vector<int> moved;
    for_each_entity([&](int tag, const Record& r) {
      if (tag != partition && r.partition == partition) moved.push_back(tag);
    });
    for (int tag : moved) {
      Record r = get(tag);
      r.partition = into;
      update(tag, r);
    }
    if (current_partition() == partition) set_current_partition(into);
    erase(partition);
  });
}

int VXP_set_current_partition(int partition) {
  VX_READ({ set_current_partition(partition); });
}

int VXP_ask_current_partition(void) { return current_partition(); }

int VXP_entity_count(void) { return entity_count(); }

uint64_t VXP_ask_change_epoch(void) { return change_epoch(); }

}  // extern "C"
