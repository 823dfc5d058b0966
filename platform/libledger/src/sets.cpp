// Tag sets: lists of a private type whose items are kept distinct.

#include <algorithm>
#include <cstring>

#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/ki_sets.h"
#include "ledger_internal.h"
#include "lists.h"

namespace {

// No list type of the interface takes this value, so a set is never read as
// a list of tags.
constexpr int kSetType = 10099;

// Gives null both for an unknown handle and for a list of another type, so the calls below refuse
// an ordinary tag list with the same code as a handle that names nothing.
ledger::List* find_set(int handle) {
  ledger::List* list = ledger::find_list(handle);
  return list && list->type == kSetType ? list : nullptr;
}

}  // namespace

extern "C" {

int KI_SET_create_set(int* set) {
  ledger::KiCall call;
  if (!set) return KI_ERROR_bad_position;
  *set = ledger::new_list(kSetType, nullptr);
  return 0;
}

int KI_SET_add_to_set(int set, int tag) {
  ledger::KiCall call;
  ledger::List* s = find_set(set);
  if (!s) return KI_ERROR_not_a_list;
  // The search before the append keeps items distinct and in order of first insertion. Adding a
  // tag twice still returns 0.
  if (std::find(s->ints.begin(), s->ints.end(), tag) == s->ints.end()) s->ints.push_back(tag);
  return 0;
}

int KI_SET_delete_from_set(int set, int tag) {
  ledger::KiCall call;
  ledger::List* s = find_set(set);
  if (!s) return KI_ERROR_not_a_list;
  // Removing a tag that is not in the set changes nothing and returns 0; the remaining items keep
  // their order.
  s->ints.erase(std::remove(s->ints.begin(), s->ints.end(), tag), s->ints.end());
  return 0;
}

logical KI_SET_is_member_of_set(int set, int tag) {
  ledger::KiCall call;
  const ledger::List* s = find_set(set);
  // A handle that is not a set answers false, the same as an absent tag.
  return s && std::find(s->ints.begin(), s->ints.end(), tag) != s->ints.end();
}

int KI_SET_flatten_set(int set, int* n, int** tags) {
  ledger::KiCall call;
  if (!n || !tags) return KI_ERROR_bad_position;
  *n = 0;
  *tags = nullptr;
  const ledger::List* s = find_set(set);
  if (!s) return KI_ERROR_not_a_list;
  // An empty set is a success with count 0 and a null array, so nothing is allocated for it.
  if (s->ints.empty()) return 0;
  *tags = static_cast<int*>(SM_alloc(sizeof(int) * s->ints.size()));
  std::memcpy(*tags, s->ints.data(), sizeof(int) * s->ints.size());
  *n = static_cast<int>(s->ints.size());
  return 0;
}

int KI_SET_delete_set(int set) {
  ledger::KiCall call;
  // The type check comes first so that an ordinary list's handle cannot be deleted through this
  // call.
  if (!find_set(set)) return KI_ERROR_not_a_list;
  ledger::delete_list(set);
  return 0;
}

}  // extern "C"
