// What the feature core does for a feature that lost an input: whether it
// may become a body feature without history, the sections and section
// collectors its parameters let go of first, and the references a skin
// feature lists as its parents.

#include <vector>

#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/boolean.h"
#include "featurebase/profile.h"
#include "featurebase/section_links.h"
#include "generic.h"
#include "internal.h"

namespace {

bool g_dumbify = false;

// Every object of the class (by name) the record's parameters refer to is
// dropped from its slot and logged for deletion, once.
void DeleteHeld(Vorn::FEATURE_RECORD* record, const char* class_name) {
  const int cls = OM_ask_class_id_of_name(class_name);
  if (!cls || !Vorn::fb::Record(record)) return;
  OM_object_t* parms = OM_ask_pointer(record, Vorn::FEATURE_RECORD::parmsAttId);
  if (!parms) return;
  std::vector<tag_t> logged;
  for (const Vorn::fb::Slot& slot : Vorn::fb::ReferenceSlots(parms)) {
    OM_object_t* held = slot.value ? TAG_ask_pointer_of_tag(slot.value) : nullptr;
    if (!held || !OM_is_subclass(OM_ask_object_class(held), cls)) continue;
    Vorn::fb::WriteSlot(slot, 0);
    bool seen = false;
    for (tag_t t : logged) seen = seen || t == slot.value;
    if (seen) continue;
    logged.push_back(slot.value);
    UPDATE_log_entity_to_delete(slot.value);
  }
}

}  // namespace

extern "C" {

bool DELETE_CM_dumbify_feature(void) { return g_dumbify; }

bool DELETE_CM_set_dumbify_feature(bool dumbify) {
  const bool previous = g_dumbify;
  g_dumbify = dumbify;
  return previous;
}

void FREC_delete_sections_of_frec(Vorn::FEATURE_RECORD* record) { DeleteHeld(record, "Vorn::SC_section"); }

void FREC_delete_sc_of_frec(Vorn::FEATURE_RECORD* record) { DeleteHeld(record, "Vorn::SC_collector"); }

int ask_references_of_skin(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents) {
  if (!Vorn::fb::Record(record) || !parents) return FEATBASE_ERR_no_record;
  // Every object the strings and references hold (section builders among
  // them), with the records that made the faces and edges (both records of
  // an edge label) and the features whose curves the strings take.
  if (const int code = FB_generic_ask_parents(record, mode, parents)) return code;
  OM_object_t* parms = OM_ask_pointer(record, Vorn::FEATURE_RECORD::parmsAttId);
  if (!parms) return 0;
  const tag_t own = record->GetTag();
  for (const Vorn::fb::Slot& slot : Vorn::fb::ReferenceSlots(parms)) {
    if (!slot.value) continue;
    if (Vorn::CM_reference* r = Vorn::fb::ReferenceOfTag(slot.value))
      if (r->owner2 && r->owner2 != own) parents->Insert(r->owner2);
    if (RM_is_entity(slot.value))
      if (Vorn::FEATURE_RECORD* maker = MODL_ask_feature_of_rm_entity(slot.value))
        if (maker->GetTag() != own) parents->Insert(maker->GetTag());
  }
  return 0;
}

int CMP_adjust_profile_for_section_point(const double tolerances[2], Vorn::CM_profile* profile) {
  (void)tolerances;
  // A point section is held by its point entity here: nothing to move.
  return profile ? 0 : CMP_ERR_no_profile;
}

}  // extern "C"
