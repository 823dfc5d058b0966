#pragma once
// Temporary entities of one operation. They go at once when the operation
// ends, on every path, so nothing of them stays logged for the update
// (neither as changed nor for deletion): a part solved against many times
// keeps an update that reaches only what the part itself changed.

#include <vector>

#include "document/rm.h"
#include "document/update.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace abc_temps {

// Deletes a temporary now and takes it out of every update log.
inline void Discard(tag_t t) {
  if (t) UPDATE_delete_objects_immediately(1, &t);
}

class Temporaries {
 public:
  Temporaries() = default;
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (tag_t t : tags_) Discard(t);
  }
  void Add(tag_t t) {
    if (t) tags_.push_back(t);
  }

 private:
  std::vector<tag_t> tags_;
};

// Marks a temporary object made for a dialog as kept out of the journal and
// alive only for the user interface, leaving options it already carries.
inline void MarkUiOnly(tag_t t) {
  OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::RM_entityClassId)) return;
  auto* e = static_cast<Vorn::RM_entity*>(o);
  if (!e->HasNoJournalOption()) e->SetNoJournal();
  if (!e->HasOnlyUIAliveOption()) e->SetOnlyUIAlive(true);
}

}  // namespace abc_temps
