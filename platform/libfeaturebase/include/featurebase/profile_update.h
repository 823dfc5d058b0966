#pragma once
// Bringing a feature's stored section profile up to date before it is
// evaluated: its section tolerances, the re-evaluation of its curve
// references, the refreshed curve snapshot of one reference, and the fix-up
// of the references a re-evaluation added or dropped.

#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "reckon/law_fit.h"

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

// The curves the record evaluates for the entries of an int list (libledger,
// e.g. the curve references of profiles), in list order: each entry as
// CMP_ask_updated_snapshot gives it for the record, or as
// CMP_ask_curve_snapshot gives it for no record when record is null. *curves
// a new array (SM_free; null when none) of *n tags. Returns 0, or the code
// of the first entry without a curve (*n 0, *curves null); an empty or
// unknown list gives no curves and 0.
int CMP_ask_snapshot_list(int list, Vorn::FEATURE_RECORD* record, int* n, tag_t** curves);


}  // extern "C"

// --- profiles as the surfacing features read them
extern "C" {

enum { CMP_ERR_assign_failed = 1395027 };  // a profile's curves cannot be listed for surfacing

// Evaluates the profile's smart collectors into the int list (appending):
// the output curves of each section builder, in loop order, as the section
// service registered with CMP_register_section_output gives them (nothing
// for a builder it does not keep, or without the service). *error 0.
void CMP_process_smart_collectors(const Vorn::CM_profile* profile, logical flag, double tolerance,
                                  Vorn::FEATURE_RECORD* record, int list, int* error);
// The profile as one string for surfacing: its curve references, each as the
// record evaluates it (an edge reference's curve snapshot brought up to date,
// any other curve itself), its direction (-1 reversed) and alignment points
// (0-based). Without a record each reference's curve as CMP_ask_curve_snapshot
// gives it for no record (an edge reference's edge). mode and the
// tolerances are accepted as callers pass them. *error 0, or
// CMP_ERR_assign_failed (curves emptied) for no profile, none of its
// references or one without a curve.
void CMP_assign_skin_profile(Vorn::FEATURE_RECORD* record, const Vorn::CM_profile* profile, int mode,
                             const double* tolerances, PROFILE_CURVES* curves, int* error);
// Used-by links of one item of a profile: the host keeps used-by relations on
// body references only, so nothing is kept for face and edge references.
void CMP_fix_up_usedby_link(int status, tag_t item, Vorn::FEATURE_RECORD* record);
// Takes every place of the tag out of the profile's curve references (logged).
void CMP_delete_gref_from_profile(Vorn::CM_profile* profile, tag_t tag);
// Whether a feature record other than record refers to the reference.
logical CMP_eref_is_usedby_others(Vorn::EDGE_REFERENCE* reference, Vorn::FEATURE_RECORD* record);
logical CMP_fref_is_usedby_others(Vorn::FACE_REFERENCE* reference, Vorn::FEATURE_RECORD* record);
// The profile's input objects: its curve references then its section
// builders, a new array (SM_alloc'd, caller frees; null when none).
void CMP_ask_profile_inputs(const Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record, int* n, tag_t** tags);
// Fills the first count strings of the array from the profile: its curve
// references (directions 1) and status bits; a string's earlier arrays are
// freed. Codes: 0; CMP_ERR_no_profile.
int CMP_set_string_from_cm(CMP_STRING_s* strings, const Vorn::CM_profile* profile, int count);
// Editing a selection's strings: the strings of string go in after position
// index (0: first; copies), or string index (1-based) goes. Codes: 0;
// CMP_ERR_no_strings for a position outside the selection (nothing changed).
int CMP_insert_cmp_profile(CMP_profile_s* selection, int index, const CMP_profile_s* string);
int CMP_delete_cmp_profile(CMP_profile_s* selection, int index);

}  // extern "C"
