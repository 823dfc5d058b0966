#pragma once
// Reference forms of the face-plane checks: the geometry is read from feature
// references (kernel units) and handed on in part units.

#include "brenfold_export.h"

namespace Vorn {
class FACE_REFERENCE;
class EDGE_REFERENCE;
}  // namespace Vorn

// Axis (a datum axis or linear edge) and planar face; codes of the resolved
// forms and of the reference queries.
BRENFOLD_API void check_axi_nor_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_axi_par_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);
// Edge and planar face.
BRENFOLD_API void check_edg_nor_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_edg_par_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face,
                                                double origin[3], double normal[3], int* failure);
// Tangent candidates of an axial face against a planar face.
BRENFOLD_API void get_tan_para_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face,
                                      double points[6], double normals[6], int* failure);
BRENFOLD_API void get_tan_nor_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face,
                                     double points[6], double normals[6], int* failure);
