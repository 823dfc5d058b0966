#pragma once
// The styled blend's geometry: the center curve where the walls meet and
// its extension, the tubes and the tangent-holding curves they cut from the
// walls, the blend B-surface and its deviation from the walls, the depth
// curve, the adjacent blends read before an update, and one full update.
//
// Curve records and surfaces made here are owned by the working record
// (freed by STYBLD__clean_data).

#include <cstdint>

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/styled/blend/stybld_data.h"

enum STYBLD_surface_error_e {
  STYBLD_ERR_surface = 1395144,          // the blend surface (or a tube pair) not made
  STYBLD_ERR_no_kernel_surface = 1395145, // kernel sheet or surface not made
  STYBLD_ERR_min_radius = 1395155,
  STYBLD_ERR_adjacent_not_read = 1395162,
  STYBLD_ERR_adjacent_trim = 1395167,
};

// Deviation warnings of the blend face against its walls.
enum STYBLD_deviation_warning_e {
  STYBLD_WARN_refit = 672029,
  STYBLD_WARN_curvature = 672033,
  STYBLD_WARN_distance = 672055,
  STYBLD_WARN_angle = 672056,
};

namespace Vorn::Stybld {
// A degree-1 B-curve through points[0..2] and points[3..5].
BRENFOLD_API BCURVE_DATA* CreateLineBCurve(const double points[6]);
// The same wrapped as a curve record (evcrvf).
BRENFOLD_API OZ_CURVE_struct_s* CreateLineCurve(const double points[6]);
}  // namespace Vorn::Stybld

extern "C" {

// One update: *body the new sheet (trim options 1 to 3) or, attached (0),
// the kernel body of the feature's first body reference; 0 otherwise. On
// failure the part is rolled back.
BRENFOLD_API int STYBLD__update_body(STYBLD_data_s* data, int* body);
BRENFOLD_API int STYBLD__create_center_curve(STYBLD_data_s* data);
BRENFOLD_API int STYBLD__extend_center_curve(STYBLD_data_s* data);
BRENFOLD_API int STYBLD__create_tube(STYBLD_data_s* data, int wall);
BRENFOLD_API int STYBLD_create_profile_tube(STYBLD_data_s* data);
BRENFOLD_API int STYBLD__create_tangent_crv(STYBLD_data_s* data, int wall);
// Orders the curves by their lower limit along the spine (the smallest first);
// returns the index of the first, -1 when none can be placed.
BRENFOLD_API int STYBLD__sort_bc_by_spine(int count, BCURVE_DATA** bcurves, OZ_CURVE_struct_s** curves,
                                          const OZ_CURVE_struct_s* spine, int* error);
BRENFOLD_API OZ_CURVE_struct_s* STYBLD__align_tangent_crv(STYBLD_data_s* data, const OZ_CURVE_struct_s* spine,
                                                          const OZ_CURVE_struct_s* tangent, BCURVE_DATA* bcurve,
                                                          const double tolerances[2]);
BRENFOLD_API int STYBLD__create_bsurf(STYBLD_data_s* data);
// 1 when nothing was needed or the surface was built, else 0.
BRENFOLD_API int STYBLD_create_dynamic_law_curve(STYBLD_data_s* data);
// 0 or the first deviation warning found along the walls.
BRENFOLD_API int STYBLD_blend_face_check_deviations(STYBLD_data_s* data, int samples);
BRENFOLD_API int STYBLD_retrieve_adjacent_blends(STYBLD_data_s* data);
BRENFOLD_API int STYBLD__update_body_geometry(STYBLD_data_s* adjacent, uint32_t face, int edge, uint32_t* face_eid,
                                              SURF** surface, OZ_CURVE_struct_s** boundary, double* length,
                                              int* edge_at_start);
// The curve through the deepest points of the blend's sections: 0 or -2;
// with tag a curve entity too.
BRENFOLD_API int STYBLD_make_depth_curve(STYBLD_data_s* data, OZ_CURVE_struct_s** out, uint32_t* tag);
// Moves *t into the B-curve's knot domain.
BRENFOLD_API void STYBLD__clamp_to_bcurve_domain(const BCURVE_DATA* bcurve, double* t);

}  // extern "C"
