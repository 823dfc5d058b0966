#pragma once
// Questions about datum features and their references: recognition by type
// string and entity type, the solid body a datum depends on, existing datums
// on a plane or line, reference directions and algorithm versions.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/containers.h"

extern "C" {

// Substring tests on the record's type string; 1 or 0 (0 for a null record).
BRENFOLD_API int is_frec_of_type_datum(Vorn::FEATURE_RECORD* record);            // "DATUM"
BRENFOLD_API int is_frec_of_type_datum_or_sketch(Vorn::FEATURE_RECORD* record);  // "DATUM" or "SKETCH"
BRENFOLD_API int DATUM_is_an_absolute_datum(Vorn::FEATURE_RECORD* record);       // "ABSOLUTE_DATUM"
BRENFOLD_API int DATUM_is_an_absolute_dplane(Vorn::FEATURE_RECORD* record);      // "ABSOLUTE_DATUM_PLANE"
BRENFOLD_API int DATUM_is_an_absolute_daxis(Vorn::FEATURE_RECORD* record);       // "ABSOLUTE_DATUM_AXIS"
BRENFOLD_API int DATUM_is_frec_a_daxis(Vorn::FEATURE_RECORD* record);            // "DATUM_AXIS"
BRENFOLD_API int DATUM_is_frec_a_dplane(Vorn::FEATURE_RECORD* record);           // "DATUM_PLANE"
BRENFOLD_API int DATUM_is_frec_a_sketch(Vorn::FEATURE_RECORD* record);           // "SKETCH"
BRENFOLD_API int is_frec_of_type_sketch(Vorn::FEATURE_RECORD* record);

// Feature record that owns a datum plane or axis entity; null for anything else.
BRENFOLD_API Vorn::FEATURE_RECORD* DATUM_ask_frec_of_datum_entity(tag_t entity);

// 1 when the entity's owning feature is a fixed datum.
BRENFOLD_API int datum_ftn_is_an_absolute_datum(tag_t* entity);
// A datum coordinate system, or parameters of class DATUM_PARMS or below.
BRENFOLD_API int DATUM_is_frec_a_datum(Vorn::FEATURE_RECORD* record);
// The reference belongs to a datum feature and resolves to its datum axis
// (plane); the entity is returned through the optional output (0 otherwise).
BRENFOLD_API int DATUM_is_a_datum_eref(Vorn::EDGE_REFERENCE* eref, tag_t* entity);
BRENFOLD_API int DATUM_is_a_datum_fref(Vorn::FACE_REFERENCE* fref, tag_t* entity);
// Match test of a datum feature's node-list search for the edge reference of
// a label: the feature core's edge-label search, unchanged.
BRENFOLD_API int datum_match_edge_label(Vorn::EDGE_REFERENCE* reference, EREF_edge_label_s_t* label);
BRENFOLD_API bool DATUM_is_an_abs_datum_fref(Vorn::FACE_REFERENCE* fref);
// First datum edge reference of the axis entity's feature; 0 when none.
BRENFOLD_API tag_t DATUM_ask_daxis_tag(tag_t entity);

// Kernel body the datum ultimately depends on, 0 when none. Cycles among
// parents end; the recursion guard is cleared on every exit.
BRENFOLD_API void DATUM_ask_top_target_of_frec(Vorn::FEATURE_RECORD* record, int* target);
// 1 when the face reference and the object named by other lie on different bodies.
BRENFOLD_API int DATUM_is_cyl_ref_two_bodies(Vorn::FACE_REFERENCE* fref, tag_t other);
// Unit direction of an edge or face reference or a line; *error 671238 when degenerate.
BRENFOLD_API void DATUM_cal_reference_direction(tag_t tag, double direction[3], int* error);
// Nearest solid reference above a datum feature or reference; null when none.
BRENFOLD_API Vorn::CM_reference* DATUM_ask_a_solid_parent_ref(OM_object_t* datumRefOrFrec);

// References of unsuppressed datums of the work part lying on the plane
// (line); new sets the caller deletes.
BRENFOLD_API void DATUM_ask_existing_datum_planes(const double point[3], const double normal[3],
                                                  Vorn::OM::Set** same, Vorn::OM::Set** opposite);
BRENFOLD_API void DATUM_ask_existing_datum_axes(const double point[3], const double direction[3],
                                                Vorn::OM::Set** same, Vorn::OM::Set** opposite);
BRENFOLD_API void DATUM_ask_existing_datum_axes_on_plane(const double point[3], const double normal[3],
                                                         const double direction[3], Vorn::OM::Set** same,
                                                         Vorn::OM::Set** opposite);

// first = center - vector / 2, second = center + vector / 2.
BRENFOLD_API void DATUM_ask_two_symmetric_points(const double center[3], const double vector[3], double first[3],
                                                 double second[3]);

BRENFOLD_API void DATUM_ask_algo_version_datum(Vorn::FEATURE_RECORD* record, unsigned char* out);
BRENFOLD_API void DATUM_ask_algo_version_of_daxis(Vorn::FEATURE_RECORD* record, unsigned char* out);
BRENFOLD_API void DATUM_ask_algo_version_dplane(Vorn::FEATURE_RECORD* record, unsigned char* out);

// Origin and direction of a datum axis feature; raises for any other feature.
BRENFOLD_API void DATUM_ask_daxis_data(Vorn::FEATURE_RECORD* record, double origin[3], double direction[3]);

}  // extern "C"

namespace Vorn { class EXP_expression; }
extern "C" {
// Expressions of a datum: the offset of an offset plane (a new persistent
// array), else the feature core's generic list.
BRENFOLD_API int DATUM_ask_exps_of_datum(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, int* count);
// Display size of the datum that owns the entity, by its kind; nothing for no feature.
BRENFOLD_API void DATUM_calculate_size(tag_t entity, double* size, bool flag);
}
