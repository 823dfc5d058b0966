#pragma once
// Meta features: a feature that joins its result into the body of its first
// input and absorbs the other input bodies as tools (a sewing feature). The
// target search finds the body a set of face references lies in; a tool body
// is absorbed into the meta feature's body reference. Tools are listed by the
// meta feature's parameters (FEATURE_PARMS::ask_tool_brefs_of_meta_frec);
// the tool's body reference names its meta feature (BREF_set_meta_frec_of_bref).
// Every write is logged, so an undo mark takes it back, and the part file
// keeps both sides.

#include "featurebase/boolean.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"

namespace Vorn {
class BREF;
class CM_reference;
}  // namespace Vorn

extern "C" {

enum FEATBASE_meta_error_e {
  FEATBASE_ERR_other_body = 5560009,  // the references lie in bodies not joined into one
};

// The kernel body the references lie in, for the record: the body of the top
// body reference (climbed as the record allows) of every face or edge
// reference given; datum references and nulls are passed over. The record
// joins that body reference as a contributor, which becomes the part's
// current one, its partition the current partition. Mode and option are
// accepted as given. Answers the body, 0 on failure, with the code in
// *error (when given): 0; FEATBASE_ERR_no_record;
// FEATBASE_ERR_bad_argument (no references); FEATBASE_ERR_no_target (no
// reference has a body reference); FEATBASE_ERR_other_body; FEATBASE_ERR_no_body
// (the target's body is no live kernel body); the ledger's code of the
// partition. A failure changes nothing.
int ask_target_body_of_refs(Vorn::FEATURE_RECORD* record, int n_refs, Vorn::CM_reference* const* refs, int mode,
                            int option, int* error);

// Absorbs a tool body of the meta feature: the tool must be one of the
// record's tools and name the record as its meta feature; it becomes a tool
// of the record's first body reference (its top), its kernel body moves into
// that reference's partition and the record uses it. Mode and option are
// accepted as given. *body (when given) receives the tool's kernel body.
// Codes: 0; FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument (not a tool of
// the record); FEATBASE_ERR_no_target (the record has no body reference with
// a live body); FEATBASE_ERR_no_body (the tool has no live body); the
// kernel's code of the partition change. A failure changes nothing.
int ASSO_process_tool_body(Vorn::FEATURE_RECORD* record, OM_object_t* tool, int mode, int option, int* body);

// Logs for update every live record contributing to the body reference,
// except the given record (a released tool's features rebuild their body).
void FREC_log_bref_features_to_update(Vorn::FEATURE_RECORD* record, OM_object_t* bref);

}  // extern "C"
