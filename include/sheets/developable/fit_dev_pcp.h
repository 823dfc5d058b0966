#pragma once
// A formed sheet as a plane-cone-plane composite developable, and radius
// edits of a curved anchor keeping one of its rulings.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// The cone fitted to the sheet (or its cylinder or plane fallback) as the
// anchor, with a tangent plane appended at the ruling edge -1 and -2 for
// each straight leg of the middle cross-section longer than 400 distance
// tolerances. tols {distance (part units), angle (degrees), second
// distance, margin}. 0 and the new cd; 1 after a reported failure.
BRENFOLD_API int FIT_DEV_fit_plane_cone_plane_to_sheet(const double tols[4], tag_t sheet,
                                                       FIT_DEV_composite_developable_s** cd);
// Kernel form, tolerances {distance, angle (radians)}: the new radius at
// the upper end (selector 1), the lower end (0) or both (any other), keeping
// the ruling at u fraction uf. The keep-ruling edit's status; 0 for a plane;
// 1 null input; 2 after a reported failure.
BRENFOLD_API int FIT_DEV_edit_radius_of_anchor_comp(const double tols[2], double uf, double selector, double radius,
                                                    bool make_sheet, const LSFIT_simple_developable_geom_s* in,
                                                    int unused, LSFIT_simple_developable_geom_s* out, tag_t* sheet);
// A cylinder tilted into a cone by the angle (radians) about its middle
// ruling. 0 (output untouched) for anything but a cylinder; 1 null; 2.
BRENFOLD_API int FIT_DEV_perturb_cylinder_to_cone_keep_ruling(const double tols[2], double angle,
                                                              const LSFIT_simple_developable_geom_s* in,
                                                              LSFIT_simple_developable_geom_s* out);

}  // extern "C"
