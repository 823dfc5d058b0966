#pragma once
// The journaling manager's "Update" flag: while it is set a linked datum
// takes no user name from its source.

#include "scribe/interfaces.h"

namespace datum_journal {

inline bool update_flag() {
  using Vorn::JAM::ClassInitializer;
  logical flag = false;
  static_cast<Vorn::JAM::Update_Interface*>(ClassInitializer::GetUnjournalledInterface("Update"))->AskFlag(&flag);
  return flag;
}

}  // namespace datum_journal
