#pragma once
// Whether the references of a datum axis still define an axis, and the axis
// they define. Points are in part units, directions unit vectors; every
// check sets its failure code to 0 first. Outputs written before a failure
// are not reset.

#include "brenfold_export.h"
#include "datums/datum_errors.h"
#include "foundry/om.h"

namespace Vorn {
class FEATURE_RECORD;
class FACE_REFERENCE;
class EDGE_REFERENCE;
}  // namespace Vorn

extern "C" {

// Edge reference (passed by its slot) of an edge axis: 670305 when it
// names no edge in its target, 670301 for a closed edge.
BRENFOLD_API void check_edg_daxis_validity(Vorn::EDGE_REFERENCE** edge_ref, int* failure);

// Axis direction of a feature by its type string, mapped by the feature's
// placement (identity for "BLOCK", "CYLINDER" and "CONE"): BLOCK the cross
// product of its two directions, SPHERE x, holes and pockets the reversed
// first direction, cylinders, cones, bosses, slots, pads and grooves the
// first direction; sweeps by the sweep library, instances by their master.
// *has_axis 0 for any other type (and for a null record); *failure the code
// of a failed direction query.
BRENFOLD_API void get_feature_axis(Vorn::FEATURE_RECORD* record, double axis[3], int* has_axis, int* failure);

// Axis of an axial face (cylinder, cone, sphere, torus, revolved surface):
// a point on it (part units) and its unit direction, which takes the sense
// of the owning feature's axis where the two are parallel within 1e-7.
// Codes: those of the face query; 670306 when the face is not axial.
// The face reference is passed by its slot. The three names are one operation.
BRENFOLD_API void check_cyl_daxis_validity(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3],
                                           int* failure);
BRENFOLD_API void get_axial_fref_data(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3],
                                      int* failure);
BRENFOLD_API void check_cyl_dplane_validity(Vorn::FACE_REFERENCE** face_ref, double point[3], double direction[3],
                                            int* failure);

// Point and direction of an on-curve datum axis: its curve frame at the
// percentage, the direction by frenet_type (1 T, 2 N, 3 B, 4 -T, 5 -N, 6 -B,
// 7 towards the line_face reference). Codes: those of the curve frame and of
// the direction to the reference; 670845 without on-curve parameters;
// 670843 for another frenet_type (point written, direction not).
BRENFOLD_API void DATUM_chk_frenet_daxis_valid(Vorn::FEATURE_RECORD* record, double point[3], double direction[3],
                                               int* failure);

}  // extern "C"
