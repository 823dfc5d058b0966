#pragma once
// Owners the datum sources share besides the kit's: an object made for one
// operation, and a step that puts a setting back at scope exit.

#include <utility>

#include "foundry/om.h"
#include "foundry/owned.h"

namespace datum_owners {

// Deletes an object that is still there; null and deleted objects are left.
inline void delete_live_object(OM_object_t* object) {
  if (object != nullptr && OM_valid_pointer(object)) OM_delete_object(object);
}

// An object made for one operation: deleted at scope exit, also when an
// error passes, unless released.
template <class T>
using OwnedObject = Vorn::Owned<T, delete_live_object>;

// Runs the step at scope exit, also when an error passes, unless dismissed:
// a setting changed for the work in between goes back.
template <class Step>
class AtExit {
 public:
  explicit AtExit(Step step) : m_step(std::move(step)) {}
  ~AtExit() {
    if (m_armed) m_step();
  }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  void dismiss() { m_armed = false; }

 private:
  Step m_step;
  bool m_armed = true;
};

}  // namespace datum_owners
