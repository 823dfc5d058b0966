#pragma once
// The midsheet constructions of a computed face pair: recognition of plane,
// cylinder and cone pairs, the pair's wall thickness, and the extension of
// a finished sheet. Faces and sheets are kernel tags, lengths kernel lengths
// unless said.

#include "brenfold_export.h"

namespace Vorn {
class FACEPAIR_DEF_parms;
class FEATURE_RECORD;
}

extern "C" {

// Codes of the constructions.
enum { FACEPAIR_ERR_no_kernel_face = 670269 };

// 1 two planes (points and normals), 2 two coaxial cylinders (axis points,
// directions, radii), 4 two cones or cylinders by circle fits (also half
// angles), 0 anything else or a set error flag.
BRENFOLD_API int FACEPAIR_classify_pair(int face1, int face2, double p1[3], double d1[3], double* r1, double* a1,
                                        double p2[3], double d2[3], double* r2, double* a2, int* error);
// Both faces cylinder-like with a ruling and two matching circular edges:
// their axis points, directions and radii.
BRENFOLD_API bool FACEPAIR_DEF_find_cylinder_pair(int face1, int face2, double p1[3], double d1[3], double* r1,
                                                  double p2[3], double d2[3], double* r2, bool* found);
// A cylinder, or a face whose normals all lie in one plane.
BRENFOLD_API bool FACEPAIR_DEF_is_face_cylinder_like(int face, bool* flag);
// 1 with the direction of a straight iso line of the face, else 0.
BRENFOLD_API int FACEPAIR_DEF_find_ruling_direction(int face, double direction[3]);
BRENFOLD_API bool FACEPAIR_DEF_points_collinear(const double p0[3], const double p1[3], const double p2[3],
                                                double direction[3]);
// At least two circular edges of one radius across the ruling: the axis
// point and that radius (-1 when none).
BRENFOLD_API bool FACEPAIR_DEF_find_circular_edges(int face, const double ruling[3], double point[3],
                                                   double* radius);
// The kernel faces of the defining faces (else the first of each side that
// has one): 0 or FACEPAIR_ERR_no_kernel_face.
BRENFOLD_API int FACEPAIR_DEF_ask_defining_kernel_faces(Vorn::FACEPAIR_DEF_parms* parms, int* face1, int* face2);
// The sheet's periphery and area (0 when the kernel cannot tell).
BRENFOLD_API void FACEPAIR_DEF_area_and_perimeter(int sheet, double* perimeter, double* area);
// The sheet of the first face's surface widened by half the face's box each
// way where the surface allows (0 on failure).
BRENFOLD_API void FACEPAIR_DEF_extend_sheet(int sheet, int* result);

}  // extern "C"

extern "C" {

// The mean wall thickness of the side-1 faces towards side 2 (part lengths),
// values above twice the first mean dropped: the number of faces it counted.
BRENFOLD_API int FACEPAIR_DEF_average_thickness(int count1, const int* faces1, int count2, const int* faces2,
                                                double* thickness);
// A sheet of copies of the faces, moved by the feature's transformation and
// stripped of feature data; 0 on failure.
BRENFOLD_API int FACEPAIR_DEF_copy_faces_as_sheet(Vorn::FEATURE_RECORD* record, int n, const int* faces);
// At least minimum samples of the body's or face's facets: points and unit
// normals (new arrays of 3 count doubles). 0, or 1 when faceting failed.
BRENFOLD_API int FACEPAIR_DEF_sample_points_and_normals(double tolerance, double width, int body, int minimum,
                                                        int* count, double** points, double** normals);
// Mid points between the sides along side 1's inward normals (part lengths),
// their directions, and the frame of the mean direction (rows).
BRENFOLD_API void FACEPAIR_DEF_collect_mid_points(int count1, const int* faces1, int count2, const int* faces2,
                                                  int* count, double** points, double** directions,
                                                  double frame[9]);

}  // extern "C"

extern "C" {

// The midsheet of the defining faces {side 1, side 2} by the pair's
// construction (its create_method): the analytic sheet (Standard), the
// sheet of the pair's kind (Body), the better of both offset sheets of a
// constant-offset wall (recording the thickness), the kernel's neutral
// sheet, else the general mid sheet. True when a construction of its own
// made a checked sheet.
BRENFOLD_API bool FACEPAIR_create_midsheet(Vorn::FEATURE_RECORD* record, const int defining[2], int count2,
                                           const int* faces2, int* sheet);
// Side 1 copied and offset by half the measured wall thickness (kernel
// lengths, recorded on the pair). Without skip: the neutral sheet of sides
// on one surface (false with that sheet), nothing for sides of parallel
// planes. False with no sheet when the offset fails.
BRENFOLD_API bool FACEPAIR_DEF_make_half_offset_sheet(bool skip, Vorn::FEATURE_RECORD* record, int count1,
                                                      const int* faces1, int count2, const int* faces2, int* sheet);

}  // extern "C"

extern "C" {

// The sheet trimmed to the solid of side 1 (mode 1 only the first trim,
// mode 2 only the cut by the solid); *result the sheet when nothing trims.
BRENFOLD_API void FACEPAIR_DEF_trim_neutral_sheet(int mode, bool force, double tolerance, int count1,
                                                  const int* faces1, int count2, const int* faces2, int sheet,
                                                  int* result);
// A copy of the sheet reduced to its largest face, trimmed, cleaned and
// extended; *result the sheet itself when no copy can be made.
BRENFOLD_API void FACEPAIR_DEF_keep_largest_face(double tolerance, int count1, const int* faces1, int count2,
                                                 const int* faces2, int sheet, int* result);

}  // extern "C"

extern "C" {

// A sheet fitted through the mid points of the pair (checked; 0 when none).
BRENFOLD_API void FACEPAIR_DEF_make_cloud_sheet(int count1, const int* faces1, int count2, const int* faces2,
                                                int* sheet);

}  // extern "C"
