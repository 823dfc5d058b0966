#pragma once
// The tube between two rails: a surface whose sections are circles about
// the first rail's point, started towards the second rail's point.

#include "brenfold_export.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// The section error of a tube: a section whose rail points do not number
// two, lie closer than 1e-9 or along the spine, or whose circle cannot be
// made.
enum STYBLD_tube_error_e { STYBLD_ERR_tube = 1395144 };

// options: [0] the radius mode (0 the chord between the rails' points, 1
// radius, 2 the run-time law options[3] at the section's spine parameter),
// [1] the circle's turning option, [2] and [4] the section surface maker's
// loft method and version. Without a spine, rail 1 over its whole range is
// the spine. tolerances {distance, angle}. *error: 0, the section surface
// maker's status (6: the surface misses the tolerance and is returned),
// STYBLD_ERR_tube for a section, or 2 for a missing rail, options or
// tolerances, or a mode out of range. The surface (ev4350) is null unless
// *error is 0 or 6.
BRENFOLD_API BSURF_DATA* BSRF_tube_by_2_cvs(const OZ_CURVE_struct_s* rail1, const OZ_CURVE_struct_s* rail2,
                                            const OZ_CURVE_struct_s* spine, const int options[5], double radius,
                                            const double tolerances[2], int* error);
}
