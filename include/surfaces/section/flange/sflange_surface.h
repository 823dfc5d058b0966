#pragma once
// The silhouette flange's B-surface from a filled working record: the
// radius surface (arcs alone) and its centre, base-side and flange-side
// curves, the tube and its isoclines for reference directions 2 and 3, the
// full sections swept along the spine, and the frame of a section. Part
// units.

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "surfaces/section/flange/sflange_data.h"

extern "C" {

// The flange B-surface (ev4350), or null. *error 0, a flange code, or the
// section-surface maker's status turned into one. Output type 1 computes
// the radius curves (and the isoclines) and answers null with 0. A surface
// made with an error is freed: null comes back with the code.
BRENFOLD_API BSURF_DATA* SFLANGE_update_flange(SFLANGE_data_t* data, int* error);
// The tube of the radius about the centre curve through the flange-side
// curve (ev4350; a copy stays in tube_surface), or null with *error.
BRENFOLD_API BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* data, int* error);
// The frame of the section at spine fraction x in [0, 1]: origin the arc's
// centre, axes (three rows) across the flange, towards the flange side and
// along the spine. Returns 0, 1 without the radius curves, or the frame's
// failure.
BRENFOLD_API int SFLANGE_eval_local_csys(SFLANGE_data_t* data, double x, double origin[3], double axes[9]);

// The spine (spine_curve when set, *owned 0; else a new record the caller
// owns, *owned 1), or null with *error (1 when nothing gives a spine).
BRENFOLD_API OZ_CURVE_struct_s* SFLANGE_ask_spine(SFLANGE_data_t* data, int* owned, int* error);
// 1 when the first control curve lies on the base sheet (three of its
// points on the faces before one lies over them).
BRENFOLD_API int SFLANGE_curve_on_base_sheet(SFLANGE_data_t* data, int* error);
// The radius section surface (ev4350): fills start_curve (arc centres),
// apex_curve (base side), end_curve (flange side) and flange_direction; the
// control curves grown (extend set) until the base side ends on face edges.
// Null with *error on failure (the surface freed).
BRENFOLD_API BSURF_DATA* SFLANGE_build_radius_surface(SFLANGE_data_t* data, int* error);
// The flange start on the tube: its isocline at the flange angle to the
// reference vector, joined into ref_end_curve. Returns 0, 1 (no sheet of the
// tube) or SFLANGE_ERR_section_side.
BRENFOLD_API int SFLANGE_imprint_isocline(SFLANGE_data_t* data, const BSURF_DATA* tube);
// The point the isocline's edges are joined from: the arc's centre at the
// start moved by its radius across the spine, to the section side.
BRENFOLD_API void SFLANGE_isocline_ref_point(const SFLANGE_data_t* data, double point[3]);
// SFLANGE_ERR_section_side when ref_end_curve lies on the wrong side of the
// radius or off the control curve's normal planes at its ends by more than
// twice the tolerance; else 0.
BRENFOLD_API int SFLANGE_check_isocline_side(const SFLANGE_data_t* data, double tolerance);
// Grows control curve 0 by four radii at the start (at_start) or the end,
// and control curve 1 up to the plane through the new end normal to curve
// 0's end tangent. The second extension's code.
BRENFOLD_API int SFLANGE_extend_control_curves(SFLANGE_data_t* data, int at_start);

}  // extern "C"
