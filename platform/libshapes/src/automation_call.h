#pragma once
// Calls of the automation tables: journaled ones are recorded as calls of
// their journal class.

#include "scribe/jam.h"

namespace shapes_automation {

template <class Op>
int Journaled(bool journaled, const char* cls, const char* name, Op&& op) {
  if (journaled) JAM_start_call(cls, name);
  const int code = op();
  if (journaled) JAM_end_call(code);
  return code;
}

}  // namespace shapes_automation
