#pragma once
// Seed faces of the face-based section surfaces: the face under the middle
// of the base curve moved to the front of the face list, the seed sheet made
// of the list, and sheets oriented against the seed face.

#include "brenfold_export.h"
#include "reckon/curve.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// 1 when the sheet's normal at the point opposes the first face's normal
// there (both at the points nearest to it), else 0 (also for a sheet
// without faces).
BRENFOLD_API int SECSRF_compare_nor_flip(const double point[3], int count, const int* faces, int sheet);

// Moves the seed face (the face under the curve's middle: by segmentation
// from version 62, else the nearest) to the front. Returns 0 when the list
// is unchanged, else the seed face's former index (segmentation) or 1
// (proximity).
BRENFOLD_API int SECSRF__redefine_seed_face(const OZ_CURVE_struct_s* curve, int count, int* faces, double tolerance,
                                            int version);

// As SECSRF__redefine_seed_face; mode 1 also sets each of the n flags to 0
// where the curve leaves the faces; modes 2 and 3 also make the seed sheet
// into *sheet (*status 0, else non-zero with *sheet 0). Mode 2 may be called
// without a curve.
BRENFOLD_API int SECSRF_redefine_seed_face_2(int mode, const OZ_CURVE_struct_s* curve, int count, int* faces,
                                             double tolerance, int version, int n_flags, int* flags, int* sheet,
                                             int* status);

// The law extension's help direction follows the seed face: 1 when its
// face was moved to the front of the list. The parameters here keep no
// direction references, so nothing moves and 0 comes back.
BRENFOLD_API int SECSRF__update_smart_dir(Vorn::FEATURE_RECORD* record, int count, int* faces);
// The first help direction's sense; 1 without one.
BRENFOLD_API int SECSRF__ask_smart_dir_sense(Vorn::FEATURE_RECORD* record);

}  // extern "C"
