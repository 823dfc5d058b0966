#pragma once
// What the sectioning modules share: a kernel-interface list of one step,
// deleted at scope exit, and the joining of the face step's results.

#include "curves/derived/section/intsec.h"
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

// The face step's results of a plain run, written from the value position
// `from` of "CSDATA" on and counted by *added, joined plane by plane with the
// run's join type: a plane whose curves join has its joined curves written
// instead, under its first face, numbered on from first_number (the curves
// taken sleep and go with the update), and the run's result tags follow.
void IntsecJoinFaceResults(INTSEC_data_s* data, int from, int first_number, int* added);
