#pragma once
// Temporary entities of one operation, logged for deletion on every path.

#include <vector>

#include "document/rm.h"
#include "document/update.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace abc_temps {

class Temporaries {
 public:
  Temporaries() = default;
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (tag_t t : tags_) UPDATE_log_entity_to_delete(t);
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
