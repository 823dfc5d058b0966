#pragma once
// Developed-curve links: records that tie an output curve entity to the
// feature that made it, and the feature that owns a model entity.
//
// A link is a persistent object of the curve's part naming the curve and the
// feature by tag; it is written to part files and rolled back by undo like
// any other object.

#include "featurebase/types.h"
#include "foundry/om.h"

extern "C" {

enum ES_DCURVE_error_e {
  ES_DCURVE_ERR_no_curve = 670960,  // the tag is no live entity
  ES_DCURVE_ERR_no_feature = 670961,  // the identifier names no feature record
};

// Links the curve to the feature of entity identifier eid (a second link of
// the same pair is not made). Codes: 0; ES_DCURVE_ERR_no_curve;
// ES_DCURVE_ERR_no_feature.
int es_dcurve_create_link_rec(tag_t curve, tag_t eid);
// Deletes every link of the curve; 0, or ES_DCURVE_ERR_no_curve.
int es_dcurve_delete_link_rec(tag_t curve);
int es_dcurve_ask_num_links(tag_t curve);
// Feature record of link i of the curve, null outside 0 .. n - 1.
Vorn::FEATURE_RECORD* es_dcurve_ask_link_rec(tag_t curve, int i);

// The developed curves of a record: the live curves linked to it, in the
// order their links were made (caller frees). True when there is one; false
// with 0 and null otherwise.
bool FREC_collect_all_dcurve(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);

// The feature record of an entity identifier, null for anything else.
Vorn::FEATURE_RECORD* frec_by_eid(tag_t eid);
// The feature that made a model entity: the first feature linked to it as
// its developed curve, else the first record in history order of the
// entity's part whose body entity or entity children (FMI_invoke_ask_rm_children)
// it is; a curve feature whose class answers no children made the entities
// its parameter object holds itself. A record that only uses the
// entity (among its strings, constraints, references or other inputs) did
// not make it. Null for an entity no feature made.
Vorn::FEATURE_RECORD* MODL_ask_feature_of_rm_entity(tag_t entity);

}  // extern "C"
