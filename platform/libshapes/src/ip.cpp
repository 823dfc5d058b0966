// Inter-part link queries of a session without assemblies and their recorders.

#include "shapes/ip.h"

#include <set>

#include "document/part.h"
#include "document/so.h"
#include "shapes/point.h"

namespace {
// Shared by the recorders and queries below. Entries leave only through IP_clear_logs, and logging
// a tag twice keeps one entry.
std::set<tag_t> g_changed, g_definitionSet, g_delayed;
}

extern "C" {

// The test against 0 matters: two objects that both give part 0 would otherwise compare equal and
// count as sharing a part.
logical IP_are_objects_in_same_part(tag_t first, tag_t second) {
  const tag_t part = PART_ask_part_of_object(first);
  return part != 0 && part == PART_ask_part_of_object(second);
}

void IP_ask_data_of_extract_so(tag_t so, tag_t* source, tag_t* xform) {
  OM_object_t* parms = so ? SO_ask_parms(so) : nullptr;
  // The class check must come before the downcast; a null so, missing parms or parms of another
  // class leave p null, and both outputs become NULL_TAG.
  const bool point = parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::POINT_extract_parmsClassId);
  const auto* p = point ? static_cast<const Vorn::POINT_extract_parms*>(parms) : nullptr;
  if (source) *source = p ? p->point : NULL_TAG;
  if (xform) *xform = p ? p->xform : NULL_TAG;
}

tag_t IP_ask_defining_entity_of_so(tag_t) { return NULL_TAG; }

// The count 0 goes with a null list, so a caller's loop over the names runs zero times.
int IP_ask_ip_parent_partnames(tag_t, char*** names) {
  if (names) *names = nullptr;
  return 0;
}

logical IP_is_extract_so_dumb(tag_t) { return false; }

logical IP_is_extract_so_inactive(tag_t, int* reason) {
  if (reason) *reason = 0;
  return false;
}

logical IP_is_object_not_in_work_context(tag_t, tag_t* occurrence) {
  if (occurrence) *occurrence = NULL_TAG;
  return false;
}

logical IP_linked_feature_has_delayable_update_event(tag_t) { return false; }
int IP_ask_status_of_tag(tag_t) { return 0; }
logical IP_report_broken_links(void) { return false; }
logical IP_report_inactive_links(void) { return false; }

void IP_log_for_change(tag_t so) {
  // NULL_TAG is never stored, so IP_logged_for_change answers false for it.
  if (so != NULL_TAG) g_changed.insert(so);
}
void IP_log_definition_set(tag_t so) {
  if (so != NULL_TAG) g_definitionSet.insert(so);
}
void IP_delay_so_and_its_owner_after_defining_data_change(tag_t so) {
  if (so != NULL_TAG) g_delayed.insert(so);
}
logical IP_logged_for_change(tag_t tag) { return g_changed.count(tag) != 0; }
logical IP_ask_definition_set_logged(tag_t so) { return g_definitionSet.count(so) != 0; }
logical IP_ask_delayed(tag_t so) { return g_delayed.count(so) != 0; }

// Empties the three sets together; afterwards each query answers false until its recorder runs
// again.
void IP_clear_logs(void) {
  g_changed.clear();
  g_definitionSet.clear();
  g_delayed.clear();
}
}
