#pragma once
// Datum planes through a line at an angle to a planar face. The line is an
// edge (or datum axis) or the axis of an axial face; at angle 0 the plane
// contains the line and is parallel to the face. Origins in part units,
// frames nine doubles (rows X, Y, Z; Z the normal); the error is set to 0
// first. The angle is in degrees and turns right-handed about the line's
// direction (the frame's X axis).

#include "brenfold_export.h"
#include "foundry/om.h"

namespace Vorn {
class CM_reference;
class FACE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

// Initial frame: origin the middle of the line, X the line's direction, Z the
// face normal, Y = Z x X. A missing reference raises "Parents are NULL: plane
// undefinable!" with 674604 (the face), 670305 (the line) or 674605 (both).
// Codes: 670322 an edge that is not straight, 670321 a face that is not
// planar, 670323 a line not parallel to the face (|n.d| above 1e-6); errors of
// the reference queries as they come. A frame that cannot be built is an
// internal error.
BRENFOLD_API void get_angle_plane_init_csys(Vorn::CM_reference* line, Vorn::FACE_REFERENCE* face, double origin[3],
                                            double frame[9], int* error);

// Through an edge ("EDGE_ANGLE_DATUM_PLANE") or a datum axis or linear edge
// ("AXIS_ANGLE_DATUM_PLANE") at the angle expression to a planar face.
// dir_type 2 negates the normal and rebuilds the frame around it. 670437 the
// record holds no parameters of the method.
BRENFOLD_API void calculate_edg_ang_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_axi_ang_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);

// Through the axis of a cylinder at an angle to a planar face, before
// direction reversal, from the transform's cylinder-angle parameters (670437
// none).
BRENFOLD_API void turn_angle_plane_frame(OM_object_t* transform, double origin[3], double normal[3], double frame[9],
                                         int* error);
// "CYL_ANGLE_DATUM_PLANE": kind 1 creation, 2 update (which keeps the current
// side of the plane, or recomputes across bodies for newer features). The
// frame is always rebuilt around the normal.
BRENFOLD_API void calculate_cyl_ang_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3],
                                                double normal[3], double frame[9], int* error);
