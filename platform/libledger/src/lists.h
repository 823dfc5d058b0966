#pragma once
// Storage of the kernel-interface lists, shared by the list calls and the
// queries that hand out result lists.

#include <vector>

#include "ledger/ki.h"

namespace ledger {

// Handles count down from the top of the kernel tag range (kernel tags count
// up from 1 and object-manager tags start at 2^30), so a handle is never an
// entity's tag.
constexpr int kFirstListHandle = (1 << 30) - 1;

struct List {
  int type = 0;
  std::vector<int> ints;  // integer and tag lists
  std::vector<double> reals;
  int length() const { return static_cast<int>(type == KI_list_real_c ? reals.size() : ints.size()); }
};

List* find_list(int handle);  // null for a dead or foreign handle
int new_list(int type, List** list);
int new_ints(int type, const std::vector<int>& items);
int new_reals(const std::vector<double>& items);
bool delete_list(int handle);
int live_list_count();

}  // namespace ledger
