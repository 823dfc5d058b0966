// Sections and collectors drop their links to deleted records: an input
// that is deleted, or a face or edge reference a deleted record made, goes.
// Registered with the feature core, which finds a record's sections.

#include <vector>

#include "docshape/section.h"
#include "featurebase/references.h"
#include "featurebase/section_links.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"

namespace {

// The inputs to drop: those in the set, and references made by a record in it.
std::vector<tag_t> GoneInputs(int count, const tag_t* inputs, const Vorn::OM::Set* deleted) {
  std::vector<tag_t> gone;
  for (int i = 0; i < count; ++i) {
    bool drop = OM_is_member_of_set(deleted, inputs[i]);
    OM_object_t* o = drop ? nullptr : TAG_ask_pointer_of_tag(inputs[i]);
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::CM_referenceClassId)) {
      const auto* ref = static_cast<const Vorn::CM_reference*>(o);
      drop = (ref->owner1 && OM_is_member_of_set(deleted, ref->owner1)) ||
             (ref->owner2 && OM_is_member_of_set(deleted, ref->owner2));
    }
    if (drop) gone.push_back(inputs[i]);
  }
  return gone;
}

// Runs the holder's own delete-links with the inputs to drop; a holder left
// empty joins the deleted set.
template <class Holder, class Process>
void DropLinks(Holder* holder, int count, const tag_t* inputs, bool deleting, Vorn::OM::Set* deleted,
               Process process) {
  const std::vector<tag_t> gone = GoneInputs(count, inputs, deleted);
  if (gone.empty()) return;
  Vorn::TagSetHolder local(OM_create_tag_set());
  for (tag_t t : gone) OM_insert_into_tag_set(local.get(), t);
  process(holder, deleting, local.get());
  if (OM_is_member_of_set(local.get(), holder->GetTag())) OM_insert_into_set(deleted, holder);
}

void SectionLinksGone(OM_object_t* holder, bool deleting, Vorn::OM::Set* deleted) {
  auto* section = static_cast<Vorn::SC_section*>(holder);
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_section_ask_inputs(section, &n, inputs.out());
  DropLinks(section, n, inputs.get(), deleting, deleted, SC_section_process_delete_links);
}

void CollectorLinksGone(OM_object_t* holder, bool deleting, Vorn::OM::Set* deleted) {
  auto* collector = static_cast<Vorn::SC_collector*>(holder);
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  DropLinks(collector, n, inputs.get(), deleting, deleted, SC_collector_process_delete_links);
}

struct SectionLinksRegistration {
  SectionLinksRegistration() {
    if (Vorn::SC_sectionClassId)
      FREC_register_delete_links_handler(FREC_links_section, Vorn::SC_sectionClassId, SectionLinksGone);
    if (Vorn::SC_collectorClassId)
      FREC_register_delete_links_handler(FREC_links_collector, Vorn::SC_collectorClassId, CollectorLinksGone);
  }
  ~SectionLinksRegistration() {
    FREC_register_delete_links_handler(FREC_links_section, Vorn::SC_sectionClassId, nullptr);
    FREC_register_delete_links_handler(FREC_links_collector, Vorn::SC_collectorClassId, nullptr);
  }
};
const SectionLinksRegistration g_sectionLinksRegistration;

}  // namespace
