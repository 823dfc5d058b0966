#pragma once
// The styled corner's entry points: the boundary curves for the feature's
// dialog, the whole update with interior curves and the corner B-surface,
// the trimming of the input blends and walls with the side to keep, and
// the sewing of the resulting sheets with the preview sew list.

#include <cstdint>

#include "brenfold_export.h"
#include "surfaces/styled/corner/stycorner_data.h"

// Codes of the update and sewing.
enum STYCORNER_surface_error_e {
  STYCORNER_ERR_top = 40000,         // top curve, or two vertexes together
  STYCORNER_ERR_iso_0 = 50000,
  STYCORNER_ERR_iso_1 = 60000,
  STYCORNER_ERR_surface = 70000,
  STYCORNER_ERR_surface_26 = 71000,
  STYCORNER_ERR_surface_27 = 72000,
  STYCORNER_ERR_sew = 670458,
  STYCORNER_ERR_no_rebuild = 670961,
};

extern "C" {

// Vertexes (when recalc_vertexes is set) and boundary curves: 0, the vertex
// and boundary codes, 40000.
BRENFOLD_API int STYCORNER_get_trim_inputs(STYCORNER_data_t* data);
// Boundary and interior curves and the corner surface: 0 or an update code.
BRENFOLD_API int STYCORNER_update_geometry(STYCORNER_data_t* data);
BRENFOLD_API int STYCORNER_final_calculation(STYCORNER_data_t* data);
// Interior curves on the preliminary surface: the surface's result, -12,
// 50000, 60000.
BRENFOLD_API int STYCORNER_update_iso_curves(STYCORNER_data_t* data);
// The corner surface into corner_surface: 0, 70000, or the constructor's code.
BRENFOLD_API int STYCORNER_create_styled_surf(STYCORNER_data_t* data);
// As STYCORNER_create_styled_surf for a rebuild request: 670961 without
// rebuild options or for a three-sided corner.
BRENFOLD_API int STYCORNER_create_styled_surf_rb(STYCORNER_data_t* data);
// The kernel curve of an evaluator curve: the one a kernel-curve record
// (type 10) holds, which stays the record's; otherwise a new one made through
// a curve entity, which is logged for deletion at the end of the update.
// 0, or 1 (*kernel_curve 0) on failure.
BRENFOLD_API int STYCORNER_create_kv_curve(const OZ_CURVE_struct_s* curve, int* kernel_curve);

// Cuts the blend face's sheet body along the trim curve and keeps the side
// of the face nearest the keep point: 0 with the trimmed body's entity, 1.
BRENFOLD_API int STYCORNER__trim_input_blend_face_with_trimcurve(unsigned face, int face_tag,
                                                                 OZ_CURVE_struct_s* trim_curve,
                                                                 double* keep_region_pt, unsigned* trimmed_body,
                                                                 int* kept_face);
// The body's face nearest the point (within half the modelling distance
// tolerance); status 0, -1 (no faces), -20 (no distance).
BRENFOLD_API bool STYCORNER__get_face_from_body_and_point(int sheet_body_tag, double* point_coords, int* face,
                                                          int* status);
// A point on input blend index beyond its moved open vertex.
BRENFOLD_API bool STYCORNER__find_trimpoint(STYCORNER_data_t* data, int index, double* point);
// A point on the blend face beside the trim curve, off the corner surface.
BRENFOLD_API bool STYCORNER_find_region_preference_point_on_face(unsigned face, OZ_CURVE_struct_s* trim_curve,
                                                                 BSURF_DATA* corner_surface, double tolerance,
                                                                 double* keep_region_pt);
// Trim curve 0, the top curve (when longer than dist_tol) and trim curve 1
// pressed onto the bodies of their open vertexes' faces (or the two given
// bodies) and joined into *curve: 0, 1, -11.
BRENFOLD_API int STYCORNER_base_wall_trim_curve(STYCORNER_data_t* data, bool given, int* bodies,
                                                OZ_CURVE_struct_s** curve);
// A point on the wall body on the far side of the trim curve's imprint
// from the face; the imprint stays on success.
BRENFOLD_API bool STYCORNER_find_wall_keep_region_point(int body, int face, OZ_CURVE_struct_s* trim_curve,
                                                        OZ_CURVE_struct_s*, double tolerance, double, int version,
                                                        double* p, double* q, double* keep_point);
// Distinct bodies (arrays SM_alloc'd, the caller's).
BRENFOLD_API int STYCORNER_find_unique_body_from_faces(int count, int* faces, int* count_out, int** bodies);
BRENFOLD_API int STYCORNER_find_unique_bodies(int count, int* tags, int* count_out, int** unique);
BRENFOLD_API void STYCORNER_find_unique_face_bodies(int count, unsigned* faces, int* count_out, unsigned** bodies);
// Sews the bodies (copies of them with copy set, listed for the preview) into
// one: 0 with *sewn a new one-element array, or 670458.
BRENFOLD_API int STYCORNER_sew_bodies(int count, int* bodies, bool copy, int** sewn, STYCORNER_data_t* data);
BRENFOLD_API int STYCORNER_sew_faces(int count, int* faces, bool copy, int** sewn, STYCORNER_data_t* data);

// The preview sew list: bodies sewn for a preview, deleted together.
BRENFOLD_API void add_preview_sew_body(int body);
BRENFOLD_API void remove_a_sew_body(int body);
BRENFOLD_API void delete_preview_sew_bodies(void);

}  // extern "C"
