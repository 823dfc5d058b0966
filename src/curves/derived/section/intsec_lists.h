#pragma once
// A kernel-interface list of one sectioning step, deleted at scope exit.

#include "ledger/ki.h"

class IntsecKernelList {
 public:
  // A new list of the type (KI_list_real_c, KI_list_tag_c, ...).
  explicit IntsecKernelList(int type) { KI_crlist(type, &m_list); }
  ~IntsecKernelList() {
    if (m_list) KI_delist(m_list);
  }
  IntsecKernelList(const IntsecKernelList&) = delete;
  IntsecKernelList& operator=(const IntsecKernelList&) = delete;
  int get() const { return m_list; }

 private:
  int m_list = 0;
};
