#pragma once
// Datum planes against planar faces and tangent to axial faces, on resolved
// geometry. Points and vectors are three doubles; candidate lists hold two
// points or two normals (six doubles). The failure code is last.

#include "brenfold_export.h"
#include "foundry/types.h"

// Plane containing an axis and normal to a planar face: origin the axis
// point, normal face normal x axis (not unitised). 670321 the face is not
// planar, 670309 the axis is parallel to the face normal. The failure code is
// not reset.
BRENFOLD_API void check_axi_nor_dplane_validity(const double axis_point[3], const double axis_direction[3],
                                                int face_class, const double face_normal[3], double origin[3],
                                                double normal[3], int* failure);
// Plane containing an axis and parallel to a planar face: origin the axis
// point, normal the unit face normal. 670321 not planar, 670309 the axis is
// not perpendicular to the face normal. The failure code is not reset.
BRENFOLD_API void check_axi_par_dplane_validity(const double axis_point[3], const double axis_direction[3],
                                                int face_class, const double face_normal[3], double origin[3],
                                                double normal[3], int* failure);

// Plane through an edge, normal (parallel) to a planar face. The edge is a
// line (3001: point A, direction C; a straight free-form edge 3005/3006: point
// B), a circle (centre A, normal B) or an ellipse (centre A, normal B x C).
// 670297 other edges, 670321 a face that is not planar, 670309 a line in the
// wrong relation to the face, 670327 (670326) a curve whose plane is not
// normal (parallel) to the face.
BRENFOLD_API void check_edg_nor_dplane_validity(int curve_class, tag_t edge, const double A[3], const double B[3],
                                                const double C[3], int face_class, const double face_point[3],
                                                const double face_normal[3], double origin[3], double normal[3],
                                                int* failure);
BRENFOLD_API void check_edg_par_dplane_validity(int curve_class, tag_t edge, const double A[3], const double B[3],
                                                const double C[3], int face_class, const double face_point[3],
                                                const double face_normal[3], double origin[3], double normal[3],
                                                int* failure);

// The two planes tangent to a cylinder, sphere or torus (first face: class,
// point, axis, radius, minor radius) and parallel to a plane (second face:
// class, point, normal); candidate 1 has the plane's normal, candidate 2 its
// negation. 670310 unsupported first face, 670315 second face not planar,
// 670309 a cylinder not parallel to the plane, 670332 a torus whose axis is
// opposite to the plane normal (no tangent point is defined there).
BRENFOLD_API void get_tan_para_planes(int class1, const double point1[3], const double axis1[3], double value1,
                                      double value2, int class2, const double point2[3], const double normal2[3],
                                      double value3, double value4, double points[6], double normals[6],
                                      int* failure);
// The two planes tangent to a cylinder, cone or torus and normal to a plane:
// normals axis x n and n x axis, a cone's turned by +- its half-angle about n.
// 670310 unsupported first face, 670316 second face not planar, 670309 an
// axis not perpendicular to the plane normal (a cylinder may be oblique, not
// parallel).
BRENFOLD_API void get_tan_nor_planes(int class1, const double point1[3], const double axis1[3], double value1,
                                     double value2, int class2, const double point2[3], const double normal2[3],
                                     double value3, double value4, double points[6], double normals[6],
                                     int* failure);

extern "C" {

// Normal and frame (rows X, Y, Z) of an on-curve plane from the curve frame
// T, N, B by frenet type 1 to 6 (Z = T, N, B, -T, -N, -B). Returns 0, or
// 670331 for any other type (nothing written).
BRENFOLD_API int DATUM_frenet_plane_orientation(int frenet_type, const double tangent[3], const double normal_in[3],
                                                const double binormal[3], double normal[3], double matrix[9]);

// Direction of an on-curve axis from the curve frame by frenet type 1 to 6
// (T, N, B, -T, -N, -B). Returns 0, or 670437 for any other type (nothing
// written). Type 7 is the direction to a reference and is not handled here.
BRENFOLD_API int DATUM_frenet_axis_direction(int frenet_type, const double tangent[3], const double normal_in[3],
                                             const double binormal[3], double direction[3]);

}  // extern "C"
