#pragma once
// Constraint datum features: creation and editing from constraint records,
// the feature methods of the update, and the queries around them.
//
// Creation and edit functions set *code to 0 first and answer it: 0, or the
// feature core's include, apply or update code. The edits and the creation
// from points roll the part back to their undo mark on a failure; codes 1 to
// 64 and 903 raised by the update pass on to the caller.

#include "brenfold_export.h"
#include "datums/datum_constr.h"

namespace Vorn {
class EDGE_REFERENCE;
class KLINK_relative_dplane_feat;
class KLINK_relative_daxis_feat;
}

extern "C" {

BRENFOLD_API int DATUM_CONSTR__plane_create_frec(CONSTR_MNGMT_data_t* data, tag_t plane_entity,
                                                 Vorn::FEATURE_RECORD** frec, int* code);
BRENFOLD_API int DATUM_CONSTR_plane_create_feature(CONSTR_MNGMT_data_t* data, tag_t plane_entity,
                                                   Vorn::FEATURE_RECORD** frec, int* code);
BRENFOLD_API int DATUM_CONSTR_axis_create_feature(CONSTR_MNGMT_data_t* data, tag_t axis_entity,
                                                  Vorn::FEATURE_RECORD** frec, int* code);
BRENFOLD_API int DATUM_CONSTR_plane_create_feature_from_plane(tag_t plane, Vorn::FEATURE_RECORD** frec, int* code);
// method 0: a point and a direction; 1: three points (plane) or two (axis).
BRENFOLD_API int DATUM_CONSTR_dplane_create_feature(const tag_t* tags, int method, bool flip,
                                                    Vorn::FEATURE_RECORD** frec, int* code);
BRENFOLD_API int DATUM_CONSTR_daxis_create_feature(const tag_t* tags, int method, bool flip,
                                                   Vorn::FEATURE_RECORD** frec, int* code);
BRENFOLD_API int DATUM_CONSTR_plane_edit_feature(CONSTR_MNGMT_data_t* data, Vorn::FEATURE_RECORD* frec, int* code);
BRENFOLD_API int DATUM_CONSTR_axis_edit_feature(CONSTR_MNGMT_data_t* data, Vorn::FEATURE_RECORD* frec, int* code);
// Replaces the constraints: a fixed datum with geometry becomes a constraint
// datum on the same entity; an empty record makes a fixed datum.
BRENFOLD_API void DATUM_CONSTR_replace_constraint_data(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data);
// The record with model entities in place of their references, for dialogs.
BRENFOLD_API void DATUM_CONSTR_get_constraint_data_ui(Vorn::DATUM_PARMS* parms, CONSTR_MNGMT_data_t* data);
// Replaces model entities by their references; the edge references go to
// *refs (SM_alloc, caller frees; refs may be null). Answers their number.
BRENFOLD_API int DATUM_CONSTR_convert_eids_to_refs(CONSTR_MNGMT_data_t* data, Vorn::EDGE_REFERENCE*** refs);
BRENFOLD_API void DATUM_CONSTR__sleep_snapshots(Vorn::FEATURE_RECORD* record, int count, Vorn::EDGE_REFERENCE** refs);
BRENFOLD_API void DATUM_CONSTR__delete_stale_snapshots(Vorn::FEATURE_RECORD* record, int count,
                                                       Vorn::EDGE_REFERENCE** refs);
BRENFOLD_API void DATUM_CONSTR__blank_snapshots(CONSTR_MNGMT_data_t* data, Vorn::FEATURE_RECORD* record);

// --- update and methods ---------------------------------------------------------------
BRENFOLD_API void DATUM_CONSTR_init_method(void);
BRENFOLD_API bool DATUM_CONSTR_use_new_datum(void);
BRENFOLD_API bool DATUM_CONSTR_is_constraint_based_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool DATUM_CONSTR_is_constraint_based_datum_moveable(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int DATUM_CONSTR_datum_plane_output_info(tag_t plane_entity);
BRENFOLD_API int DATUM_CONSTR_datum_axis_output_info(tag_t axis_entity);
BRENFOLD_API int DATUM_CONSTR_TEST_validate_dplane(tag_t frec, Vorn::Math::Point3* point, Vorn::Math::Vector3* normal);
BRENFOLD_API int DATUM_CONSTR_TEST_validate_daxis(tag_t frec, Vorn::Math::Point3* point,
                                                  Vorn::Math::Vector3* direction);
BRENFOLD_API int DATUM_CONSTR_TEST_create_valid_dplane(CONSTR_MNGMT_data_t* data, tag_t* frec);
BRENFOLD_API int DATUM_CONSTR_TEST_create_invalid_dplane(CONSTR_MNGMT_data_t* data);

// --- rule language ------------------------------------------------------------------------------
// The three rule attributes ("Constraints", "Reverse_Direction", "Alternate_Solution").
BRENFOLD_API void DPLANE_CONSTR_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
BRENFOLD_API void DAXIS_CONSTR_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
// The feature the link's rule instance describes; null when none was made.
BRENFOLD_API Vorn::FEATURE_RECORD* DPLANE_CONSTR_PARMS_create_dplane_feat_for_klink(
    Vorn::KLINK_relative_dplane_feat* link);
BRENFOLD_API Vorn::FEATURE_RECORD* DAXIS_CONSTR_PARMS_create_daxis_feat_for_klink(
    Vorn::KLINK_relative_daxis_feat* link);

// --- datums following an axis object of a point and a direction -------------------------------
BRENFOLD_API void DATUM_daxis_axis_init_method(void);
BRENFOLD_API void DATUM_dplane_axis_init_method(void);
// A datum axis through the point along the direction (a direction, datum axis,
// line or straight edge). Codes: 0 with *record set; 670122 when they give no
// axis (nothing made); the feature core's codes.
BRENFOLD_API int DATUM_daxis_axis_create_frec(tag_t point, tag_t direction, Vorn::FEATURE_RECORD** record);
BRENFOLD_API void DATUM_ask_point_and_direction(Vorn::FEATURE_RECORD* record, tag_t* point, tag_t* direction);
BRENFOLD_API int DATUM_is_axis_moveable(Vorn::FEATURE_RECORD* record);
// Put a new point (direction) in the old one's place; the same one does nothing.
BRENFOLD_API int DATUM_replace_point(Vorn::FEATURE_RECORD* record, tag_t point);
BRENFOLD_API int DATUM_replace_direction(Vorn::FEATURE_RECORD* record, tag_t direction);
BRENFOLD_API bool DATUM_has_deleted_parents(Vorn::FEATURE_RECORD* record);
// Length 0 sizes the axis to the model; otherwise its end lies length away from its start.
BRENFOLD_API void DATUM_edit_point_dirr_daxis_size(Vorn::FEATURE_RECORD* record, double length);
BRENFOLD_API void DATUM_ask_point_dirr_daxis_size(Vorn::FEATURE_RECORD* record, double* length);

}  // extern "C"
