// Kernel-interface lists: integer handles to typed item lists.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"

namespace ledger {
namespace {

// Keeps integer, tag and real lists in one process-wide map from handle to list and serves the KI_
// calls that create, fill, read, search and delete them. Reads and writes by position go through
// locate, which resolves the handle and checks item kind and range before any storage is touched.
// Positions count from 1 in the interface and become 0-based offsets at the vectors. Queries that
// hand out lists enter through new_ints and new_reals, so their results live in the same map until
// KI_delist or KI_delent erases them.
struct Lists {
  std::unordered_map<int, List> lists;
  int next = kFirstListHandle;  // counts down, never reused
};

Lists& lists() {
  static Lists l;
  return l;
}

bool ints_kind(int type) { return type == KI_list_int_c || type == KI_list_tag_c; }

// Checks the handle, the item kind and the range [position, position + n).
// Position 0 means "after the last item" for writes.
template <bool Write>
int locate(int handle, bool reals, int& position, int n, List*& list) {
  list = find_list(handle);
  if (!list) return KI_ERROR_not_a_list;
  // Only real against non-real is told apart: integer and tag lists share the ints storage, so the
  // calls for one also accept the other.
  if ((list->type == KI_list_real_c) != reals) return KI_ERROR_wrong_type;
  if (n < 0) return KI_ERROR_bad_position;
  int length = list->length();
  if (Write) {
    // The position is a reference, so the caller's own variable becomes the append position that
    // put needs: on a list of 3 items, 0 turns into 4.
    if (position == 0) position = length + 1;
    // A write may start right behind the last item but no further, which keeps lists free of gaps.
    // The end is not checked, as put grows the list.
    if (position < 1 || position > length + 1) return KI_ERROR_bad_position;
  } else if (position < 1 || position + n - 1 > length) {
    // In a list of 5, position 4 with n = 2 ends at item 5 and passes, while n = 3 would end at 6
    // and is refused. With n = 0 even position length + 1 passes, so an empty list can be read at
    // position 1.
    return KI_ERROR_bad_position;
  }
  return 0;
}

template <class T>
void put(std::vector<T>& items, int position, int n, const T* values) {
  size_t start = static_cast<size_t>(position - 1);
  // Writing 4 items at position 3 of a list of 4 gives start 2 and grows it to 6: two items are
  // overwritten and two added. A list is never shortened here.
  if (items.size() < start + static_cast<size_t>(n)) items.resize(start + static_cast<size_t>(n));
  std::copy(values, values + n, items.begin() + static_cast<long>(start));
}

int put_ints(int handle, int position, int n, const int* values) {
  List* list = nullptr;
  int code = locate<true>(handle, false, position, n, list);
  if (code) return code;
  // A null array is accepted when n is 0, since nothing is copied then.
  if (n > 0 && !values) return KI_ERROR_bad_position;
  put(list->ints, position, n, values);
  return 0;
}

int get_ints(int handle, int position, int n, int* values) {
  List* list = nullptr;
  int code = locate<false>(handle, false, position, n, list);
  if (code) return code;
  if (n > 0 && !values) return KI_ERROR_bad_position;
  std::copy_n(list->ints.begin() + (position - 1), n, values);
  return 0;
}

}  // namespace

List* find_list(int handle) {
  auto& map = lists().lists;
  auto it = map.find(handle);
  return it == map.end() ? nullptr : &it->second;
}

int new_list(int type, List** list) {
  Lists& l = lists();
  int handle = l.next--;
  // The reference and the pointer handed out survive later insertions, because unordered_map keeps
  // its elements in place when it rehashes; they end when this handle is erased.
  List& made = l.lists[handle];
  made.type = type;
  if (list) *list = &made;
  return handle;
}

int new_ints(int type, const std::vector<int>& items) {
  List* list = nullptr;
  int handle = new_list(type, &list);
  list->ints = items;
  return handle;
}

int new_reals(const std::vector<double>& items) {
  List* list = nullptr;
  int handle = new_list(KI_list_real_c, &list);
  list->reals = items;
  return handle;
}

bool delete_list(int handle) { return lists().lists.erase(handle) > 0; }

int live_list_count() { return static_cast<int>(lists().lists.size()); }

}  // namespace ledger

using namespace ledger;

extern "C" {

int KI_crlist(int type, int* list) {
  KiCall call;
  if (!list) return KI_ERROR_bad_position;
  *list = 0;
  if (!ints_kind(type) && type != KI_list_real_c) return KI_ERROR_wrong_type;
  *list = new_list(type, nullptr);
  return 0;
}

int KI_colist(int list, int* length) {
  KiCall call;
  if (!length) return KI_ERROR_bad_position;
  *length = 0;
  // Handle 0 counts as an empty list, so a list output left at 0 by a query can be measured
  // without a special case.
  if (list == 0) return 0;
  List* l = find_list(list);
  if (!l) return KI_ERROR_not_a_list;
  *length = l->length();
  return 0;
}

int KI_delist(int list) {
  KiCall call;
  return delete_list(list) ? 0 : KI_ERROR_not_a_list;
}

// Opens no KiCall, so asking the count does not take an announced hit list.
int KI_ask_list_count(void) { return live_list_count(); }

int KI_ptinli(int list, int position, int n, const int* values) {
  KiCall call;
  return put_ints(list, position, n, values);
}
int KI_gtinli(int list, int position, int n, int* values) {
  KiCall call;
  return get_ints(list, position, n, values);
}
int KI_pttgli(int list, int position, int n, const int* tags) {
  KiCall call;
  return put_ints(list, position, n, tags);
}
int KI_gttgli(int list, int position, int n, int* tags) {
  KiCall call;
  return get_ints(list, position, n, tags);
}

int KI_ptrlli(int list, int position, int n, const double* values) {
  KiCall call;
  List* l = nullptr;
  int code = locate<true>(list, true, position, n, l);
  if (code) return code;
  if (n > 0 && !values) return KI_ERROR_bad_position;
  put(l->reals, position, n, values);
  return 0;
}

int KI_gtrlli(int list, int position, int n, double* values) {
  KiCall call;
  List* l = nullptr;
  int code = locate<false>(list, true, position, n, l);
  if (code) return code;
  if (n > 0 && !values) return KI_ERROR_bad_position;
  std::copy_n(l->reals.begin() + (position - 1), n, values);
  return 0;
}

int KI_srchil(int list, int value, int* position) {
  KiCall call;
  if (!position) return KI_ERROR_bad_position;
  *position = 0;
  List* l = find_list(list);
  if (!l) return KI_ERROR_not_a_list;
  if (l->type == KI_list_real_c) return KI_ERROR_wrong_type;
  // The first match wins and is reported from 1: searching 9 in {7, 9, 9} gives 2. A value that is
  // not there leaves position 0 with code 0.
  auto it = std::find(l->ints.begin(), l->ints.end(), value);
  if (it != l->ints.end()) *position = static_cast<int>(it - l->ints.begin()) + 1;
  return 0;
}

int KI_delent(int entity) {
  KiCall call;
  // Lists are tried first; as handles and entity tags never overlap, a miss here means the number
  // can go to the kernel as an entity.
  if (delete_list(entity)) return 0;
  return VX_ENTITY_delete(1, &entity);
}

int KI_copyen(int entity, int* copy) {
  KiCall call;
  if (!copy) return KI_ERROR_bad_position;
  *copy = 0;
  return VX_ENTITY_copy(entity, copy);
}

int delist(int list) { return KI_delist(list); }
int gtinli(int list, int position, int n, int* values) { return KI_gtinli(list, position, n, values); }
int delent(int entity) { return KI_delent(entity); }

}  // extern "C"
