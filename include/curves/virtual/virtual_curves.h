#pragma once
// Virtual curves: associative curves of faces that have a natural curve but
// no edge for it: the axis of a face of revolution, the centre line of a
// blend face, and the line where a blend's walls meet. One curve per face
// of the feature's face collector that is of the right kind, each tied to
// its face by a tracking label.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}  // namespace Vorn

enum VirtualCurve_error_e {
  VirtualCurve_ERR_no_faces = 671361,          // the face collector holds no face
  VirtualCurve_ERR_create_feature = 4010002,   // "Cannot create virtual curve feature"
  VirtualCurve_ERR_create_curve = 4010003,     // "Cannot create virtual curve"
  VirtualCurve_ERR_some_failed = 4010004,      // "Could not extract all virtual curves. Do you want to continue?"
  VirtualCurve_ERR_bad_face = 4010005,         // "Invalid face type for virtual curve"
};

extern "C" {

// The record's parameters are virtual curve parameters (of any kind).
BRENFOLD_API bool VirtualCurve_is_curve_frec(Vorn::FEATURE_RECORD* record);
// The curves of the record's labels in label order (0 for a label without
// a curve); a new SM_ array the caller frees; 0 and null without a table.
BRENFOLD_API void VirtualCurve_ask_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
// Removes the parameters: every curve stays as a plain curve of the part,
// without smart parameters or link record, and the labels go.
BRENFOLD_API int VirtualCurve_remove_parms(Vorn::FEATURE_RECORD* record);
// The virtual curve feature that refers to the object and lies in its
// part, the first in feature order; null when none.
BRENFOLD_API Vorn::FEATURE_RECORD* VirtualCurve_ask_frec_of_eid(tag_t object);

// A new virtual curve feature of the class (the class identifier of
// VirtualRotationAxisParms, VirtualBlendCenterlineParms or
// VirtualBlendIntersectionParms) on the face collector, made and updated in
// the work part inside an undo mark: any failure rolls the part back and
// answers its code (*record null). Faces that give no curve are passed
// over (4010004 becomes 0). Codes: 0; VirtualCurve_ERR_*; 690000 for a
// class of no virtual curve or a tag that is no face collector.
BRENFOLD_API int VirtualCurve_create_frec(int class_id, tag_t face_collector, Vorn::FEATURE_RECORD** record);
}
