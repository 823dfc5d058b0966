#pragma once
// Attachment edges of composite developables: reference rulings (a point in
// the middle of the edge, the direction along it: the edge's own on a plane,
// the surface's rulings on a cylinder or cone; the edge's ends ordered along
// it), orientation flags, attachment data and the defining data of new
// cylinders and cones. Part units; tolerances the cd's tols.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// The face evaluated at a point of an attachment edge and the unit
// direction on it, across the edge, leading away from the face.
typedef struct FIT_DEV_att_data_s {
  double uv[2];
  double foot[3];
  double normal[3];  // oriented with the face
  double du[3];      // unit
  double away[3];    // unit
  double dv[3];      // unit
  bool orientation;
  bool over;
  double analysis[2];
} FIT_DEV_att_data_s;

// 0; 1 when the face is no simple developable or after a failure.
BRENFOLD_API int FIT_DEV_ask_ref_ruling_of_attachment_edge(tag_t face, bool ref_ruling_orientation, tag_t edge,
                                                           Vorn::Math::Point3* point, Vorn::Math::Vector3* direction,
                                                           Vorn::Math::Point3 ends[2]);
// Whether the face's rulings at the point agree with the direction (true
// for a plane).
BRENFOLD_API int FIT_DEV_ask_orientation_flag_of_ref_ruling(tag_t face, const Vorn::Math::Point3* point,
                                                            const Vorn::Math::Vector3* direction, bool* flag);
BRENFOLD_API int FIT_DEV_ask_ref_ruling_orientation_for_comp(bool parent_orientation, tag_t parent, tag_t edge,
                                                             tag_t comp, bool* flag);
// True unless a unit direction is given.
BRENFOLD_API int FIT_DEV_ask_ref_ruling_orientation_for_anchor(const Vorn::Math::Point3* point,
                                                               const Vorn::Math::Vector3* direction, tag_t face,
                                                               bool* flag);
// The only face of the edge; 0 otherwise.
BRENFOLD_API tag_t FIT_DEV_ask_att_face(tag_t edge);

// Module-private.
// The attachment data at the point: across the edge into the neighbouring
// face of the sheet when given, else out of the face over its boundary.
BRENFOLD_API int FIT_DEV__ask_att_data(const double* tolerances, const double point[3], tag_t sheet, tag_t edge,
                                       tag_t face, FIT_DEV_att_data_s* data);
// A new cylinder of the radius on the edge (ends ordered along the reference
// direction), bent by the fold angle (degrees) from the parent, on the side
// the convexity sign says. 0, or 1 after a failure (orientation false).
BRENFOLD_API int FIT_DEV__compute_defining_data_of_new_cylinder(
    const double* tolerances, tag_t edge, tag_t parent, int convexity, const double reference[3], double fold,
    const Vorn::Math::Point3 ends[2], double radius, bool* orientation, Vorn::Math::Point3 axis_ends[2],
    double* axis_length, Vorn::Math::Point3* axis_point, Vorn::Math::Vector3* axis, Vorn::Math::Vector3* radial,
    Vorn::Math::Vector3* away, bool* flag);
// A new cone of the radii at the edge's ends; semi-angle in degrees. Radii
// equal within the distance tolerance, differing by more than the edge's
// length, or giving a right semi-angle are refused (1).
BRENFOLD_API int FIT_DEV__compute_defining_data_of_new_cone(
    const double* tolerances, tag_t edge, tag_t parent, int convexity, const double reference[3], double fold,
    const Vorn::Math::Point3 ends[2], const double radii[2], double sweep, bool* orientation, double* semi_angle,
    Vorn::Math::Point3 axis_ends[2], double* axial_length, Vorn::Math::Point3* axis_point, Vorn::Math::Vector3* axis,
    Vorn::Math::Vector3* radial, Vorn::Math::Vector3* away, bool* flag);

}  // extern "C"
