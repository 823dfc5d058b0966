// Named sequential work lists.

#include "foundry/work_lists.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps named lists of whole-number and double cells that are written and read in sequence, like a
// tape. One process-wide registry owns the lists and gives out handles, which are slot numbers
// plus 1, so 0 can mean no list. Each list has one position shared by reading, writing, skipping
// and seeking, so a list just written must be rewound before its cells can be read back. The
// exported functions are thin wrappers that choose the cell kind and return 0 or a WF_ERR code,
// apart from those that answer a handle, a flag or a count.
struct WfCell {
  bool is_double = false;
  long long whole = 0;
  double real = 0.0;
};

struct WfList {
  std::string name;
  int a = 0, b = 0;
  std::vector<WfCell> cells;
  // Index of the next cell to read or write, from 0 to cells.size(); the size itself means the
  // end.
  size_t position = 0;
};

struct WfRegistry {
  // A deleted list leaves a null slot instead of being erased, so the handles of later lists keep
  // their meaning.
  std::vector<std::unique_ptr<WfList>> lists;  // handle - 1
  WfList* find(int handle) {
    if (handle < 1 || static_cast<size_t>(handle) > lists.size()) return nullptr;
    return lists[handle - 1].get();
  }
  // Linear search by exact name; 0 for a null or unknown name, which callers test as false.
  int handle_of(const char* name) const {
    if (!name) return 0;
    for (size_t i = 0; i < lists.size(); ++i)
      if (lists[i] && lists[i]->name == name) return static_cast<int>(i + 1);
    return 0;
  }
};

WfRegistry& Registry() {
  static WfRegistry registry;
  return registry;
}

// Names are unique among living lists. The handle is zeroed first, so every failure leaves 0 in
// it.
int WfCreate(const char* name, int a, int b, int* handle) {
  if (handle) *handle = 0;
  if (!name) return WF_ERR_bad_argument;
  WfRegistry& r = Registry();
  if (r.handle_of(name)) return WF_ERR_exists;
  auto list = std::make_unique<WfList>();
  list->name = name;
  list->a = a;
  list->b = b;
  // A free slot is reused, so handles stay small.
  for (size_t i = 0; i < r.lists.size(); ++i)
    if (!r.lists[i]) {
      // The new list takes over the handle of a deleted one: with slots 1 and 3 in use, the next
      // list gets 2. A handle kept after its list was deleted can therefore reach a different
      // list.
      r.lists[i] = std::move(list);
      if (handle) *handle = static_cast<int>(i + 1);
      return 0;
    }
  r.lists.push_back(std::move(list));
  if (handle) *handle = static_cast<int>(r.lists.size());
  return 0;
}

template <typename T>
int WfRead(int handle, int n, T* values, bool want_double) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  if (n < 0 || (n > 0 && !values)) return WF_ERR_bad_argument;
  if (list->position + static_cast<size_t>(n) > list->cells.size()) return WF_ERR_past_end;
  // All kinds are checked before anything is copied, so a failed read leaves both the output and
  // the position unchanged.
  for (int i = 0; i < n; ++i)
    if (list->cells[list->position + i].is_double != want_double) return WF_ERR_wrong_kind;
  for (int i = 0; i < n; ++i) {
    const WfCell& c = list->cells[list->position + i];
    values[i] = want_double ? static_cast<T>(c.real) : static_cast<T>(c.whole);
  }
  list->position += n;
  return 0;
}

template <typename T>
int WfWrite(int handle, int n, const T* values, bool is_double) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  if (n < 0 || (n > 0 && !values)) return WF_ERR_bad_argument;
  // Writing cuts off everything from the position on. With 5 cells and position 2, writing 2
  // values leaves 4 cells and position 4; a count of 0 still cuts the list to 2.
  list->cells.resize(list->position);
  for (int i = 0; i < n; ++i) {
    WfCell c;
    c.is_double = is_double;
    if (is_double)
      c.real = static_cast<double>(values[i]);
    else
      c.whole = static_cast<long long>(values[i]);
    list->cells.push_back(c);
  }
  list->position = list->cells.size();
  return 0;
}

// Moves forward under the same bounds and kind checks as WfRead, without copying.
int WfSkip(int handle, int n, bool want_double) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  if (n < 0) return WF_ERR_bad_argument;
  if (list->position + static_cast<size_t>(n) > list->cells.size()) return WF_ERR_past_end;
  for (int i = 0; i < n; ++i)
    if (list->cells[list->position + i].is_double != want_double) return WF_ERR_wrong_kind;
  list->position += n;
  return 0;
}

}  // namespace

extern "C" {

int wf100(const char* name, int a, int b) { return WfCreate(name, a, b, nullptr); }

// The code from WfCreate is dropped; a failure shows only as handle 0.
int wf103(const char* name, int a, int b) {
  int handle = 0;
  WfCreate(name, a, b, &handle);
  return handle;
}

int wf110(const char* name) {
  const int handle = Registry().handle_of(name);
  if (!handle) return WF_ERR_no_list;
  Registry().lists[handle - 1].reset();
  return 0;
}

// Opens an existing list by name and rewinds it, so reading starts at the first cell.
int wf120(const char* name, int* handle) {
  const int h = Registry().handle_of(name);
  if (handle) *handle = h;
  if (!h) return WF_ERR_no_list;
  Registry().find(h)->position = 0;
  return 0;
}

// Empties the list but keeps its name and handle in use.
int wf130(int handle) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  list->cells.clear();
  list->position = 0;
  return 0;
}

int wf131(int handle) {
  if (!Registry().find(handle)) return WF_ERR_no_list;
  Registry().lists[handle - 1].reset();
  return 0;
}

int wf140(const char* name) { return Registry().handle_of(name) ? 1 : 0; }
int wf142(const char* name) { return Registry().handle_of(name); }

int wf212(int handle, int n, int* values) { return WfRead(handle, n, values, false); }
int wf213(int handle, int n, double* values) { return WfRead(handle, n, values, true); }
int wf215(int handle, int n, tag_t* values) { return WfRead(handle, n, values, false); }

// Treats the list as pairs of a tag cell and a double cell, with index counted from 1. Index 3
// reads cells 4 and 5, so the list needs at least 6 cells. The position is neither used nor moved.
int wf214(int handle, int index, tag_t* tag, double* value) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  if (index < 1) return WF_ERR_bad_argument;
  const size_t at = 2 * static_cast<size_t>(index - 1);
  if (at + 2 > list->cells.size()) return WF_ERR_past_end;
  if (list->cells[at].is_double || !list->cells[at + 1].is_double) return WF_ERR_wrong_kind;
  if (tag) *tag = static_cast<tag_t>(list->cells[at].whole);
  if (value) *value = list->cells[at + 1].real;
  return 0;
}

int wf222(int handle, int n, const int* values) { return WfWrite(handle, n, values, false); }
int wf223(int handle, int n, const double* values) { return WfWrite(handle, n, values, true); }
int wf232(int handle, int n) { return WfSkip(handle, n, false); }
int wf233(int handle, int n) { return WfSkip(handle, n, true); }

// The position one past the last cell is allowed, so that a following write appends.
int wf241(int handle, int position) {
  WfList* list = Registry().find(handle);
  if (!list) return WF_ERR_no_list;
  if (position < 0 || static_cast<size_t>(position) > list->cells.size()) return WF_ERR_past_end;
  list->position = static_cast<size_t>(position);
  return 0;
}

int wf242(int handle, int* position) {
  WfList* list = Registry().find(handle);
  if (position) *position = 0;
  if (!list) return WF_ERR_no_list;
  if (position) *position = static_cast<int>(list->position);
  return 0;
}

int wf243(int handle) { return wf241(handle, 0); }

int WF_ask_length(int handle, int* length) {
  WfList* list = Registry().find(handle);
  if (length) *length = 0;
  if (!list) return WF_ERR_no_list;
  if (length) *length = static_cast<int>(list->cells.size());
  return 0;
}

int WF_ask_list_count(void) {
  int n = 0;
  // Null slots of deleted lists are not counted.
  for (const auto& list : Registry().lists) n += list ? 1 : 0;
  return n;
}

}  // extern "C"
