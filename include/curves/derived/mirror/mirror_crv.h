#pragma once
// Mirror curves: associative copies of a section's curves reflected through a
// plane given by reference (a planar face, body or edge reference, or the
// reference of a datum plane) or by a plane smart object. Matrices are 4 x 4,
// row by row, in part units.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
class FACE_REFERENCE;
}

extern "C" {

enum MIRROR_CRV_error_e {
  MIRROR_CRV_ERR_nothing_mirrored = 674054,  // no member to mirror; a creation that raised
  MIRROR_CRV_ERR_time_stamp = 680029,        // the record's inputs are newer than the record
  MIRROR_CRV_ERR_bad_copy = 671671,          // a copy whose plane is missing or of the wrong class
  MIRROR_CRV_ERR_no_plane = 674055,          // creation with neither a plane entity nor a plane object
  MIRROR_CRV_ERR_bad_matrix = 674056,        // the plane gives no reflection
};

// Creates the feature: section (an SC_section), and either a plane entity
// (a planar face, body, edge or datum plane) or a plane smart object. *error
// 0 with *record set; otherwise the code, nothing left behind and *record
// null.
BRENFOLD_API void MIRROR_CRV_create_feature(tag_t section, tag_t plane_entity, tag_t plane_object,
                                            Vorn::FEATURE_RECORD** record, int* error);
// The reflection through a planar reference. Codes: 0; those of the face's
// coordinate system; MIRROR_CRV_ERR_bad_matrix (matrix untouched).
BRENFOLD_API int MIRROR_CRV_ask_mirror_matrix(Vorn::FACE_REFERENCE* plane, double matrix[16]);
// Transforms the curve in place; 0 does nothing.
BRENFOLD_API void MIRROR_CRV_transform_wireframe_curve(tag_t curve, const double matrix[16]);
// A new plain curve, the curve's copy transformed; *mirrored 0 when none.
BRENFOLD_API void MIRROR_CRV_create_curves(tag_t curve, const double matrix[16], tag_t* mirrored);
// The object to store as plane for a selected entity.
BRENFOLD_API void MIRROR_CRV_entity_ask_om_tag(tag_t entity, tag_t* reference);
// The section's selection filter: curves and features with curves pass,
// points do not.
BRENFOLD_API bool MirrorCrvPointFilter(tag_t object);
// The output curves of a "MIRROR_CURVE" record in table order (the array is
// the caller's to free; null when none).
BRENFOLD_API int MIRROR_CRV_ask_developed_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
// Removes the parameters: mode 0 keeps the output curves as plain curves,
// mode 1 (delete) deletes them. Returns 0.
BRENFOLD_API int MIRROR_CRV_remove_parms(int mode, Vorn::FEATURE_RECORD* record);
BRENFOLD_API int MIRROR_CRV_init_method(void);

}  // extern "C"
