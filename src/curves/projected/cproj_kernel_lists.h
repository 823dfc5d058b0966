#pragma once
// Kernel-interface lists of one projection step, deleted at scope exit.

#include <vector>

#include "ledger/ki.h"

struct CprojKernelLists {
  std::vector<int> lists;
  CprojKernelLists() = default;
  CprojKernelLists(const CprojKernelLists&) = delete;
  CprojKernelLists& operator=(const CprojKernelLists&) = delete;
  ~CprojKernelLists() {
    for (int l : lists) KI_delist(l);
  }
};
