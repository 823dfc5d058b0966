#pragma once
// Datum plane checks against planar faces, cylinder axes and tangency, on
// feature references and datum transforms. Points and normals are three
// doubles in part units, matrices nine doubles (rows X, Y, Z; Z the normal).
// The failure code is last and is set to 0 first.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FACE_REFERENCE;
class EDGE_REFERENCE;
class FEATURE_RECORD;
}  // namespace Vorn

// Plane containing a cylinder's axis, normal to a planar face (normal face
// normal x axis, not unitised) or parallel to it (normal the unit face
// normal); the origin is the axis point. 670321 the face is not planar,
// 670309 the axis is parallel (not perpendicular) to the face normal; errors
// of the axis and face queries as they come.
BRENFOLD_API void check_cyl_nor_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_cyl_par_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);

// Whether two faces have a centre plane: both planar with parallel normals,
// else 670309; errors of the planar face query as they come.
BRENFOLD_API void check_cen_dplane_validity(Vorn::FACE_REFERENCE* faces[2], int* failure);

// Tangent planes chosen by the stored which_plane of the datum's transform
// (the slot holds the Vorn::TRANSFORM). 670437 the transform holds no
// parameters of the method.
// Parallel or normal to a planar face: candidates of get_tan_para_planes /
// get_tan_nor_planes; which_plane other than 1 or 2 gives 670309.
BRENFOLD_API void check_tan_par_dplane_validity(OM_object_t** transform, double origin[3], double normal[3],
                                                int* failure);
BRENFOLD_API void check_tan_nor_dplane_validity(OM_object_t** transform, double origin[3], double normal[3],
                                                int* failure);
// Tangent to two faces (cylinders, or a cylinder and a sphere). 670310 a face
// whose class is not its stored type, 670309 no finite set of planes, 670308
// no common tangent plane, 670311 which_plane outside the solutions.
BRENFOLD_API void check_tan_tan_dplane_validity(OM_object_t** transform, double origin[3], double normal[3],
                                                int* failure);
// Tangent to a cylinder or cone through a point. 670310 another face class,
// 670309 no plane through the point, 670312 which_plane outside the
// solutions; errors of the point query as they come.
BRENFOLD_API void check_tan_poi_dplane_validity(OM_object_t** transform, double origin[3], double normal[3],
                                                int* failure);

// Quick face tests of the tangent dialogs. check_tan_poi_dplane: result 0,
// or 2 when the face cannot be read or is neither a cylinder nor a cone (the
// edge slot is not read). check_tan_tan_dplane: the face's class (the third
// argument is not read); the failure code is the face query's.
BRENFOLD_API void check_tan_poi_dplane(Vorn::FACE_REFERENCE** face, Vorn::EDGE_REFERENCE** edge, int* result);
BRENFOLD_API void check_tan_tan_dplane(int* face_class, Vorn::FACE_REFERENCE** face, int* unused, int* failure);

extern "C" {

// An offset datum plane whose face reference is absent or is the plane's own entity.
BRENFOLD_API logical is_self_offset_dplane(Vorn::FEATURE_RECORD* record);

// Plane through the axis of one cylinder face: Y the axis, Z (the normal)
// the feature's local X axis carried onto the axis, or the profile normal of
// a revolved solid. Errors of the axis query as they come.
BRENFOLD_API void DATUM_chk_one_cyl_dplane_valid(Vorn::FACE_REFERENCE* face, double origin[3], double normal[3],
                                                 double matrix[9], int* failure);
// Plane through the axis of a cylinder face, normal along the direction of
// a reference (edge, datum axis, face or datum plane). 670309 the direction
// is not perpendicular to the axis, 671238 the axis or the direction is zero
// (or the direction reference is gone).
BRENFOLD_API void DATUM_chk_full_cyl_dplane_valid(Vorn::FACE_REFERENCE* face, tag_t direction, double origin[3],
                                                  double normal[3], double matrix[9], int* failure);
// On-curve plane of a datum plane feature from its curve frame by its
// frenet_type. 670437 the record is no on-curve plane (or the frame service
// is missing), 670331 a frenet_type outside 1 to 6; errors of the frame.
BRENFOLD_API void DATUM_chk_frenet_dplane_valid(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double matrix[9], int* failure);

}  // extern "C"
