#pragma once
// Skin features from programs: swept, through-curves and curve-mesh
// features made, or edited in place (create flag 0), from strings records
// (a template string may follow the counted strings), method records and
// options.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/ustring.h"
#include "surfaces/freeform/skin.h"

extern "C" {

// Answers the error class: 0; 1 guide strings, 2 section strings, 3 spine
// (*detail the validation class); 4 creation or edit (*detail its code); 5
// scaling, 6 orientation (*detail the method's code). alignment, blend and
// body_type (1 asks for a solid) are read; *body the new body's entity.
BRENFOLD_API int SKIN_cre_oz_sweep(int create, Vorn::FEATURE_RECORD* record, CMP_string_list_s* guides,
                                   CMP_string_list_s* sections, CMP_string_list_s* spine,
                                   skin_method_list* orientation, skin_method_list* scaling, int* alignment,
                                   int* blend, int* body_type, int sign, double tol[3], int version, unsigned* body,
                                   int* detail);
// Answers 0 or a code; the argument checks run before anything changes,
// the rest inside an undo mark rolled back on failure. counts, faces and
// types of the two constraint slots (first and last section). A creation
// gives *record; a failed edit answers the edit's code.
BRENFOLD_API int SKIN_cre_oz_thru_curves1(int create, Vorn::FEATURE_RECORD** record, CMP_string_list_s* sections,
                                          CMP_string_list_s* spine, int patch, int alignment,
                                          double* alignment_data, int n_points, unsigned** point_curves,
                                          int** point_ends, int degree, int status, int creation, int body_type,
                                          int sign, double tol[3], int* counts, unsigned** faces, int* types,
                                          int direction, unsigned* body);
// The same for a curve mesh with four constraint slots.
BRENFOLD_API int SKIN_cre_oz_curve_mesh1(int create, Vorn::FEATURE_RECORD** record, CMP_string_list_s* primaries,
                                         CMP_string_list_s* crosses, CMP_string_list_s* spine, int end_points,
                                         int emphasis, int spline_points, int creation, int body_type, int sign,
                                         double tol[3], int* counts, unsigned** faces, int* types, unsigned* body);

// Orientation (scaling) method of a swept call: writes the three
// orientation (scaling) expression texts and may fill the selection.
// Answers 0 or the method's code.
BRENFOLD_API int skin_oz_set_orientation(int mode, Vorn::FEATURE_RECORD* record, skin_method_list* method,
                                         const double tol[3], CMP_profile_s* selection, Vorn::UString exps[3]);
BRENFOLD_API int skin_oz_set_scaling(int mode, Vorn::FEATURE_RECORD* record, skin_method_list* method,
                                     const double tol[3], CMP_profile_s* selection, Vorn::UString exps[3]);
// Updates after a new body entity and regenerates its display.
BRENFOLD_API void skin_oz_finish_body(tag_t body);

// The rule-language links' forms: feature entities of sketches become
// their bodies and edge and face references their entities (in place, in
// every strings record, method string and constraint slot) first.
// The swept form answers the new feature (or the given record) with *error
// 0 or the code of the failure; a template string is the last of the
// strings record (the count is lowered for the call only).
BRENFOLD_API Vorn::FEATURE_RECORD* SKIN_create_klink_sweep(int create, Vorn::FEATURE_RECORD* record,
                                                           CMP_string_list_s* guides, CMP_string_list_s* sections,
                                                           CMP_string_list_s* spine, skin_method_list* scaling,
                                                           skin_method_list* orientation, int alignment, int blend,
                                                           double* tol, int body_type, int sign, int* error);
BRENFOLD_API int SKIN_create_klink_thru_curves(int create, Vorn::FEATURE_RECORD** record, CMP_string_list_s* sections,
                                               CMP_string_list_s* spine, int patch, int alignment,
                                               double* alignment_data, int n_points, unsigned** point_curves,
                                               int** point_ends, int degree, int status, int creation, int body_type,
                                               int sign, double tol[3], int* counts, unsigned** faces, int* types,
                                               int direction, unsigned* body);
BRENFOLD_API int SKIN_create_klink_curve_mesh(int create, Vorn::FEATURE_RECORD** record,
                                              CMP_string_list_s* primaries, CMP_string_list_s* crosses,
                                              CMP_string_list_s* spine, int end_points, int emphasis,
                                              int spline_points, int creation, int body_type, int sign,
                                              double tol[3], int* counts, unsigned** faces, int* types,
                                              unsigned* body);
BRENFOLD_API void skin_oz_ref_to_eid(tag_t* tag);
BRENFOLD_API void skin_oz_string_refs_to_eids(CMP_string_list_s* strings);
BRENFOLD_API void skin_oz_constraint_refs_to_eids(int slots, const int* counts, unsigned** faces);
BRENFOLD_API void skin_oz_features_to_bodies(CMP_string_list_s* strings);

}  // extern "C"
