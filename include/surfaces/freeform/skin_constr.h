#pragma once
// Bodies of the constrained through-curves (kind 3) and curve-mesh (kind 2)
// features, built with each constraint slot's faces sewn into one sheet.

#include "brenfold_export.h"
#include "featurebase/references.h"
#include "foundry/ustring.h"
#include "surfaces/freeform/skin.h"

struct REBUILD_data_s;

// Creates a constrained feature of kind 3 (through curves) or 2 (curve
// mesh): sign 0 a new body, another sign joins the current body; three
// tolerance texts, the kind's parameters and expression texts, the five
// selections (sections, guides, spine, orientation, scale), the solid
// flag, the constraint entities slot after slot with their counts and
// types, lead, the two factors (kind 3), numi and rebuild data (may be
// null). Out: the solid entity logged for a new body, the record, and 0, a
// code, -2 or -3 (built with a warning). Runs in the caller's undo mark; a
// failure leaves the record for the caller's roll-back. The C-string form
// takes at most ten expression texts.
BRENFOLD_API void SKIN_CONSTR_create_frec(int kind, int sign, const Vorn::UString tolerances[3], int* params,
                                          const Vorn::UString* exps, CMP_profile_s* sections, CMP_profile_s* guides,
                                          CMP_profile_s* spine, CMP_profile_s* orientation, CMP_profile_s* scale,
                                          int solid, unsigned* entities, int* counts, int* types, int lead,
                                          double* factors, int numi, REBUILD_data_s* rebuild, unsigned* solid_out,
                                          Vorn::FEATURE_RECORD** record, int* error);
BRENFOLD_API void SKIN_CONSTR_create_frec(int kind, int sign, char** tolerances, int* params, char** exps,
                                          CMP_profile_s* sections, CMP_profile_s* guides, CMP_profile_s* spine,
                                          CMP_profile_s* orientation, CMP_profile_s* scale, int solid,
                                          unsigned* entities, int* counts, int* types, int lead, double* factors,
                                          int numi, REBUILD_data_s* rebuild, unsigned* solid_out,
                                          Vorn::FEATURE_RECORD** record, int* error);

extern "C" {

// Registers the feature methods of the constrained kinds (their parameter
// class and the concrete classes below it).
BRENFOLD_API void SKIN_CONSTR_init_method(void);

// Sews the faces of the references (their kernel faces; references
// without one are skipped) into one sheet within the tolerance (part
// units): *error 0 with *sheet; 670077 when no face has a kernel face;
// 670458 when the faces do not sew into exactly one sheet (nothing left).
BRENFOLD_API void skin_constr_sew_constraint_faces(Vorn::FACE_REFERENCE** faces, int count, double tolerance,
                                                   int* sheet, int* error);
// Brings the feature's profiles up to date, a waiting parameter edit
// applied; *pending whether one was waiting. Answers 0 or the code.
BRENFOLD_API int skin_constr_update_profiles(Vorn::FEATURE_RECORD* record, int* pending, int list_a, int list_b);
// The body of a constrained feature. Mode 1 (update) also refreshes the
// profiles first and makes the body the tool body with its faces labelled;
// mode 0 (creation) leaves the tool body to the caller. Answers 0, a code,
// -2 (built, rebuild warning) or -3 (built, old-version labelling warning).
BRENFOLD_API int skin_constr_build_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
// A body from the parameter object alone (the record may be null); no
// feature changes. *error 0 with *body, or the code.
BRENFOLD_API void SKIN_CONSTR_preview_body_by_parms(Vorn::FEATURE_RECORD* record,
                                                    Vorn::SKIN_CONSTR_feature_parms* parms, int* body, int* error);

// Edits a constrained feature in place: its skin inputs (as the dialog's
// in-place edit), then its constraints from face entities slot after slot
// (counts, types), lead, the factors (kind 3), numi and rebuild data. A
// slot's collector is kept when it holds the slot's faces, takes the new
// faces otherwise, is made for a slot that had none and dropped for an
// emptied slot. *error 0; 690000 for a record of another class; the skin
// edit's code; 670077 for an entity that is no face with a reference. The
// caller runs the update and rolls back its mark on failure.
BRENFOLD_API void SKIN_CONSTR_edit_frec(Vorn::FEATURE_RECORD* record, int kind, const Vorn::UString tolerances[3],
                                       int* params, const Vorn::UString* exps, CMP_profile_s* sections,
                                       CMP_profile_s* guides, CMP_profile_s* spine, CMP_profile_s* orientation,
                                       CMP_profile_s* scale, unsigned* entities, int* counts, int* types, int lead,
                                       double* factors, int numi, REBUILD_data_s* rebuild, int* error);

// A feature of a filled parameter object (used unchanged); outs as above.
// 690000 for an object of another class.
BRENFOLD_API void SKIN_CONSTR_create_frec_with_parms(int sign, Vorn::SKIN_CONSTR_feature_parms* parms,
                                                     unsigned* solid_out, Vorn::FEATURE_RECORD** record, int* error);
// Fills a parameter object (of the record, which may be null) from dialog
// values; the old profiles are disposed of and the given ones (free
// objects) become the object's. 690000 for a missing object or one that is
// not the record's, else the code of the first failing step.
BRENFOLD_API void SKIN_CONSTR_load_parms(Vorn::FEATURE_RECORD* record, Vorn::SKIN_CONSTR_feature_parms* parms,
                                         int kind, const Vorn::UString tolerances[3], int* params,
                                         const Vorn::UString* exps, int n_sections, Vorn::CM_profile** sections,
                                         int n_guides, Vorn::CM_profile** guides, Vorn::CM_profile* spine,
                                         Vorn::CM_profile* orient, Vorn::CM_profile* scale, int solid,
                                         unsigned* entities, int* counts, int* types, int lead, double* factors,
                                         int numi, REBUILD_data_s* rebuild, int* error);
// Unlinks and deletes a profile taken out of a feature's parameters; its
// sections that nothing else references are logged for deletion.
BRENFOLD_API void skin_constr_delete_old_profile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile);

}  // extern "C"
