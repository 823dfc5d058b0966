#pragma once
// Bringing a feature's stored section profile up to date before it is
// evaluated: its section tolerances, the re-evaluation of its curve
// references, the refreshed curve snapshot of one reference, and the fix-up
// of the references a re-evaluation added or dropped.

#include "featurebase/feature_record.h"
#include "featurebase/profile.h"

extern "C" {

// Stores the section tolerances of the profile: tolerances[0] (part units)
// becomes its joining tolerance, logged. A null profile or array, or a
// tolerance that is negative or not a number, changes nothing.
void CMP_set_section_tolerances(Vorn::CM_profile* profile, const double* tolerances);

// Re-evaluates the profile's curve references for the record: every
// reference must still give a curve (an edge reference an edge, any other a
// live object with a curve). This host keeps no section builders, so the
// profile's references are the same before and after: nothing goes into the
// added and removed lists (libledger int lists, 0: none), which are left as
// they are. renew, mode, option and the tolerances (n_tolerances of them,
// {chaining, 2 pi, 10.0 [, distance]}) are accepted as callers pass them.
// Returns the error, also in *error (may be null): 0; CMP_ERR_no_profile
// for no profile or one without references; CMP_ERR_not_a_curve for a
// reference without a curve.
int CMP_update_frec_profile(logical renew, int mode, Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile,
                            int option, const double* tolerances, int n_tolerances, int added, int removed,
                            int* error);

// The curve the record evaluates for a reference, brought up to date: for an
// edge reference its snapshot for the record, made when missing and
// refreshed from the edge when the edge changed; for any other tag with a
// curve the tag itself. tolerances ({distance, angle}) are accepted as
// callers pass them. Returns 0 when there is no curve, with *result (may be
// null) the code (FEATBASE_ERR_no_edge for an edge reference whose edge is
// gone, CMP_ERR_not_a_curve otherwise); else *result is 0.
tag_t CMP_ask_updated_snapshot(tag_t reference, Vorn::FEATURE_RECORD* record, const double* tolerances, int* result);

// After a profile update: the objects of list1 were added to the record's
// profile, those of list2 dropped from it (libledger int lists of tags, 0:
// none). Nothing when both are empty; the dropped edge references lose the
// record's curve snapshot. Used-by relations are kept on body references
// only, which this host has none of.
void SKIN_edit_profile_assoc(Vorn::FEATURE_RECORD* record, int list1, int list2);

}  // extern "C"
