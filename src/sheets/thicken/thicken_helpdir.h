#pragma once
// Help direction upkeep of the thicken feature.

#include <vector>

#include "sheets/thicken/thicken_internal.h"

namespace Vorn {
class FACE_REFERENCE;
}

namespace thicken {

// The collector's face references, in order.
std::vector<Vorn::FACE_REFERENCE*> CollectorFaceRefs(tag_t collector);
// Mid point and normal of a face (reference or entity), part units.
bool FaceAxis(tag_t face, double origin[3], double direction[3]);
// The part help directions are made in: the record's, else the work part.
tag_t HelpPart(Vorn::FEATURE_RECORD* record);

}  // namespace thicken

extern "C" {
tag_t THICKEN_SHEET_find_helpdir_face(tag_t face, tag_t collector, Vorn::FEATURE_RECORD* record);
void THICKEN_SHEET__update_helpdir_data(Vorn::FEATURE_RECORD* record, Vorn::THICKEN_SHEET_feature_parms* parms);
void THICKEN_SHEET_set_helpdir(THICKEN_SHEET_s* request, Vorn::THICKEN_SHEET_feature_parms* parms);
int THICKEN_SHEET_fix_corruption(Vorn::FEATURE_RECORD* record);
}
