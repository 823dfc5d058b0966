#pragma once
// Update of relative datum features by method: the method's calculation runs
// on the record's transform parameters and the result is written into the
// record's existing datum entity (body_eid). Record, parameters and
// transform are left alone; no undo mark is set here.
//
// Every entry point takes the record and the failure code. A failing
// calculation (a raised error included) leaves the entity as it was; its code
// is returned and reported once against the record (CMERR_log_error_frec).
// Codes: the calculation's; 670437 an offset "DATUM_PLANE" of itself or of
// no face; DATUM_ERR_no_method (datum_create_by_method.h) a "DATUM_PLANE"
// subtype other than 1 to 3 or a "DATUM_AXIS" subtype other than 1 to 6.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

BRENFOLD_API void edit_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_daxis_feature(Vorn::FEATURE_RECORD* record, int* failure);

BRENFOLD_API void edit_edg_edg_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_par_poi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_frenet_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_axi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_axi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_poi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_nor_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_par_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_poi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_nor_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_par_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_ang_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_ang_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
// The calculations below run with the update kind, 2.
BRENFOLD_API void edit_cyl_ang_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_cyl_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_cyl_poi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_cyl_nor_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_cyl_par_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_cyl_cyl_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_axi_cyl_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_edg_cyl_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_tan_tan_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_tan_poi_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_tan_par_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);
BRENFOLD_API void edit_tan_nor_dplane_feature(Vorn::FEATURE_RECORD* record, int* failure);

// Orthonormalises the matrix in place when it is not, then sets it on the
// datum plane entity held in the slot.
BRENFOLD_API void edit_datum_plane_matrix(tag_t* plane, double matrix[9]);

}  // extern "C"
