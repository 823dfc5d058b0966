#pragma once
// Inter-part link queries. There are no assemblies and no object is an
// extract of another, so the queries answer "not extracted" and "not linked";
// whether two objects share a part comes from their parts. The logging calls
// are recorded for tests to read back.

#include "foundry/types.h"

extern "C" {

// Both objects live in one part; false when either is in no part, dead or 0.
logical IP_are_objects_in_same_part(tag_t first, tag_t second);
// Source and xform of an extracted smart point; no other object has an
// extract source: *source and *xform become 0 (either may be null).
void IP_ask_data_of_extract_so(tag_t so, tag_t* source, tag_t* xform);
tag_t IP_ask_defining_entity_of_so(tag_t so);  // 0
// Names of the parts holding inter-part parents: none. *names becomes null.
int IP_ask_ip_parent_partnames(tag_t object, char*** names);
logical IP_is_extract_so_dumb(tag_t so);                      // false
logical IP_is_extract_so_inactive(tag_t so, int* reason);     // false, *reason 0
logical IP_is_object_not_in_work_context(tag_t object, tag_t* occurrence);  // false, *occurrence 0
logical IP_linked_feature_has_delayable_update_event(tag_t feature);       // false
int IP_ask_status_of_tag(tag_t tag);                          // 0: not an inter-part object
logical IP_report_broken_links(void);                         // false
logical IP_report_inactive_links(void);                       // false

// Recorders.
void IP_log_for_change(tag_t so);
void IP_log_definition_set(tag_t so);
void IP_delay_so_and_its_owner_after_defining_data_change(tag_t so);
logical IP_logged_for_change(tag_t tag);   // logged by IP_log_for_change and not cleared
logical IP_ask_definition_set_logged(tag_t so);
logical IP_ask_delayed(tag_t so);
void IP_clear_logs(void);                  // for tests
}
