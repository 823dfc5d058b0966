#pragma once
// Bodies of the constrained through-curves (kind 3) and curve-mesh (kind 2)
// features, built with each constraint slot's faces sewn into one sheet.

#include "brenfold_export.h"
#include "featurebase/references.h"
#include "surfaces/freeform/skin.h"

extern "C" {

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

}  // extern "C"
