#pragma once
// Path datums: the codes of the path evaluators and the C helpers that the
// path-point features use for their references.

#include "brenfold_export.h"
#include "featurebase/references.h"
#include "foundry/types.h"
#include "numerics/types.h"

enum PDATUM_error_e {
  PDATUM_ERR_empty_path = 674105,       // "the path section is empty"
  PDATUM_ERR_no_path = 674778,          // no path section
  PDATUM_ERR_path_no_curves = 674779,   // the path has no output curve
  PDATUM_ERR_path_loops = 674780,       // the path is not one loop
  PDATUM_ERR_path_not_smooth = 674781,  // the path is not tangent-continuous (or its check failed)
  PDATUM_ERR_ribbon_gap = 3680006,      // "AI tangent/normal ribbon has large G0 discontinuity"
  PDATUM_ERR_unsupported = 3681006,     // "unsupported type" and the other texts of the evaluators
};

extern "C" {

// The plane at the middle of the placement face: 0, or the code of the face
// query (the plane untouched).
BRENFOLD_API int PDATUM_ask_plane_data_from_placement_face(tag_t face, PLN3_s* plane);
// The entity's edge (face) reference: its own when it has one, else one by
// the label (found for a pattern's features, otherwise made) bound to it.
BRENFOLD_API Vorn::EDGE_REFERENCE* PDATUM_create_eref(tag_t entity, EREF_edge_label_s_t* label);
BRENFOLD_API Vorn::FACE_REFERENCE* PDATUM_create_fref(tag_t entity, FREF_face_label_s_t* label);

}  // extern "C"
