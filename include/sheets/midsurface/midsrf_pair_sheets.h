#pragma once
// Analytic mid sheets of plane, cylinder and cone pairs, bounded generously
// (the midsurface trims them later). Points and lengths are kernel lengths,
// angles radians.

#include "brenfold_export.h"
#include "vxengine/vx_rectangle_nabox.h"

extern "C" {

// The rectangle through the middle of two planes (n2 is turned to agree with
// n1, in place), centred between them at the pair box's centre, sized from
// the faces' non-aligned box or the box diagonal.
BRENFOLD_API bool FACEPAIR_make_planar_planar_midsheet(const double p1[3], double n1[3], const double p2[3],
                                                       double n2[3], int body, int* sheet, const double centre[3],
                                                       double size, const VX_NABOX_sf_s* nabox);
// The cylinder of mean radius on the common axis (p1, d1), over the faces'
// parameter ranges widened along the axis.
BRENFOLD_API bool FACEPAIR_make_cylinder_cylinder_midsheet(const double p1[3], const double d1[3],
                                                           const double p2[3], const double d2[3], double r1,
                                                           double r2, int face1, int face2, int* sheet);
// The cone between two cones: their mean when the axes agree, else the cone
// through the middle of the two.
BRENFOLD_API bool FACEPAIR_make_cone_cone_midsheet(bool mean_cone, const double p1[3], const double d1[3],
                                                   const double p2[3], const double d2[3], double r1, double r2,
                                                   double a1, double a2, int face1, int face2, int* sheet);

}  // extern "C"
