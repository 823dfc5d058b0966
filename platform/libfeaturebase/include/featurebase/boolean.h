#pragma once
// Adding a feature's body to the model, and turning a feature into a plain
// body feature. Each call runs inside its own undo mark: a failure leaves
// records, body references and kernel bodies as they were.

#include "featurebase/feature_record.h"
#include "foundry/om.h"

extern "C" {

// Operations of boolean_feature.
enum FEATBASE_boolean_e {
  FEATBASE_BOOLEAN_unite = 1,
  FEATBASE_BOOLEAN_subtract = 2,
  FEATBASE_BOOLEAN_intersect = 3,
};

// Boolean signs of a feature (the record's sign): with 0 the feature makes
// a body of its own; the others combine it with the current body.
enum UI_FEATURE_SIGNS {
  UI_FEATURE_SIGN_new_body = 0,
  UI_FEATURE_SIGN_unite = 1,
  UI_FEATURE_SIGN_subtract = -1,
  UI_FEATURE_SIGN_intersect = 2,
};

enum FEATBASE_boolean_error_e {
  FEATBASE_ERR_no_body = 5560007,    // the feature's tool body is no live kernel body
  FEATBASE_ERR_no_target = 5560008,  // no current body reference with a live body to combine with
};

// Adds the record's tool body to the model. With include non-zero a record
// not yet in the history is included; with apply non-zero the family's
// apply and create-body callbacks (mode 1) run first and make the tool body.
// new_body non-zero: the tool body stands as a body of its own, held by the
// record's first body reference (a new one, with its partition, when the
// record has none), which becomes current. new_body 0: a copy of the tool
// body is combined by the operation with the body of the part's current
// body reference (the target keeps its tag; pieces beyond the first get
// body references of their own, the record their root), the record joins
// the target's reference, and a reference of the record's own that holds the
// tool body becomes a tool of it. The tool body stays the record's. A record
// without a tool body (or whose class has no kernel tag) is only included
// and applied. bodies, when given, receives the bodies made or changed.
// Answers the code, also stored in *error when given: 0;
// FEATBASE_ERR_no_record; FEATBASE_ERR_bad_argument (unknown operation);
// FEATBASE_ERR_no_body; FEATBASE_ERR_no_target; the callbacks' and the
// kernel's codes.
int boolean_feature(int operation, Vorn::FEATURE_RECORD* record, int include, int apply, int new_body,
                    Vorn::OM::Set* bodies, int* error);
// The operation of a sign: -1 subtracts, 2 intersects, any other unites.
int FEATBASE_boolean_of_sign(int sign);
// boolean_feature with the operation of the record's sign.
int add_feature(Vorn::FEATURE_RECORD* record, int include, int apply, int new_body, Vorn::OM::Set* bodies,
                int* error);
// The record's tool body added to the model as a body of its own
// (boolean_feature's new-body union, without include or apply); the option
// is accepted as given. A record without a tool body changes nothing.
// Codes as boolean_feature's.
int BOOLEAN_new_body(Vorn::FEATURE_RECORD* record, int option);

// Turns the feature into a body feature without history: the parameters
// let go of their inputs (SetNoHistory) and are deleted, the record takes
// the type "UNPARAMETERIZED_FEATURE" and leaves the update queue; its tool
// body, body entity and body references stay. Answers the code, also in
// *error when given: 0; FEATBASE_ERR_no_record; FEATBASE_ERR_no_body for a
// feature with no live body.
int convert_to_brep_feature(Vorn::FEATURE_RECORD* record, int* error);

// Whether a feature that lost an input becomes a body feature without
// history (convert_to_brep_feature) rather than being deleted with it: the
// session's setting, off unless the host turns it on (the setter answers
// the previous setting).
bool DELETE_CM_dumbify_feature(void);
bool DELETE_CM_set_dumbify_feature(bool dumbify);
// Before that: the sections (section collectors) the record's parameters
// refer to leave their slots and are logged for deletion.
void FREC_delete_sections_of_frec(Vorn::FEATURE_RECORD* record);
void FREC_delete_sc_of_frec(Vorn::FEATURE_RECORD* record);
// The objects a skin feature's parameters refer to (its strings' curves,
// references and section builders, its own references), into the set with
// the records that made the referenced faces and edges (both of an edge
// label) and the features whose curve entities the strings take; mode as
// the parents query takes it. Codes: 0; FEATBASE_ERR_no_record.
int ask_references_of_skin(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents);

}  // extern "C"
