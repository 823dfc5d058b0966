#pragma once
// The convex hull of a sample in the xy plane and its gulfs: hull edges
// that skip slots and under which the sample sinks deeper than a depth; the
// longest extreme part between two gulfs. Arrays handed out are the
// caller's (SM_free); gulfs are (start, end) slot pairs.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Hull slots (thinned by 0.0254 mm) and, with want_gulfs 1, the gulfs
// deeper in space than depth; a gulf array only with a gulf in it.
// Failures are passed on ("HULL2D_find_hull failed." without code).
BRENFOLD_API void OPTCRV_curvsamp_convex_hull_and_gulfs_xy(curvsamp_s* sample, double depth, int want_gulfs,
                                                           int* n_hull, int** hull, int* n_gulfs, int** gulfs);
// The same thinned by tols[0] and closed by tols, the hull ordered (closed:
// ascending slots, open: from its first extreme slot), gulfs by the deep
// gulf test. Returns 0, or 1 after a caught failure (outputs 0 and null).
BRENFOLD_API int OPTCRV_curvsamp_convex_hull_and_gulfs_xy_2(const double* tols, curvsamp_s* sample, double depth,
                                                            int want_gulfs, int* n_hull, int** hull, int* n_gulfs,
                                                            int** gulfs);
// Whether the part sinks under its chord deeper than depth (and 1 % of the
// chord), or deeper than 1 % of size, the xy box diagonal (computed when
// *size is 0). *failed 1 when the measures failed.
BRENFOLD_API bool OPTCRV_ask_is_gulf_deep(double depth, curvsamp_s* sample, int i1, int i2, double* size, double* dev,
                                          int* failed);
// The xy deviation of the part from its chord, its slot and foot, the chord
// length and their ratio. Returns 0, or 1 after a caught failure ("The
// discretized closed curve is missing.", "The gulf limit indices are
// invalid.").
BRENFOLD_API int OPTCRV_ask_gulf_measures(curvsamp_s* sample, int i1, int i2, int* slot, Vorn::Math::Point3* foot,
                                          double* dev, double* chord, double* ratio);
// The longest part between two gulfs by chord length (computed first when
// *n_gulfs < 1; the caller owns them; a closed sample's list may be rotated).
// (0, last) without gulfs; (-1, -1) when the closing point lies inside a
// middle gulf.
BRENFOLD_API void OPTCRV_curvsamp_longest_extreme_part(curvsamp_s* sample, double depth, int* n_gulfs, int** gulfs,
                                                       int part[2]);

}  // extern "C"
