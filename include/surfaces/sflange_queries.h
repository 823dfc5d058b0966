#pragma once
// Point queries of the flange against lists of faces.

#include "brenfold_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// The face of the n kernel faces nearest to point (part units), taken in
// order: the first strictly nearer one is kept, and the search stops at a
// face within tolerance (part units) of the point. *index receives its
// position (-1 when none), closest the nearest point (part units) and normal
// the unit normal there, oriented as the face. Returns 0, or 1 when no face
// gives a point (a face the kernel refuses gives none).
BRENFOLD_API int SFLANGE_find_closest_point(const double point[3], int n, const int* faces, double tolerance,
                                            int* index, double closest[3], double normal[3]);

#ifdef __cplusplus
}
#endif
