#pragma once
// Exact combined projection of two planar curves.

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The curve seen as the first curve along rows[6..8] (d1) and as the second
// along rows[3..5] (d2), rows[0..2] being d2 x d1 (three unit rows): the cut
// of the first curve's extrusion along d1 with the second's along d2, over
// the extent along d2 x d1 that both curves cover (option 1), as one curve
// (mode 1): the pieces the cut comes in are joined end to end, a piece met
// twice once. tolerance is the cut's and the join's (the curves' units;
// 1e-6 when not positive). Returns the data (ev0952), or null for a bad
// argument, another option or mode, views that do not meet, a cut of
// several separate curves, or a cut the geometry library refuses.
BCURVE_DATA* bc_exact_cproj(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, const double rows[9],
                            int option, double tolerance, int mode);

#ifdef __cplusplus
}
#endif
