#pragma once
// The faces that lie opposite each other across the walls of a solid: the
// search for the faces opposite a selection and the mean distance between
// two face sets. Faces are kernel tags; thicknesses are kernel lengths.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
namespace OM {
class Set;
}
}  // namespace Vorn

extern "C" {

// The faces opposite the given faces (and those of them opposite each other)
// within the maximum thickness (kernel lengths), ignoring the faces of the
// set: *faces a new array the caller frees, *thickness the mean distance.
BRENFOLD_API void MIDSRF_find_opposite_faces(int n, const int* given, int unused, double max_thickness,
                                             Vorn::OM::Set* ignored, int* count, int** faces, double* thickness);
// Mean distance of the rays from the first faces that meet the second set
// within 0.5 (kernel lengths); 0 when none does.
BRENFOLD_API void MIDSRF_measure_face_set_distance(int count1, const int* faces1, int count2, const int* faces2,
                                                   double* mean);
// Pairs the faces of the midsurface's solid (the set's faces ignored) and
// adds one automatic face pair per pair found. Mode 1: the value is every
// face's thickness limit (a kernel length); other modes: a size-to-thickness
// ratio, the limit 1.1 x size / value (mode 2 also carries a running
// thickness estimate). simple_face above 0 marks the new pairs simple.
BRENFOLD_API void MIDSRF_auto_new(Vorn::FEATURE_RECORD* midsurface, int simple_face, int mode, double value,
                                  Vorn::OM::Set* ignored);
// 0 when the key is one of entries 0 to last (both included), else 1.
BRENFOLD_API int midsrf_key_not_in_array(const int* array, int key, int last);

}  // extern "C"
