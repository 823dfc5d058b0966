#pragma once
// A component's shape as the numbers a user edits, and back: attachment
// edge ends, side lengths, side slants (degrees) and fold angle. Part units.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// The planar component's labels, geometry and boundary (kind 0 a strip of
// the geometry's uv box; 1 unequal sides; 2 slanted sides, with the corner
// polygon in the plane's frame). 0; 1 for a null cd, an index below 1 or
// after a reported failure.
BRENFOLD_API int FIT_DEV_extract_boundary_of_cd_planar_comp(const FIT_DEV_composite_developable_s* cd, int index,
                                                            int* att_edge_label, int* parent_index,
                                                            LSFIT_simple_developable_geom_s* geom,
                                                            FIT_DEV_boundary_of_cd_planar_comp_s* boundary);
// The plane geometry and boundary of a planar component on the parent's
// edge from the user's numbers: ends that do not match the edge are
// replaced by its ends, reversed ones swap the sides' numbers; slants are
// clamped to 90 degrees less the angle tolerance. 0; 1 bad arguments or
// after a reported failure.
BRENFOLD_API int FIT_DEV_ask_planar_comp_geom_from_user_input(const FIT_DEV_composite_developable_s* cd,
                                                              int parent_index, int att_edge_label,
                                                              Vorn::Math::Point3 ends[2], double lengths[2],
                                                              double angles[2], double fold,
                                                              LSFIT_simple_developable_geom_s* geom,
                                                              FIT_DEV_boundary_of_cd_planar_comp_s* boundary);
// A cylindrical or conical component's attachment ends, type, radii,
// angular length (degrees), fold angle, convexity and labels.
BRENFOLD_API int FIT_DEV_extract_data_of_cylinder_or_cone_comp(const FIT_DEV_composite_developable_s* cd, int index,
                                                               Vorn::Math::Point3 ends[2], int* type,
                                                               double radii[2], double* length, double* fold,
                                                               int* convexity, int* att_edge_label,
                                                               int* parent_index);

}  // extern "C"
