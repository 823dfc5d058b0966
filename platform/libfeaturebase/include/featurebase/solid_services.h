#pragma once
// Services for features that make solids from copies of their inputs: the
// finishing of a feature's tool body, the session's face-creation mode,
// the feature name with its time stamp, and the Boolean of a tool body
// with a target body as the older feature code calls it.

#include "featurebase/feature_record.h"
#include "foundry/om.h"

extern "C" {

// Finishes a feature's tool body: the body must be a live kernel body; the
// kernel keeps no data a finished body could give up, so the flags (the
// callers pass 1, 1, 1, 1, 0) select nothing more. 0, or
// FEATBASE_ERR_no_body.
int compress_wb_solid(int mode, int body, int faces, int edges, int vertices, int check);

// The session's face-creation mode (0 normal, 1 while a sheet feature makes
// its faces); the setter answers the previous mode.
int ES_set_face_creation_mode(int mode);
int ES_ask_face_creation_mode(void);

// "<name>(<time stamp>)" of the record; a new string (SM_free).
char* FREC_ask_feature_name_with_mark(Vorn::FEATURE_RECORD* record);

// Kernel numbers the next Boolean of a tool body returns instead of
// raising (the kernel interface's hit list).
void CM_set_bopbys_hit_list(void);

// Tokens of the older Boolean interface.
enum { BOPBYS_intersect = 15901, BOPBYS_subtract = 15902, BOPBYS_unite = 15903, BOPBYS_option_keep = 15907 };

// Combines the record's tool body with the target body by the operation
// of options[0] (15901 intersect, 15902 subtract, 15903 unite; the other
// options are accepted): the target's body reference becomes current, the
// root of the target keeps its pristine body, and the feature core's
// Boolean (boolean_feature) runs, the record joining the target. *bodies
// receives a new kernel-interface list of the resulting bodies (the caller
// deletes it) and *error the modelling code (0 for a Boolean that ran).
// Answers *error.
int BOOLEAN_bopbys_via_VX_boolean_2(Vorn::FEATURE_RECORD* record, int target, int tool, int n_options,
                                    const int* options, int* bodies, int* error);
// The modelling code of a Boolean's error (the code as it is: errors are
// modelling codes already).
int CM_ask_boolean_error(int error);

// Adds the record to the set of records being deleted when it refers to a
// reference that is (the reference's owner record in the set).
void OPERATION_add_ref_to_delete(Vorn::FEATURE_RECORD* record, bool flag, Vorn::OM::Set* set);
}
