#pragma once
// The wall thickness at a face of a solid, as the midsurface by offset
// measures it.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_PARMS;
}

extern "C" {

// The distance (part units) from the face's middle along its inward normal
// to the first other face of the body, and that face. 0 with both set;
// 1 (thickness 0, face 0) when the middle or its normal cannot be had or the
// ray meets nothing.
int SFMIDSRF_get_thickness(int body, int face, double* thickness, int* opposite);

// The inputs of a midsurface by offset (EXTRACT_midsrf_parms, subclasses
// included): its seed face entity and the body entity of its solid; 0 for
// other parameters or an input that is gone.
tag_t SFMIDSRF_ask_seed_face(Vorn::FEATURE_PARMS* parms);
tag_t SFMIDSRF_ask_body_tag(Vorn::FEATURE_PARMS* parms);

}  // extern "C"
