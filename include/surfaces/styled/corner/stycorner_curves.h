#pragma once
// The styled corner's boundary curves: the two trim curves from the
// vertexes to the open vertexes, the bottom curve across the blend the
// bottom vertexes share, and the top curve between the open vertexes. Each
// is built as a guide (plane cut, line, bridge), pressed onto its face or
// body by a normal imprint and refitted through samples of the imprint with
// the end conditions of the corner's continuity settings. Imprints run
// under undo marks that are always undone: only evaluator curves remain in
// the record. Points and tolerances are in part units unless said.

#include "brenfold_export.h"
#include "surfaces/styled/corner/stycorner_data.h"

// Local codes of the curve steps (besides those of stycorner_data.h).
enum STYCORNER_curve_error_e {
  STYCORNER_LOCAL_face_not_at_vertex = -4,
  STYCORNER_LOCAL_plane = -5,
  STYCORNER_LOCAL_plane_imprint = -6,
  STYCORNER_LOCAL_trim_type = -7,
  STYCORNER_LOCAL_no_shared_blend = -10,
  STYCORNER_LOCAL_curve_imprint = -11,
  STYCORNER_LOCAL_iso_ends = -12,
  STYCORNER_LOCAL_soft_bridge = -16,
  STYCORNER_LOCAL_out_of_tolerance = -18,
  STYCORNER_LOCAL_no_samples = -19,
  STYCORNER_LOCAL_kernel_distance = -20,
  STYCORNER_LOCAL_bcurve = -21,
  STYCORNER_LOCAL_no_sample_normal = -22,
  STYCORNER_LOCAL_no_real_skew = -23,
};

// Codes of the update steps.
enum STYCORNER_update_error_e {
  STYCORNER_ERR_trim_0 = 10000,
  STYCORNER_ERR_trim_1 = 20000,
  STYCORNER_ERR_bottom = 30000,
};

extern "C" {

// The end continuities and bodies of the curve records from side_continuity.
BRENFOLD_API void STYCORNER_set_continuity(STYCORNER_data_t* data);
// Trim curve from the vertex to the open vertex by option->type; accept_first
// skips the knot refinement of the fits. 0; 1 when the open vertex has no
// face or the vertex no blend; -7 for an unknown type; the local codes.
BRENFOLD_API int STYCORNER_create_trimcurve(STYCORNER_OPEN_VRTX_s* ovrtx, const STYCORNER_VERTEX_s* vertex,
                                            const STYCORNER_TRIM_CURVE_OPTION_s* option, bool accept_first,
                                            int version, OZ_CURVE_struct_s** curve);
// Rebuilds one trim curve record into its curve (the old one freed first).
BRENFOLD_API int STYCORNER_update_trimcurve(STYCORNER_TRIMCURVE_s* trim, bool accept_first, int version);
// The bottom curve of the record (its ends, option and output).
BRENFOLD_API int STYCORNER_create_bottomcurve(STYCORNER_BOTTOMCURVE_s* bottom, bool accept_first, int version,
                                              STYCORNER_data_t* data);
// The top curve of the record: a point curve for open vertexes within 1e-6.
BRENFOLD_API int STYCORNER_create_topcurve(STYCORNER_TOPCURVE_s* top, STYCORNER_data_t* data, bool accept_first);
// Cuts the sheet body with the kernel plane and fits the cut nearest to
// point into *curve. 0, 1, -6, or a fit's code.
BRENFOLD_API int STYCORNER_plane_body_intsct(int body, int plane, const double point[3],
                                             const STYCORNER_TRIM_CURVE_OPTION_s* option, int face_degree,
                                             bool accept_first, int version, OZ_CURVE_struct_s** curve);
// Kernel plane through point (kernel units) with the normal. 0, -5.
BRENFOLD_API int STYCORNER_CreatePlaneVX(const double point[3], const double normal[3], int* plane);
// Soft bridge between two records of position and first derivative (six
// doubles each) with the end senses, shaped by the template; 0 or -16.
BRENFOLD_API int STYCORNER_brdge_by_template(const double* start, const double* end, int start_sense, int end_sense,
                                             const OZ_CURVE_struct_s* template_curve, OZ_CURVE_struct_s** curve);
// Largest degree of the face surface (4 when unknown); face a kernel tag.
BRENFOLD_API int STYCORNER_face_surface_degree(int face);
// The face of the body nearest to point (within half the modelling distance
// tolerance): 0 with *face its kernel tag (0 when none); -20.
BRENFOLD_API int STYCORNER_find_nearest_face(int body, const double point[3], int* face);
// Rebuilds the flagged or missing trim and bottom curves: 0, 10000, 20000, 30000.
BRENFOLD_API int STYCORNER_update_boundary_curves(STYCORNER_data_t* data);
// Rebuilds the top curve when flagged or missing and checks the vertexes:
// 0, -1 for two vertexes within 1e-6, or the top curve's code.
BRENFOLD_API int STYCORNER_update_top_curve(STYCORNER_data_t* data);

// Interior curve index (0 or 1) of the record, its option, ends, end faces
// and reference (option.template_curve) set, into *slot: 0, 1, -12, -16,
// -19, -21, -23 or a fit's code.
BRENFOLD_API int STYCORNER_build_iso_curve(STYCORNER_data_t* data, int index, OZ_CURVE_struct_s** slot);

}  // extern "C"
