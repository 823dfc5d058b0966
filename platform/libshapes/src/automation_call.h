#pragma once
// Automation tables of the geometry library: each class has a journaled
// table, whose calls are recorded as calls of its journal class, and an
// unjournaled one.

#include "scribe/jam.h"

namespace shapes_automation {

template <class Interface>
class Table : public Interface {
 protected:
  Table(bool journaled, const char* journal_class) : journaled_(journaled), class_(journal_class) {}

  // Runs the operation, recorded under its name when the table is journaled.
  template <class Op>
  int Call(const char* name, Op&& op) {
    if (journaled_) JAM_start_call(JAM_lookup_or_create_class(class_), name, nullptr);
    const int code = op();
    if (journaled_) JAM_end_call(code);
    return code;
  }

 private:
  bool journaled_;
  const char* class_;
};

}  // namespace shapes_automation
