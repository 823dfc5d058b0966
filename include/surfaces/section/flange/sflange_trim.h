#pragma once
// The bodies of the flange's base faces trimmed along its base edge. Part
// units; kernel tags.

#include "brenfold_export.h"
#include "reckon/curve.h"

extern "C" {

// Codes of the base-face trim.
enum {
  SFLANGE_TRIM_short_curve = 1,  // an end of the trim curve reaches no face edge
  SFLANGE_TRIM_failed = 2,       // a body's trim failed
};
// Codes of one body's trim.
enum {
  SFLANGE_TRIM_no_geometry = 1,  // no kernel curve of the trim curve, or an edge without curve
  SFLANGE_TRIM_no_face = 2,      // no face to keep beside the new edges
  SFLANGE_TRIM_refused = 3,      // the trim failed or raised
};

// The bodies of the faces (in order of first appearance; with copy set,
// kernel copies of them) trimmed along the trim curve, each keeping the side
// away from the reference curve. With extend set, a curve whose ends do not
// reach face edges is lengthened along its end tangents (up to five times);
// an end beyond the faces counts as reached, the imprint being clipped to
// them. Returns 0 with *bodies a new SM_ array of *n (the caller's), or 1 or
// 2 with nothing changed (copies deleted) and *bodies null.
BRENFOLD_API int SFLANGE_trim_base_faces(const int* faces, int count, const OZ_CURVE_struct_s* trim,
                                         const OZ_CURVE_struct_s* reference, int copy, int extend,
                                         const double* tolerance, int** bodies, int* n);
// The body imprinted along its normals with the trim curve and trimmed along
// the new edges, keeping the face beside the first of them that lies away
// from the reference curve. 0 also when the imprint makes no edge (the body
// as it was); else a SFLANGE_TRIM_ code of one body, the body as it was. A
// trim refused for gaps shows the gap ends as temporary display.
BRENFOLD_API int SFLANGE_trim_body_by_curve(int body, const OZ_CURVE_struct_s* trim,
                                            const OZ_CURVE_struct_s* reference, double tolerance);

}  // extern "C"
