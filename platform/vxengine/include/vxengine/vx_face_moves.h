#pragma once
// Faces whose surface moves while their loops stay: a face turned into
// B-spline geometry, and a face rebuilt on a new B-surface with the loops
// it had in the same parameters. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// A one-face sheet of the face with its surface and its edges' parameter
// curves turned into B-splines together (*sheet), a copy of that B-surface
// (*bsurf, the caller's) and the parameter box of the sheet's face. The
// face's loops, trimmed or not, keep their place in these parameters.
// Failures: VX_ERROR_wrong_class for a tag that is no face,
// VX_ERROR_general_failure when the conversion fails.
int VX_FACE_make_bspline_sheet(int face, int* sheet, int* bsurf, VX_UVBOX_s* uvbox);

// A new one-face sheet on the B-surface bounded by the loops of the sheet's
// face taken in the same parameters: every edge rebuilt on the new surface
// from its parameter curve. The sheet given stays. Failures:
// VX_ERROR_wrong_class for a sheet without exactly one face or a surface
// that is no B-surface, VX_ERROR_general_failure when the face cannot be
// rebuilt.
int VX_SHEET_rebuild_on_bsurf(int sheet, int bsurf, int* new_sheet);

}  // extern "C"
